/*
 * Runs the commands on the selected rows of the viewed day's log. Split and remove ask through a
 * ContextConfirm and leave the view alone when the change is not made; after a change the list is
 * filled again from the log, because a row's number is its entry's index there. Copying changes no
 * entry.
 */
#include "presenter/WorkListCommands.h"

#include "model/MessageIds.h"

bool WorkListCommands::MayEditShownDay() const {
    return m_dayView.ShowsToday() || m_context.settings.allowEditAnyDay;
}

ContextMenuItems WorkListCommands::OnContextMenu() {
    m_dayView.UpdateButtons();
    ContextMenuItems items;
    const std::vector<int> selected = m_context.display.SelectedRows();
    if (selected.empty()) {
        return items;
    }
    const Task* entry = GetTaskAt(m_dayView.ViewedLog(), selected.front());
    // The end-of-work entry gets no menu at all; on a day that may not be edited the menu shows
    // without the split.
    if (entry == nullptr || entry->IsEndOfWork()) {
        return items;
    }
    items.show = true;
    items.split = MayEditShownDay();
    return items;
}

void WorkListCommands::OnSplit() {
    const std::vector<int> selected = m_context.display.SelectedRows();
    if (selected.empty() || !MayEditShownDay()) {
        return;
    }
    const int k = selected.front();
    ContextConfirm confirm(m_context);
    if (!SplitEntry(m_dayView.Viewed(), k, confirm)) {
        return;
    }
    m_dayView.FillWorkList();
    // The second part lies one row below: splitting row 2 selects row 3, which may exist only once
    // the list is filled.
    m_context.display.SelectRow(k + 1);
    m_dayView.SaveShownLog(false);
    m_dayView.UpdateButtons();
}

void WorkListCommands::OnRemove() {
    const std::vector<int> selected = m_context.display.SelectedRows();
    if (m_context.display.RowCount() == 0 || selected.empty()) {
        return;
    }
    ContextConfirm confirm(m_context);
    // The day and the permission are passed on, so MayEditShownDay() is not asked here.
    if (!RemoveEntries(m_dayView.Viewed(), selected, m_dayView.ShowsToday(),
                       m_context.settings.allowEditAnyDay, confirm)) {
        return;
    }
    m_dayView.FillWorkList();
    m_dayView.UpdateButtons();
    m_dayView.RefreshTotals();
}

void WorkListCommands::OnCopy() {
    const std::string text = GetWorkLogCsvText(m_context.settings.workerName, m_dayView.ViewedLog());
    // With nothing to copy the clipboard keeps what it held, and no message appears.
    if (text.empty()) {
        return;
    }
    m_context.clipboard.SetClipboardText(text);
    m_context.Ask(LoadMessage(kMsgCopied), MessageButtons::Ok, MessageIcon::Information);
}
