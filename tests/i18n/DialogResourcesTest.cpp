// The dialog texts of both languages: captions, the same controls in both,
// mnemonics that do not collide, and the texts with special characters.
#include "i18n/ControlIds.h"
#include "i18n/ResourceLoader.h"
#include "i18n/Resources.h"

#include "model/TextCodec.h"

#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <stdexcept>
#include <string>

namespace {

// Loads the module on demand, so no test depends on another having run first. A function returning
// a value cannot use ASSERT, so after the failed EXPECT it throws: googletest reports the
// exception as a failure, and the null pointer is not dereferenced.
const DlResourceSet& English() {
    EXPECT_TRUE(LoadEnglishModule());
    if (EnglishResources() == nullptr) {
        throw std::runtime_error("English module not loaded");
    }
    return *EnglishResources();
}

// The set is held as a function, not as a reference, so building the table below does not load the
// English module. That happens when a test calls set().
struct Language {
    const char* name;
    const DlResourceSet& (*set)();
};
const Language kLanguages[] = {{"en", &English}, {"ru", &BuiltInResources}};

// Linear search that returns the first entry with the id, or null when the dialog has none.
const DlText* FindText(const DlDialog& dialog, int id) {
    for (int i = 0; i < dialog.textCount; ++i) {
        if (dialog.texts[i].id == id) {
            return &dialog.texts[i];
        }
    }
    return nullptr;
}

// Repeated ids collapse in the set, so a size below textCount shows that a dialog names some
// control twice.
std::set<int> TextIds(const DlDialog& dialog) {
    std::set<int> ids;
    for (int i = 0; i < dialog.textCount; ++i) {
        ids.insert(dialog.texts[i].id);
    }
    return ids;
}

} // namespace

TEST(DialogTexts, CaptionsPerLanguage) {
    struct Case {
        int id;
        const char* english;
        const char* russian;
    } cases[] = {
        {kAboutDialogId, "About Dayledger", "О программе Dayledger"},
        {kMainWindowDialogId, "Dayledger", "Dayledger"},
        {kEditEntryDialogId, "Editing work task", "Редактирование выполненной задачи (работы)"},
        {kTaskListDialogId, "Task list editor", "Редактирование списка задач"},
        {kChangeTaskDialogId, "Change/select current work task", "Смена/выбор текущей активной задачи"},
        {kTaskNameDialogId, "Add new task", "Добавление новой задачи"},
        {kReportDialogId, "Report", "Отчет"},
        {kOptionsDialogId, "Program Options", "Настройки программы"},
        {kWeekOverviewDialogId, "Week Overview", "Обзор недели"},
    };
    // The counts are tied to the table, so a dialog added to either language fails here until it
    // gets a row of its own.
    ASSERT_EQ(English().dialogCount, static_cast<int>(std::size(cases)));
    ASSERT_EQ(BuiltInResources().dialogCount, static_cast<int>(std::size(cases)));
    for (const Case& c : cases) {
        // Each set is searched directly. The lookup through the selected language falls back to
        // the built-in set and would hide a missing English dialog.
        const DlDialog* en = FindDialogIn(&English(), c.id);
        const DlDialog* ru = FindDialogIn(&BuiltInResources(), c.id);
        ASSERT_NE(en, nullptr) << c.id;
        ASSERT_NE(ru, nullptr) << c.id;
        EXPECT_STREQ(en->caption, c.english);
        EXPECT_STREQ(ru->caption, c.russian);
    }
}

