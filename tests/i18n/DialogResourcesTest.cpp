// Dialog templates of both languages: sizes, placement and the controls the
// dialog code finds by number.
#include "i18n/ControlIds.h"
#include "i18n/ResourceLoader.h"
#include "i18n/Resources.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

const DlResourceSet& English() {
    EXPECT_TRUE(LoadEnglishModule());
    if (EnglishResources() == nullptr) {
        throw std::runtime_error("English module not loaded");
    }
    return *EnglishResources();
}

struct Language {
    const char* name;
    const DlResourceSet& (*set)();
};
const Language kLanguages[] = {{"en", &English}, {"ru", &BuiltInResources}};

const DlControl* FindControl(const DlDialog& dialog, int id) {
    for (int i = 0; i < dialog.controlCount; ++i) {
        if (dialog.controls[i].id == id) {
            return &dialog.controls[i];
        }
    }
    return nullptr;
}

bool Overlap(const DlControl& a, const DlControl& b) {
    return a.x < b.x + b.cx && b.x < a.x + a.cx && a.y < b.y + b.cy && b.y < a.y + a.cy;
}

bool Contains(const DlControl& outer, const DlControl& inner) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.cx <= outer.x + outer.cx &&
           inner.y + inner.cy <= outer.y + outer.cy;
}

std::string Where(const char* language, const DlDialog& dialog, const DlControl& control) {
    return std::string(language) + " dialog " + std::to_string(dialog.id) + " control " +
           std::to_string(control.id) + " \"" + control.text + "\"";
}

} // namespace

TEST(DialogTemplates, CaptionsAndSizesPerLanguage) {
    struct Case {
        int id;
        const char* english;
        int enCx, enCy;
        const char* russian;
        int ruCx, ruCy;
    } cases[] = {
        {kAboutDialogId, "About Dayledger", 235, 45, "О программе Dayledger", 235, 78},
        {kMainWindowDialogId, "Dayledger", 320, 198, "Dayledger", 320, 198},
        {kEditEntryDialogId, "Editing work task", 272, 199, "Редактирование выполненной задачи (работы)", 272,
         199},
        {kTaskListDialogId, "Task list editor", 264, 150, "Редактирование списка задач", 264, 150},
        {kChangeTaskDialogId, "Change/select current work task", 322, 183,
         "Смена/выбор текущей активной задачи", 322, 183},
        {kTaskNameDialogId, "Add new task", 237, 58, "Добавление новой задачи", 237, 58},
        {kReportDialogId, "Report", 242, 228, "Отчет", 242, 228},
        // Two lines for the Monday reminder make the Russian options 6 DLU taller.
        {kOptionsDialogId, "Program Options", 204, 175, "Настройки программы", 204, 181},
    };
    ASSERT_EQ(English().dialogCount, static_cast<int>(std::size(cases)));
    ASSERT_EQ(BuiltInResources().dialogCount, static_cast<int>(std::size(cases)));
    for (const Case& c : cases) {
        const DlDialog* en = FindDialogIn(&English(), c.id);
        const DlDialog* ru = FindDialogIn(&BuiltInResources(), c.id);
        ASSERT_NE(en, nullptr) << c.id;
        ASSERT_NE(ru, nullptr) << c.id;
        EXPECT_STREQ(en->caption, c.english);
        EXPECT_STREQ(ru->caption, c.russian);
        EXPECT_EQ(en->cx, c.enCx) << c.id;
        EXPECT_EQ(en->cy, c.enCy) << c.id;
        EXPECT_EQ(ru->cx, c.ruCx) << c.id;
        EXPECT_EQ(ru->cy, c.ruCy) << c.id;
    }
}

