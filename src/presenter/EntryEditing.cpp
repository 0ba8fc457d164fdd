/*
 * Takes the first selected row of the shown day through the edit dialog and, when the log accepts
 * the replacement, refreshes the view and saves that day.
 */
#include "presenter/EntryEditing.h"

void EntryEditing::OnEdit() {
    if (m_context.ended || !m_context.loaded) {
        return;
    }
    const std::vector<int> selected = m_context.display.SelectedRows();
    if (selected.empty()) {
        return;
    }
    const int k = selected.front();
    ModalScope modal(m_context);
    // Today's last row is the running end of work; other days are history
    // unless the user allowed editing them by hand.
    const bool readOnly =
        m_dayView.ShowsToday() ? k == m_context.display.RowCount() - 1 : !m_context.settings.allowEditAnyDay;
    const EditEntryRequest request = EditEntryRequest::ForEntry(
        m_dayView.ViewedLog(), k, m_context.run.catalogue, readOnly, m_context.settings.editEntryRect);
    const std::optional<EditEntryResult> result = m_context.dialogs.EditEntry(request);
    if (!result) {
        return;
    }
    // Kept for the next opening even if the entry is not replaced below.
    m_context.settings.editEntryRect = result->rect;
    if (readOnly || !request.entry || !result->entry ||
        !ReplaceEntry(m_dayView.Viewed(), k, *result->entry).IsValid()) {
        return;
    }
    // The list is refilled first, since refreshing the totals may write into its last rows; the
    // buttons come last, since they depend on the rows and selection then on show.
    m_dayView.FillWorkList();
    m_switching.FindCurrent();
    m_dayView.RefreshTotals();
    m_dayView.SaveShownLog(false);
    m_dayView.UpdateButtons();
}