// Every text is there in both languages, once, and not empty; only the
// Russian about box carries two notes more.
TEST(DialogTexts, BothLanguagesNameTheSameControls) {
    const DlResourceSet& en = English();
    const DlResourceSet& ru = BuiltInResources();
    for (const Language& language : kLanguages) {
        const DlResourceSet& set = language.set();
        for (int d = 0; d < set.dialogCount; ++d) {
            const DlDialog& dialog = set.dialogs[d];
            EXPECT_EQ(static_cast<int>(TextIds(dialog).size()), dialog.textCount)
                << language.name << " dialog " << dialog.id << " names a control twice";
            for (int i = 0; i < dialog.textCount; ++i) {
                // The null check has to come first: EXPECT_STRNE treats a null pointer as
                // different from "", so the next check alone would let it pass.
                ASSERT_NE(dialog.texts[i].text, nullptr) << language.name << " dialog " << dialog.id;
                EXPECT_STRNE(dialog.texts[i].text, "")
                    << language.name << " dialog " << dialog.id << " control " << dialog.texts[i].id;
            }
            // The week overview is a window beside the main one with Close alone.
            if (dialog.id == kWeekOverviewDialogId) {
                EXPECT_NE(FindText(dialog, kIdCancel), nullptr) << language.name;
            } else {
                EXPECT_NE(FindText(dialog, kIdOk), nullptr) << language.name << " dialog " << dialog.id;
            }
        }
    }
    for (int d = 0; d < en.dialogCount; ++d) {
        const DlDialog& english = en.dialogs[d];
        const DlDialog* russian = FindDialogIn(&ru, english.id);
        ASSERT_NE(russian, nullptr) << english.id;
        // A copy that can be changed: the two extra notes are taken out before the comparison.
        std::set<int> russianIds = TextIds(*russian);
        if (english.id == kAboutDialogId) {
            // erase returns how many elements it removed, so 1 proves that the Russian box has the
            // note, and taking it out lets the remaining ids be compared for equality.
            EXPECT_EQ(russianIds.erase(kIdcAboutInstallerNote), 1u);
            EXPECT_EQ(russianIds.erase(kIdcAboutReportsNote), 1u);
        }
        // Comparing whole sets catches a control missing on either side, whatever order the texts
        // are stored in.
        EXPECT_EQ(TextIds(english), russianIds) << english.id;
    }
}

// Alt with a letter reaches one control of a window. The English report
// dialog has always had "T&asks..." beside "&Add": Alt+A goes from one to the
// other there, as Qt does with a shared mnemonic; that pair is the one known.
TEST(DialogTexts, MnemonicsAreUniqueWithinADialog) {
    // All three conditions must hold, so the same clash in the Russian set, in another dialog or
    // on another letter still fails.
    const auto known = [](const Language& language, const DlDialog& dialog, const std::string& key) {
        return std::string(language.name) == "en" && dialog.id == kReportDialogId && key == "A";
    };
    for (const Language& language : kLanguages) {
        const DlResourceSet& set = language.set();
        for (int d = 0; d < set.dialogCount; ++d) {
            const DlDialog& dialog = set.dialogs[d];
            // Starts empty for each dialog, since the same letter may be used again in a different
            // window.
            std::set<std::string> keys;
            for (int i = 0; i < dialog.textCount; ++i) {
                const std::string text = dialog.texts[i].text;
                // Visits each "&" that has something after it; one at the very end marks no
                // letter. The step of two passes over the "&" and the byte behind it, so "&&" is
                // consumed as a pair. With a Cyrillic letter the search resumes inside the letter,
                // which is harmless because a UTF-8 continuation byte never equals "&".
                for (size_t at = text.find('&'); at != std::string::npos && at + 1 < text.size();
                     at = text.find('&', at + 2)) {
                    if (text[at + 1] == '&') {
                        continue; // a literal "&"
                    }
                    // The whole letter, Cyrillic ones too, in either case.
                    size_t end = at + 1;
                    char32_t letter = 0;
                    // On success end has moved past the whole letter. If the bytes do not decode,
                    // a single byte is taken as the key.
                    if (!DecodeUtf8(text, end, letter)) {
                        end = at + 2;
                    }
                    // In "T&asks..." the "&" is at 1 and end becomes 3, so one byte, "a", is cut
                    // out and folded to "A". A two-byte Cyrillic letter puts end at at + 3 and
                    // yields two bytes.
                    const std::string key = FoldCase(text.substr(at + 1, end - at - 1));
                    // insert reports false in second when the key is already there. Only then is
                    // the known pair consulted.
                    EXPECT_TRUE(keys.insert(key).second || known(language, dialog, key))
                        << language.name << " dialog " << dialog.id << ": \"" << text << "\" repeats &"
                        << key;
                }
            }
        }
    }
}