TEST(DialogTemplates, ControlsSitInsideTheMarginsWithoutOverlapping) {
    constexpr int kMargin = 7;
    for (const Language& language : kLanguages) {
        const DlResourceSet& set = language.set();
        for (int d = 0; d < set.dialogCount; ++d) {
            const DlDialog& dialog = set.dialogs[d];
            std::set<int> ids;
            int defaultButtons = 0;
            for (int i = 0; i < dialog.controlCount; ++i) {
                const DlControl& c = dialog.controls[i];
                const std::string where = Where(language.name, dialog, c);
                EXPECT_GT(c.cx, 0) << where;
                EXPECT_GT(c.cy, 0) << where;
                EXPECT_GE(c.x, kMargin) << where;
                EXPECT_GE(c.y, kMargin) << where;
                EXPECT_LE(c.x + c.cx, dialog.cx - kMargin) << where;
                EXPECT_LE(c.y + c.cy, dialog.cy - kMargin) << where;
                if (c.id != kIdcStatic) {
                    EXPECT_TRUE(ids.insert(c.id).second) << "duplicate id, " << where;
                }
                defaultButtons += c.kind == DL_DEFAULT_BUTTON ? 1 : 0;
                for (int j = i + 1; j < dialog.controlCount; ++j) {
                    const DlControl& other = dialog.controls[j];
                    // A group box frames the controls of its group.
                    const bool framed = (c.kind == DL_GROUP_BOX && Contains(c, other)) ||
                                        (other.kind == DL_GROUP_BOX && Contains(other, c));
                    EXPECT_FALSE(!framed && Overlap(c, other))
                        << where << " overlaps " << other.id << " \"" << other.text << "\"";
                }
            }
            EXPECT_EQ(defaultButtons, 1) << language.name << " dialog " << dialog.id;
            const DlControl* ok = FindControl(dialog, kIdOk);
            ASSERT_NE(ok, nullptr) << language.name << " dialog " << dialog.id;
            EXPECT_EQ(ok->kind, DL_DEFAULT_BUTTON) << language.name << " dialog " << dialog.id;
        }
    }
}

TEST(DialogTemplates, BothLanguagesUseTheSameControlsInTheSameOrder) {
    const DlResourceSet& en = English();
    const DlResourceSet& ru = BuiltInResources();
    for (int d = 0; d < en.dialogCount; ++d) {
        const DlDialog& english = en.dialogs[d];
        const DlDialog* russian = FindDialogIn(&ru, english.id);
        ASSERT_NE(russian, nullptr) << english.id;
        const auto shape = [](const DlDialog& dialog, bool aboutBox) {
            std::vector<std::pair<int, int>> result;
            for (int i = 0; i < dialog.controlCount; ++i) {
                const int id = dialog.controls[i].id;
                if (!aboutBox || (id != kIdcAboutInstallerNote && id != kIdcAboutReportsNote)) {
                    result.emplace_back(dialog.controls[i].id, dialog.controls[i].kind);
                }
            }
            return result;
        };
        // Only the Russian about box carries two more labels.
        const bool about = english.id == kAboutDialogId;
        EXPECT_EQ(shape(english, about), shape(*russian, about)) << english.id;
        if (about) {
            EXPECT_EQ(russian->controlCount, english.controlCount + 2);
        }
    }
}

