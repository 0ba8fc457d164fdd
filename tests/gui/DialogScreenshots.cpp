// Saves a picture of each dialog in English and in Russian, to look at them
// as a user would: dialog_screenshots FOLDER. Not part of the test run.

#include "gui/EditEntryDialog.h"
#include "gui/OptionsDialog.h"
#include "gui/ReportDialog.h"
#include "model/MessageIds.h"
#include "support/ScopedLanguage.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>

#include <cstdio>

namespace {

// Nothing is shown while the pictures are taken.
class SilentBoxes : public IMessageBoxes {
public:
    MessageAnswer Ask(const std::string&, MessageButtons, MessageIcon) override { return MessageAnswer::Ok; }
};

// Every day of the week before: a working day from nine to six.
class WorkingDays : public IDayLogSource {
public:
    WorkLog LoadDayLog(TimeValue day) const override {
        CalendarFields fields;
        GetLocalFields(day, fields);
        const TimeValue nine = MakeTimeValue(fields.year, fields.month, fields.day, 9, 0);
        return {Task(0, "id-a", "Customer portal: login page", "", kTaskWork, nine),
                Task(1, "", GetMessageText(kMsgEndOfWork), "", kTaskNonWork, nine + 9 * 3600)};
    }
};

bool Save(QWidget& dialog, const QString& path) {
    dialog.show();
    QApplication::processEvents();
    const bool saved = dialog.grab().save(path);
    std::printf("%s %s\n", saved ? "saved" : "FAILED", qPrintable(path));
    dialog.hide();
    return saved;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: dialog_screenshots FOLDER\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    if (!folder.mkpath(QStringLiteral("."))) {
        return 1;
    }
    bool ok = true;
    for (const bool english : {true, false}) {
        const ScopedLanguage language(english);
        // Predefined titles come in the active language.
        const TimeValue day = LocalTime(2010, 3, 12);
        const TaskList catalogue = BuildCatalogue(
            {Task(0, "id-a", "Customer portal: login page", "review and fixes", kTaskWork, day)});
        const WorkLog log{
            Task(0, "id-a", "Customer portal: login page", "", kTaskWork, day + 9 * 3600),
            Task(0, "id-b", catalogue[1].m_title, "lunch with the team", catalogue[1].m_type,
                 day + 12 * 3600 + 30 * 60),
            Task(1, "", GetMessageText(kMsgEndOfWork), "", kTaskNonWork, day + 13 * 3600 + 15 * 60)};
        const QString suffix = english ? QStringLiteral("en") : QStringLiteral("ru");
        SilentBoxes boxes;
        EditEntryDialog edit(EditEntryRequest::ForEntry(log, 1, catalogue, false, StoredRect{}), boxes);
        ok = Save(edit, folder.filePath(QStringLiteral("edit-task-%1.png").arg(suffix))) && ok;
        EditEntryDialog readOnly(EditEntryRequest::ForEntry(log, 2, catalogue, true, StoredRect{}), boxes);
        ok = Save(readOnly, folder.filePath(QStringLiteral("edit-task-readonly-%1.png").arg(suffix))) && ok;
        OptionsValues values;
        values.reportRemindType = 1;
        values.remindOnMonday = true;
        values.flushEachWrite = true;
        OptionsDialog options(values);
        ok = Save(options, folder.filePath(QStringLiteral("options-%1.png").arg(suffix))) && ok;
        values.reportRemindType = 0;
        OptionsDialog greyed(values);
        ok = Save(greyed, folder.filePath(QStringLiteral("options-no-reminder-%1.png").arg(suffix))) && ok;

        ReportDialogRequest report;
        report.chosenDay = Now();
        report.weekChoice = 1;
        report.catalogue = catalogue;
        report.currentTask = static_cast<int>(catalogue.size()) - 1;
        report.workerName = english ? "Ivanov Ivan Ivanovich" : "Иванов Иван Иванович";
        report.folder = "/home/ivanov/reports";
        report.dayLogs = std::make_shared<WorkingDays>();
        ReportDialog reportDialog(report, boxes, nullptr);
        ok = Save(reportDialog, folder.filePath(QStringLiteral("report-%1.png").arg(suffix))) && ok;
    }
    return ok ? 0 : 1;
}