// The expected texts are exact: line breaks, the blank after "&Week:" and the double blank in the
// Russian registry option all count.
TEST(DialogTexts, TextsWithSpecialCharacters) {
    struct Case {
        const char* language;
        int dialog;
        int id;
        const char* text;
    } cases[] = {
        {"en", kChangeTaskDialogId, kIdcChangeTaskStart2Label, "Ending/\nBeginning of next task:"},
        {"ru", kChangeTaskDialogId, kIdcChangeTaskStart2Label, "Окончание/\nНачало следующей:"},
        {"en", kChangeTaskDialogId, kIdcChangeTaskTasks, "&Tasks..."},
        {"ru", kChangeTaskDialogId, kIdcChangeTaskTasks, "Задачи..."},
        {"en", kReportDialogId, kIdcReportWeekLabel, "&Week: "},
        {"en", kReportDialogId, kIdcReportWorkerLabel, "Worker's full &name:"},
        {"ru", kOptionsDialogId, kIdcOptionsRemindOnMonday,
         "Напоминать каждый понедельник\nи 1-го числа каждого месяца"},
        {"ru", kOptionsDialogId, kIdcOptionsFlush, "Принудительно сохранять реестр  на диск"},
        {"en", kMainWindowDialogId, kIdOk, "Close"},
        {"ru", kMainWindowDialogId, kIdcMainCopy, "Копировать"},
    };
    for (const Case& c : cases) {
        // Any language other than "en" means the built-in Russian set.
        const DlResourceSet& set = std::string(c.language) == "en" ? English() : BuiltInResources();
        const DlDialog* dialog = FindDialogIn(&set, c.dialog);
        ASSERT_NE(dialog, nullptr);
        const DlText* text = FindText(*dialog, c.id);
        ASSERT_NE(text, nullptr) << c.language << " " << c.dialog << "/" << c.id;
        EXPECT_STREQ(text->text, c.text) << c.language << " " << c.dialog;
    }
}

// The selected language is shared by the whole process. The test goes through English first and
// ends with Russian selected.
TEST(DialogTexts, SelectedLanguageServesTheDialogs) {
    // Loading comes first because SelectEnglish(true) has no effect while the module is absent.
    ASSERT_TRUE(LoadEnglishModule());
    SelectEnglish(true);
    EXPECT_EQ(GetDialogCaption(kReportDialogId), "Report");
    EXPECT_EQ(GetDialogText(kMainWindowDialogId, kIdOk), "Close");
    // The English dialog exists but lacks this control, and the answer is empty although the
    // Russian dialog has the text. The fallback works on whole dialogs, not on single controls.
    EXPECT_EQ(GetDialogText(kAboutDialogId, kIdcAboutReportsNote), "") << "the English box has no such note";
    SelectEnglish(false);
    EXPECT_EQ(GetDialogCaption(kReportDialogId), "Отчет");
    EXPECT_EQ(GetDialogText(kMainWindowDialogId, kIdOk), "Закрыть");
    EXPECT_FALSE(GetDialogText(kAboutDialogId, kIdcAboutReportsNote).empty());
    // Unknown numbers are no error: a dialog lookup gives null, and captions and texts come back
    // empty, also for an unknown control in a known dialog.
    EXPECT_EQ(FindDialog(999), nullptr);
    EXPECT_EQ(GetDialogCaption(999), "");
    EXPECT_EQ(GetDialogText(kReportDialogId, 4711), "");
}