TEST(DialogTemplates, ControlsHaveTheKindsTheDialogCodeExpects) {
    struct Case {
        int dialog;
        int id;
        int kind;
        int style; // bits that must be set
    } cases[] = {
        {kAboutDialogId, kIdcAboutVersion, DL_LABEL, 0},
        {kMainWindowDialogId, kIdcMainDaySelector, DL_COMBO_BOX, DL_STYLE_DROPDOWN_LIST},
        {kMainWindowDialogId, kIdcMainDayPicker, DL_DATE_TIME_PICKER, 0},
        {kMainWindowDialogId, kIdcMainTotals, DL_EDIT, DL_STYLE_READONLY},
        {kMainWindowDialogId, kIdcMainTasks, DL_BUTTON, 0},
        {kMainWindowDialogId, kIdcMainTaskCombo, DL_COMBO_BOX, DL_STYLE_DROPDOWN_LIST},
        {kMainWindowDialogId, kIdcMainWorkList, DL_LIST_VIEW, DL_STYLE_MULTI_SELECT},
        {kMainWindowDialogId, kIdOk, DL_DEFAULT_BUTTON, 0},
        {kEditEntryDialogId, kIdcEditStartPicker, DL_DATE_TIME_PICKER,
         DL_STYLE_TIME_FORMAT | DL_STYLE_UPDOWN},
        {kEditEntryDialogId, kIdcEditPrevStart, DL_EDIT, DL_STYLE_READONLY},
        {kEditEntryDialogId, kIdcEditNextStart, DL_EDIT, DL_STYLE_READONLY},
        {kEditEntryDialogId, kIdcEditDuration, DL_EDIT, DL_STYLE_READONLY},
        {kEditEntryDialogId, kIdcEditOldTitle, DL_EDIT, DL_STYLE_READONLY},
        {kEditEntryDialogId, kIdcEditTaskCombo, DL_COMBO_BOX, DL_STYLE_DROPDOWN_LIST},
        {kEditEntryDialogId, kIdcEditComments, DL_EDIT, DL_STYLE_MULTILINE},
        {kTaskListDialogId, kIdcListTasks, DL_LIST_BOX, 0},
        {kTaskListDialogId, kIdcListComments, DL_EDIT, DL_STYLE_MULTILINE},
        {kTaskListDialogId, kIdcListOutOfWorkplace, DL_CHECK_BOX, 0},
        {kTaskListDialogId, kIdcListSelectCurrent, DL_CHECK_BOX, 0},
        {kChangeTaskDialogId, kIdcChangeTaskStart1, DL_DATE_TIME_PICKER,
         DL_STYLE_TIME_FORMAT | DL_STYLE_UPDOWN},
        {kChangeTaskDialogId, kIdcChangeTaskStart2, DL_DATE_TIME_PICKER,
         DL_STYLE_TIME_FORMAT | DL_STYLE_UPDOWN},
        {kChangeTaskDialogId, kIdcChangeTaskPrevStart, DL_EDIT, DL_STYLE_READONLY},
        {kChangeTaskDialogId, kIdcChangeTaskEndOfWork, DL_EDIT, DL_STYLE_READONLY},
        {kChangeTaskDialogId, kIdcChangeTaskTask1, DL_COMBO_BOX, DL_STYLE_DROPDOWN_LIST},
        {kChangeTaskDialogId, kIdcChangeTaskTask2, DL_COMBO_BOX, DL_STYLE_DROPDOWN_LIST},
        {kChangeTaskDialogId, kIdcChangeTaskComments1, DL_EDIT, DL_STYLE_MULTILINE},
        {kChangeTaskDialogId, kIdcChangeTaskComments2, DL_EDIT, DL_STYLE_MULTILINE},
        {kTaskNameDialogId, kIdcNameTitle, DL_EDIT, 0},
        {kReportDialogId, kIdcReportWorker, DL_EDIT, 0},
        {kReportDialogId, kIdcReportWeek, DL_COMBO_BOX, DL_STYLE_DROPDOWN_LIST},
        {kReportDialogId, kIdcReportDayPicker, DL_DATE_TIME_PICKER, 0},
        {kReportDialogId, kIdcReportPeriodLabel, DL_LABEL, 0},
        {kReportDialogId, kIdcReportSummary, DL_EDIT, DL_STYLE_READONLY},
        {kReportDialogId, kIdcReportFile, DL_EDIT, DL_STYLE_READONLY},
        {kReportDialogId, kIdcReportFolder, DL_EDIT, DL_STYLE_READONLY},
        {kReportDialogId, kIdcReportTaskCombo, DL_COMBO_BOX, DL_STYLE_DROPDOWN_LIST},
        {kReportDialogId, kIdcReportPlans, DL_EDIT, DL_STYLE_MULTILINE | DL_STYLE_VSCROLL},
        {kOptionsDialogId, kIdcOptionsRemindOnLaunch, DL_CHECK_BOX, 0},
        {kOptionsDialogId, kIdcOptionsRemindOnMonday, DL_CHECK_BOX, 0},
        {kOptionsDialogId, kIdcOptionsFlush, DL_CHECK_BOX, 0},
    };
    for (const Language& language : kLanguages) {
        for (const Case& c : cases) {
            const DlDialog* dialog = FindDialogIn(&language.set(), c.dialog);
            ASSERT_NE(dialog, nullptr) << c.dialog;
            const DlControl* control = FindControl(*dialog, c.id);
            ASSERT_NE(control, nullptr) << language.name << " " << c.dialog << "/" << c.id;
            EXPECT_EQ(control->kind, c.kind) << language.name << " " << c.dialog << "/" << c.id;
            EXPECT_EQ(control->style & c.style, c.style) << language.name << " " << c.dialog << "/" << c.id;
        }
    }
}

TEST(DialogTemplates, OnlyControlsThatShowTextCarryOne) {
    for (const Language& language : kLanguages) {
        const DlResourceSet& set = language.set();
        for (int d = 0; d < set.dialogCount; ++d) {
            const DlDialog& dialog = set.dialogs[d];
            for (int i = 0; i < dialog.controlCount; ++i) {
                const DlControl& c = dialog.controls[i];
                ASSERT_NE(c.text, nullptr) << language.name << " dialog " << dialog.id;
                const bool textless = c.kind == DL_EDIT || c.kind == DL_COMBO_BOX || c.kind == DL_LIST_BOX ||
                                      c.kind == DL_LIST_VIEW || c.kind == DL_DATE_TIME_PICKER;
                EXPECT_EQ(std::string(c.text).empty(), textless) << Where(language.name, dialog, c);
                if (c.kind == DL_ICON) {
                    EXPECT_STREQ(c.text, "128") << Where(language.name, dialog, c);
                }
            }
        }
    }
}

