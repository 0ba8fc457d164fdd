#pragma once
// The day view as it was told before the widgets exist. Most runs spend the
// day in the tray, so the main window builds its controls on first showing;
// until then this keeps what the presenter told it (and answers its questions
// from that), and hands everything over once the real view is attached. From
// then on every call goes straight through.

#include "presenter/MainView.h"

#include <optional>

class HeldDayView : public IDayViewDisplay {
public:
    // Hands what was told so far to `view`, which takes every call from now on.
    void Attach(IDayViewDisplay& view);
    bool IsAttached() const { return m_view != nullptr; }

    void ShowDaySelector(const std::array<std::string, 4>& texts, int selected) override;
    void SetDaySelectorChoice(int selected) override;
    void ShowTaskCombo(const TaskListItems& items) override;
    void ShowWorkList(const std::vector<WorkLogRow>& rows) override;
    void SetWorkListCell(int row, int column, const std::string& text) override;
    void ShowTotals(const std::string& text) override;
    void EnableControls(const ControlStates& states) override;
    std::vector<int> SelectedRows() const override;
    int RowCount() const override;
    void SelectRow(int row) override;
    TimeValue PickerDate() const override;
    void SetPickerDate(TimeValue date) override;
    void FocusTaskCombo() override;
    std::array<int32_t, 5> ColumnWidths() const override;
    void SetColumnWidths(const std::array<int32_t, 5>& widths) override;

private:
    IDayViewDisplay* m_view = nullptr;
    std::optional<std::array<std::string, 4>> m_dayTexts;
    int m_daySelected = -1;
    std::optional<TaskListItems> m_taskCombo;
    std::optional<std::vector<WorkLogRow>> m_workList;
    std::vector<int> m_selectedRows;
    std::optional<std::string> m_totals;
    std::optional<ControlStates> m_controls;
    std::optional<std::array<int32_t, 5>> m_columnWidths;
    std::optional<TimeValue> m_pickerDate;
    bool m_focusTaskCombo = false;
};
