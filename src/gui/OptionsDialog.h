#pragma once
// The program's options: two radio groups exchanged by
// position and three check boxes, moved to and from OptionsRules.

#include "gui/ResourceDialog.h"
#include "presenter/OptionsRules.h"

#include <optional>

class OptionsDialog : public ResourceDialog {
public:
    // `dialog` defaults to the options dialog's resource in the active language.
    explicit OptionsDialog(const OptionsValues& values, QWidget* parent = nullptr,
                           const DlDialog* dialog = nullptr);

    const OptionsRules& Rules() const { return m_rules; }
    // Set only when OK was pressed.
    const std::optional<OptionsValues>& Result() const { return m_rules.Result(); }

    void accept() override;
    void reject() override;

private:
    OptionsControls ReadControls() const;
    void WriteControls();
    void ApplyEnables();
    void OnControlsChanged();
    bool IsChecked(int id) const;
    void SetChecked(int id, bool checked);

    OptionsRules m_rules;
};