// Radio groups are read by position, so their order in the template is data
// the options code depends on.
TEST(DialogTemplates, OptionsRadioGroupsInOrder) {
    for (const Language& language : kLanguages) {
        const DlDialog* dialog = FindDialogIn(&language.set(), kOptionsDialogId);
        ASSERT_NE(dialog, nullptr);
        std::vector<std::vector<int>> groups;
        for (int i = 0; i < dialog->controlCount; ++i) {
            const DlControl& c = dialog->controls[i];
            if (c.kind != DL_RADIO_BUTTON) {
                continue;
            }
            if ((c.style & DL_STYLE_GROUP_START) != 0 || groups.empty()) {
                groups.emplace_back();
            }
            groups.back().push_back(c.id);
        }
        const std::vector<std::vector<int>> expected = {
            {kIdcOptionsNoReminder, kIdcOptionsRemindDaily, kIdcOptionsRemindHourly,
             kIdcOptionsRemindHalfHourly},
            {kIdcOptionsSaveEveryMinute, kIdcOptionsSaveEvery10Minutes, kIdcOptionsSaveEveryHour}};
        EXPECT_EQ(groups, expected) << language.name;
        // Each group starts with an explicit mark, not by accident of being first.
        EXPECT_NE(FindControl(*dialog, kIdcOptionsNoReminder)->style & DL_STYLE_GROUP_START, 0);
    }
}

TEST(DialogTemplates, LabelTextsWithSpecialCharacters) {
    struct Case {
        const char* language;
        int dialog;
        int id;
        int index; // for unnumbered controls: position in the template
        const char* text;
    } cases[] = {
        {"en", kChangeTaskDialogId, kIdcChangeTaskStart2Label, -1, "Ending/\nBeginning of next task:"},
        {"ru", kChangeTaskDialogId, kIdcChangeTaskStart2Label, -1, "Окончание/\nНачало следующей:"},
        {"en", kChangeTaskDialogId, kIdcChangeTaskTasks, -1, "&Tasks..."},
        {"ru", kChangeTaskDialogId, kIdcChangeTaskTasks, -1, "Задачи..."},
        {"en", kReportDialogId, kIdcReportWeekLabel, -1, "&Week: "},
        {"en", kReportDialogId, kIdcReportWorkerLabel, -1, "Worker's full &name:"},
        {"ru", kOptionsDialogId, kIdcOptionsRemindOnMonday, -1,
         "Напоминать каждый понедельник\nи 1-го числа каждого месяца"},
        {"ru", kOptionsDialogId, kIdcOptionsFlush, -1, "Принудительно сохранять реестр  на диск"},
        {"en", kMainWindowDialogId, kIdOk, -1, "Close"},
        {"ru", kMainWindowDialogId, kIdcMainCopy, -1, "Копировать"},
    };
    for (const Case& c : cases) {
        const DlResourceSet& set = std::string(c.language) == "en" ? English() : BuiltInResources();
        const DlDialog* dialog = FindDialogIn(&set, c.dialog);
        ASSERT_NE(dialog, nullptr);
        const DlControl* control = c.index >= 0 ? &dialog->controls[c.index] : FindControl(*dialog, c.id);
        ASSERT_NE(control, nullptr) << c.language << " " << c.dialog << "/" << c.id;
        EXPECT_EQ(control->id, c.id) << c.text;
        EXPECT_STREQ(control->text, c.text) << c.language << " " << c.dialog;
    }
}

TEST(DialogTemplates, SelectedLanguageServesTheDialogs) {
    ASSERT_TRUE(LoadEnglishModule());
    SelectEnglish(true);
    ASSERT_NE(FindDialog(kOptionsDialogId), nullptr);
    EXPECT_EQ(FindDialog(kOptionsDialogId)->cy, 175);
    EXPECT_STREQ(FindDialog(kReportDialogId)->caption, "Report");
    SelectEnglish(false);
    EXPECT_EQ(FindDialog(kOptionsDialogId)->cy, 181);
    EXPECT_STREQ(FindDialog(kReportDialogId)->caption, "Отчет");
    EXPECT_EQ(FindDialog(999), nullptr);
}
