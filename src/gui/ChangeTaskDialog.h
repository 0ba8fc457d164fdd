#pragma once
// The change current task dialog: shares the time since a gap began between
// the task of the gap and the task from now on. OK only; Escape and the close
// box leave it cancelled. Centred on the primary screen whenever it opens.

#include "gui/ProgramDialog.h"
#include "presenter/ChangeTaskRules.h"

class ChangeTaskDialog : public ProgramDialog {
public:
    ChangeTaskDialog(const ChangeTaskRequest& request, IMessageBoxes& boxes, ITaskListEditor& editor,
                     QWidget* parent = nullptr);

    // The opening notice, then the values into the controls. False when the
    // dialog ends at once (a new day behind the inactivity notice).
    bool Open();

    const ChangeTaskRules& Rules() const { return m_rules; }
    // The result whatever way the dialog ended.
    const ChangeTaskResult& Result() const { return m_rules.Result(); }

    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void BuildControls();
    template <class Handler> void Handle(Handler handler);
    void ReadControls();
    void WriteControls();
    void CentreOnPrimaryScreen();

    ChangeTaskRules m_rules;
};

// Where a window of `window` size goes to be centred on a screen at `screen`.
QPoint CentredPosition(const QRect& screen, const QSize& window);
