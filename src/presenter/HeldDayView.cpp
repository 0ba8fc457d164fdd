/*
 * Stands in for the day view until a real one is attached: setters store their values and getters
 * answer from them. Attach replays the stored values into the real view in a fixed order, and from
 * then on each call goes straight to that view. Callers can therefore fill, select and query in
 * the same way before and after. The view is held by plain pointer and not owned, so it has to
 * outlive its use through this object.
 */
#include "presenter/HeldDayView.h"

#include "model/Clock.h"

void HeldDayView::Attach(IDayViewDisplay& view) {
    // Set before the replay, so a call that comes back in here while the view is being filled
    // reaches the view.
    m_view = &view;
    // The columns first: the list is filled into them.
    if (m_columnWidths) {
        view.SetColumnWidths(*m_columnWidths);
    }
    // Texts and choice are held apart, and the latest choice wins: texts shown with 3 selected,
    // followed by a choice of 0, are replayed with 0 selected. Without texts, a negative choice is
    // not passed on.
    if (m_dayTexts) {
        view.ShowDaySelector(*m_dayTexts, m_daySelected);
    } else if (m_daySelected >= 0) {
        view.SetDaySelectorChoice(m_daySelected);
    }
    if (m_taskCombo) {
        view.ShowTaskCombo(*m_taskCombo);
    }
    if (m_workList) {
        view.ShowWorkList(*m_workList);
    }
    // Rows can be selected only once the list holds them.
    for (int row : m_selectedRows) {
        view.SelectRow(row);
    }
    if (m_totals) {
        view.ShowTotals(*m_totals);
    }
    if (m_controls) {
        view.EnableControls(*m_controls);
    }
    if (m_pickerDate) {
        view.SetPickerDate(*m_pickerDate);
    }
    // Comes after the row selection, which would otherwise take the focus back to the list.
    if (m_focusTaskCombo) {
        view.FocusTaskCombo();
    }
    // Nothing is kept twice: the attached view holds it now.
    m_dayTexts.reset();
    m_taskCombo.reset();
    m_workList.reset();
    m_selectedRows.clear();
    m_totals.reset();
    m_controls.reset();
    m_columnWidths.reset();
    m_pickerDate.reset();
}

void HeldDayView::ShowDaySelector(const std::array<std::string, 4>& texts, int selected) {
    if (m_view != nullptr) {
        m_view->ShowDaySelector(texts, selected);
        return;
    }
    m_dayTexts = texts;
    m_daySelected = selected;
}

void HeldDayView::SetDaySelectorChoice(int selected) {
    if (m_view != nullptr) {
        m_view->SetDaySelectorChoice(selected);
        return;
    }
    m_daySelected = selected;
}

void HeldDayView::ShowTaskCombo(const TaskListItems& items) {
    if (m_view != nullptr) {
        m_view->ShowTaskCombo(items);
        return;
    }
    m_taskCombo = items;
}

void HeldDayView::ShowWorkList(const std::vector<WorkLogRow>& rows) {
    if (m_view != nullptr) {
        m_view->ShowWorkList(rows);
        return;
    }
    // A refilled list has no selection.
    m_workList = rows;
    m_selectedRows.clear();
}

void HeldDayView::SetWorkListCell(int row, int column, const std::string& text) {
    if (m_view != nullptr) {
        m_view->SetWorkListCell(row, column, text);
        return;
    }
    // Changes the held row in place, so the replay shows the newest text. A cell outside the held
    // list, or one written before any list is held, is dropped.
    if (m_workList && row >= 0 && row < static_cast<int>(m_workList->size()) && column >= 0 &&
        column < static_cast<int>(WorkLogRow{}.size())) {
        (*m_workList)[static_cast<size_t>(row)][static_cast<size_t>(column)] = text;
    }
}

void HeldDayView::ShowTotals(const std::string& text) {
    if (m_view != nullptr) {
        m_view->ShowTotals(text);
        return;
    }
    m_totals = text;
}

void HeldDayView::EnableControls(const ControlStates& states) {
    if (m_view != nullptr) {
        m_view->EnableControls(states);
        return;
    }
    m_controls = states;
}

std::vector<int> HeldDayView::SelectedRows() const {
    return m_view != nullptr ? m_view->SelectedRows() : m_selectedRows;
}

int HeldDayView::RowCount() const {
    if (m_view != nullptr) {
        return m_view->RowCount();
    }
    // With no list held this is 0, so a caller that compares it with the length of a filled log
    // sees that the rows are not there yet.
    return m_workList ? static_cast<int>(m_workList->size()) : 0;
}

void HeldDayView::SelectRow(int row) {
    if (m_view != nullptr) {
        m_view->SelectRow(row);
        return;
    }
    // Exactly this row, as the list would select it; the list takes the focus.
    m_selectedRows.clear();
    // A row outside the list, such as -1, or 3 with three rows held, leaves nothing selected and a
    // requested combo box focus in place.
    if (row >= 0 && row < RowCount()) {
        m_selectedRows.push_back(row);
        m_focusTaskCombo = false;
    }
}

TimeValue HeldDayView::PickerDate() const {
    if (m_view != nullptr) {
        return m_view->PickerDate();
    }
    // Until a date is set the current time is the answer, taken anew at each call.
    return m_pickerDate.value_or(Now());
}

void HeldDayView::SetPickerDate(TimeValue date) {
    if (m_view != nullptr) {
        m_view->SetPickerDate(date);
        return;
    }
    m_pickerDate = date;
}

void HeldDayView::FocusTaskCombo() {
    if (m_view != nullptr) {
        m_view->FocusTaskCombo();
        return;
    }
    // Lasts until the replay unless a valid row is selected later, so the last of the two requests
    // decides the focus.
    m_focusTaskCombo = true;
}

std::array<int32_t, 5> HeldDayView::ColumnWidths() const {
    if (m_view != nullptr) {
        return m_view->ColumnWidths();
    }
    // Five zeros when no widths have been set.
    return m_columnWidths.value_or(std::array<int32_t, 5>{});
}

void HeldDayView::SetColumnWidths(const std::array<int32_t, 5>& widths) {
    if (m_view != nullptr) {
        m_view->SetColumnWidths(widths);
        return;
    }
    m_columnWidths = widths;
}
