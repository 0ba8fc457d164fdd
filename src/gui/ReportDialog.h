#pragma once
// The weekly report dialog: the controls show what
// ReportDialogRules holds and hand it what the user typed and chose; the rules
// compute the period, its texts and the file name, test OK and make the
// result.

#include "gui/ProgramDialog.h"
#include "presenter/ReportDialogRules.h"

#include <QString>

#include <functional>
#include <optional>

class IMessageBoxes;
class ITaskListEditor;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPlainTextEdit;

class ReportDialog : public ProgramDialog {
public:
    // Browse asks for a folder: the owner, the title and the folder to start
    // in; an empty answer when the user cancelled.
    using FolderChooser = std::function<QString(QWidget* owner, const QString& title, const QString& start)>;

    // `boxes` tells the user why OK or the picker refused; `editor` runs
    // "Tasks..." (greyed out without one).
    ReportDialog(ReportDialogRequest request, IMessageBoxes& boxes, ITaskListEditor* editor,
                 QWidget* parent = nullptr);

    // QFileDialog::getExistingDirectory unless a test says otherwise.
    void SetFolderChooser(FolderChooser chooser) { m_chooseFolder = std::move(chooser); }

    const ReportDialogRules& Rules() const { return m_rules; }
    // Set only when OK was accepted.
    const std::optional<ReportDialogResult>& Result() const { return m_rules.Result(); }

    void accept() override;

protected:
    // The name field's loss of focus renames the file; the calendar's closing
    // is the picker's "closed".
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildControls();
    void ReadTypedTexts();
    void WriteControls();
    void OnWeekChosen(int index);
    void OnPickerClosed();
    void OnBrowse();
    void OnTasks();
    void OnAdd();

    ReportDialogRules m_rules;
    IMessageBoxes& m_boxes;
    ITaskListEditor* m_editor;
    FolderChooser m_chooseFolder;
    QLineEdit* m_name = nullptr;
    QComboBox* m_weeks = nullptr;
    QDateEdit* m_picker = nullptr;
    QComboBox* m_tasks = nullptr;
    QPlainTextEdit* m_plans = nullptr;
    QWidget* m_calendarPopup = nullptr;
    // The picker's date is being checked: the focus the refusal's box takes
    // from the picker ends its editing once more, and that is not a new pick.
    bool m_checkingPicker = false;
};
