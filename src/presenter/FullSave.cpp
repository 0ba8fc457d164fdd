#include "presenter/FullSave.h"

#include "model/MessageIds.h"
#include "store/Records.h"

std::optional<StoreFailure> FullSave::Save() {
    StateContext& c = m_context;
    c.run.showsToday = m_dayView.ShowsToday();
    c.window.GetPlacement(c.settings.windowRect, c.settings.windowShow);
    c.settings.columnWidths = c.display.ColumnWidths();
    c.settings.minimize = c.hidden;
    c.settings.maximize = c.maximised;
    TakeStoreWriteFailure(); // earlier failures are written again by this save
    SaveSettings(c.settings, c.run);
    std::optional<StoreFailure> failure = TakeStoreWriteFailure();
    if (!failure) {
        c.notices.SaveLanded();
    }
    RememberTodayLog(c.saved, c.run.todayLog, !failure);
    RememberCurrentTask(c.saved, c.CurrentTask(), !failure);
    return failure;
}

void FullSave::OnExit() {
    if (m_context.ended || !m_context.loaded) {
        return;
    }
    if (const std::optional<StoreFailure> failure = Save()) {
        // Ending now would lose what only the memory holds; the user decides.
        m_context.notices.ToldElsewhere();
        const MessageAnswer answer = m_context.Ask(StoreFailureText(kMsgStoreExitUnsaved, *failure),
                                                   MessageButtons::YesNo, MessageIcon::Exclamation);
        if (answer != MessageAnswer::Yes) {
            return;
        }
    }
    m_context.ended = true;
    m_context.window.EndMainWindow();
}

void FullSave::OnEndSession() {
    // The session is going away: no fresh copy is started into it, not even
    // when a day change was about to restart the program.
    m_context.restartRequested = false;
    if (m_context.run.restarting || !m_context.loaded) {
        return; // a day change is ending this copy; the next one starts the new day
    }
    Save();
}

void FullSave::OnDestroy() {
    m_context.hidden = false;
    if (!m_context.loaded) {
        return;
    }
    SaveCurTime(m_context.run.restarting, m_context.settings.flushEachWrite);
}
