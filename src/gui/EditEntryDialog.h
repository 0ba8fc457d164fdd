#pragma once
// Editing one performed-work entry: the controls show what
// EditEntryRules holds and hand it what the user changed; the rules decide
// what is allowed and what comes back.

#include "gui/ProgramDialog.h"
#include "presenter/EditEntryRules.h"

#include <optional>

class IMessageBoxes;
class QComboBox;
class QPlainTextEdit;
class QTimeEdit;

class EditEntryDialog : public ProgramDialog {
public:
    // `boxes` tells the user why OK was refused.
    EditEntryDialog(EditEntryRequest request, IMessageBoxes& boxes, QWidget* parent = nullptr);

    const EditEntryRules& Rules() const { return m_rules; }
    // Set only when OK was accepted.
    const std::optional<EditEntryResult>& Result() const { return m_rules.Result(); }

    void accept() override;
    void reject() override;

protected:
    // The picker's loss of focus commits a new start.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildControls();
    EditEntryInput ReadInput() const;
    void WriteView();
    void ApplyEnables();
    void OnTaskSelected(int index);

    EditEntryRules m_rules;
    IMessageBoxes& m_boxes;
    TimeValue m_day = 0; // the entry's day: the picker only shows the time of day
    QTimeEdit* m_picker = nullptr;
    QComboBox* m_tasks = nullptr;
    QPlainTextEdit* m_comments = nullptr;
};
