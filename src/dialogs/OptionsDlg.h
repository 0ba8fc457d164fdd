#pragma once
// The program's options (template 139): two radio groups exchanged by
// position and three check boxes, moved to and from COptionsRules.

#include "OptionsRules.h"
#include "TemplateDialog.h"

#include <optional>

class COptionsDlg : public CTemplateDialog {
public:
    // `dialog` defaults to template 139 of the active language.
    explicit COptionsDlg(const OptionsValues& values, QWidget* parent = nullptr,
                         const DlDialog* dialog = nullptr);

    const COptionsRules& Rules() const { return m_rules; }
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

    COptionsRules m_rules;
};
