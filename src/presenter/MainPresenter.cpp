/*
 * Connects the flow objects around one shared StateContext and handles the window frame's own
 * commands. The handlers keep the window's state as flags in that context. Closing is only queued,
 * while minimising, restoring and switching the language act at once.
 */
#include "presenter/MainPresenter.h"

// Members are built in the header's order, so m_context comes first and m_integrity exists before
// m_start receives it.
MainPresenter::MainPresenter(const MainViews& views, IMessageBoxes& boxes, IDialogs& dialogs)
    : m_context(views, boxes, dialogs), m_dayView(m_context), m_timer(m_context, m_dayView),
      m_switching(m_context, m_dayView, [this] { m_timer.OnShowMainWindow(); }),
      m_workList(m_context, m_dayView), m_entryEditing(m_context, m_dayView, m_switching),
      m_options(m_context), m_report(m_context, m_dayView), m_fullSave(m_context, m_dayView),
      m_start(m_context, m_dayView, m_switching, m_timer, m_integrity) {
    // Whoever shows the run's status, or a week of it, looks again.
    m_context.statusChanged = [this] {
        m_remote.NoteChange();
        m_week.NoteChange();
    };
}

// ---------------------------------------------------------------------------
// Window commands

void MainPresenter::OnCloseRequested() {
    if (m_context.window.IsCtrlHeld()) {
        m_context.deferred.QueueExit();
    } else {
        m_context.deferred.QueueMinimize();
    }
}

void MainPresenter::OnMinimize() {
    // Read before the flag changes, so a repeated minimise does not hide the window again.
    const bool wasHidden = m_context.hidden;
    m_context.hidden = true;
    if (!wasHidden) {
        m_context.window.SetWindowVisible(false);
    }
}

void MainPresenter::OnMaximize() {
    m_context.maximised = true;
}

void MainPresenter::OnRestore() {
    const bool wasHidden = m_context.hidden;
    m_context.hidden = false;
    m_context.maximised = false;
    if (wasHidden) {
        m_context.window.SetWindowVisible(true);
        m_dayView.CatchUp();
    }
}

void MainPresenter::OnAbout() {
    if (m_context.aboutOpen) {
        return;
    }
    m_context.aboutOpen = true;
    m_context.window.RunAboutBox();
    m_context.aboutOpen = false;
}

void MainPresenter::OnLanguageChosen(bool english) {
    if (!m_context.englishModule || english == !m_context.russian) {
        return;
    }
    // Past the check above, `english` equals the old `russian` flag, which lets the undo below
    // restore it. Asking for English in a Russian run takes the flag from true to false, and back
    // to true if the run has not ended.
    m_context.russian = !english;
    m_context.restartRequested = true;
    m_fullSave.OnExit();
    if (!m_context.ended) {
        // Staying on because the store could not be written: no switch either.
        m_context.russian = english;
        m_context.restartRequested = false;
    }
}
