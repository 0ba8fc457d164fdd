#pragma once
// The program's options: two radio groups exchanged by position, three
// check boxes and the week's target hours, moved to and from OptionsRules.

#include "gui/ProgramDialog.h"
#include "presenter/OptionsRules.h"

#include <optional>

class OptionsDialog : public ProgramDialog {
public:
    explicit OptionsDialog(const OptionsValues& values, QWidget* parent = nullptr);

    const OptionsRules& Rules() const { return m_rules; }
    // Set only when OK was pressed.
    const std::optional<OptionsValues>& Result() const { return m_rules.Result(); }

    void accept() override;
    void reject() override;

private:
    void BuildControls();
    OptionsControls ReadControls() const;
    void WriteControls();
    void ApplyEnables();
    void OnControlsChanged();
    bool IsChecked(int id) const;
    void SetChecked(int id, bool checked);

    OptionsRules m_rules;
};
