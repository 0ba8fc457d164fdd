// The two language tables against each other and against the texts the rest
// of the program relies on.
#include "i18n/ControlIds.h"
#include "i18n/ResourceLoader.h"
#include "i18n/Resources.h"
#include "model/MessageIds.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Loads the module first, because EnglishResources() is null until that has worked. The check is
// not fatal, since a fatal gtest assertion cannot stand in a function that returns a value. A null
// set therefore ends the test by an exception, before a reference to nothing can be formed.
const DlResourceSet& English() {
    EXPECT_TRUE(LoadEnglishModule());
    const DlResourceSet* set = EnglishResources();
    if (set == nullptr) {
        throw std::runtime_error("English module not loaded");
    }
    return *set;
}

const DlResourceSet& Russian() {
    return BuiltInResources();
}

struct Language {
    const char* name;
    // A function and not a reference, so the English module is loaded when a test calls it and not
    // while the program's static data is being set up.
    const DlResourceSet& (*set)();
};
const Language kLanguages[] = {{"en", &English}, {"ru", &Russian}};

// An unknown number and a message without text both give "<missing>", so a comparison fails with a
// readable value instead of reading through null.
std::string Text(const DlResourceSet& set, int id) {
    const DlMessage* message = FindMessageIn(&set, id);
    return message != nullptr && message->text != nullptr ? message->text : "<missing>";
}

// The printf conversions of a pattern, each with its length modifier ("d",
// "ld", "s", "H" ...); "%%" is no conversion.
std::vector<std::string> Placeholders(const char* text) {
    std::vector<std::string> result;
    for (const char* p = text; *p != '\0'; ++p) {
        if (*p != '%') {
            continue;
        }
        // Now on the character after the percent sign. For "%%" that is the second sign, which is
        // used up here and cannot open a conversion of its own.
        ++p;
        if (*p == '%') {
            continue;
        }
        // Flags, width and precision are dropped, so "%5.2f" counts as "f" and a translation may
        // pad differently. The test for the terminator must come first: strchr also finds '\0' in
        // its list, and the scan would run past the end of the text.
        while (*p != '\0' && std::strchr("-+ #0123456789.*", *p) != nullptr) {
            ++p;
        }
        std::string conversion;
        // Length modifiers are kept because they change the type of the argument: "%ld" must not
        // pass for "%d".
        while (*p != '\0' && std::strchr("hlLqjzt", *p) != nullptr) {
            conversion += *p++;
        }
        // The text ended inside a conversion: "cut %" gives "<cut>", and "%l" would give "l<cut>".
        // Leaving the loop is required, as its own ++p would step over the terminator.
        if (*p == '\0') {
            result.push_back(conversion + "<cut>");
            break;
        }
        conversion += *p;
        result.push_back(conversion);
    }
    return result;
}

// Keeps table order and duplicates, so comparing two results checks the sequence as well as the
// contents. The id function lets one template serve messages, menus and dialogs.
template <typename T, typename Id> std::vector<int> Ids(const T* items, int count, Id id) {
    std::vector<int> ids;
    for (int i = 0; i < count; ++i) {
        ids.push_back(id(items[i]));
    }
    return ids;
}

} // namespace

TEST(ResourceTables, EveryMessageNumberExistsOnceInBothLanguages) {
    for (const Language& language : kLanguages) {
        const DlResourceSet& set = language.set();
        std::set<int> seen;
        for (int i = 0; i < set.messageCount; ++i) {
            // insert() reports false in second when the number is already in the set, which is how
            // a duplicate shows.
            EXPECT_TRUE(seen.insert(set.messages[i].id).second)
                << language.name << " duplicate " << set.messages[i].id;
            // Fatal, because the next line calls strlen on this pointer.
            ASSERT_NE(set.messages[i].text, nullptr) << language.name << " " << set.messages[i].id;
            EXPECT_GT(std::strlen(set.messages[i].text), 0u) << language.name << " " << set.messages[i].id;
        }
        // 2025 has never been used.
        for (int id = 2001; id <= 2155; ++id) {
            // A set counts a number as 0 or 1, so this one comparison covers both the required
            // numbers and the one that must stay absent.
            EXPECT_EQ(seen.count(id), id == 2025 ? 0u : 1u) << language.name << " " << id;
        }
        // The command-line client's section.
        for (int id = kMsgCtlFirst; id <= kMsgCtlLast; ++id) {
            EXPECT_EQ(seen.count(id), 1u) << language.name << " " << id;
        }
        // The week overview's section follows the client's without a gap.
        EXPECT_EQ(kMsgWeekFirst, kMsgCtlLast + 1);
        for (int id = kMsgWeekFirst; id <= kMsgWeekLast; ++id) {
            EXPECT_EQ(seen.count(id), 1u) << language.name << " " << id;
        }
        // 2001 to 2155 are 155 numbers, less 2025 makes 154; the other two sections include both
        // ends, hence the + 1. As the loops above have found each expected number, an equal total
        // means that no message lies outside the three sections. A new section needs its own term
        // here.
        EXPECT_EQ(seen.size(), 154u + (kMsgCtlLast - kMsgCtlFirst + 1) + (kMsgWeekLast - kMsgWeekFirst + 1))
            << language.name;
    }
}

TEST(ResourceTables, BothLanguagesHoldTheSameNumbers) {
    const DlResourceSet& en = English();
    const DlResourceSet& ru = Russian();
    const auto messageId = [](const DlMessage& m) { return m.id; };
    const auto menuId = [](const DlMenu& m) { return m.id; };
    const auto dialogId = [](const DlDialog& d) { return d.id; };
    // Vectors are equal only in the same order, so both languages must also list their entries in
    // the same sequence.
    EXPECT_EQ(Ids(en.messages, en.messageCount, messageId), Ids(ru.messages, ru.messageCount, messageId));
    EXPECT_EQ(Ids(en.menus, en.menuCount, menuId), Ids(ru.menus, ru.menuCount, menuId));
    EXPECT_EQ(Ids(en.dialogs, en.dialogCount, dialogId), Ids(ru.dialogs, ru.dialogCount, dialogId));
    // The line above ties Russian to English, so naming the numbers for one language pins both. A
    // dialog added to or removed from the tables has to be changed here too.
    EXPECT_EQ(Ids(en.dialogs, en.dialogCount, dialogId),
              (std::vector<int>{100, 101, 131, 133, 135, 136, 137, 139, 140}));
    EXPECT_EQ(Ids(en.menus, en.menuCount, menuId), (std::vector<int>{129, 138}));
}

// The caller passes the same arguments whatever the language, so a translation may not swap, drop
// or retype a conversion. "Work: %s of %d hr, %s" gives s, d, s, and its Russian text must give
// the same.
TEST(ResourceTables, PlaceholdersAgreeInKindAndOrder) {
    const DlResourceSet& en = English();
    const DlResourceSet& ru = Russian();
    for (int i = 0; i < en.messageCount; ++i) {
        const int id = en.messages[i].id;
        // Looked up by number and not by index, so this test does not rely on the two tables
        // having the same order.
        const DlMessage* russian = FindMessageIn(&ru, id);
        ASSERT_NE(russian, nullptr) << id;
        EXPECT_EQ(Placeholders(en.messages[i].text), Placeholders(russian->text)) << id;
    }
}

TEST(ResourceTables, PlaceholderScannerSeesEveryConversion) {
    // The doubled percent sign adds nothing, "ld" keeps its length modifier, and "%5.2f" loses its
    // width and precision.
    EXPECT_EQ(Placeholders("%d of %s, 100%% %ld %5.2f"), (std::vector<std::string>{"d", "s", "ld", "f"}));
    EXPECT_EQ(Placeholders("%H hr %M min"), (std::vector<std::string>{"H", "M"}));
    EXPECT_EQ(Placeholders("cut %"), (std::vector<std::string>{"<cut>"}));
}

TEST(ResourceTables, TextsOtherCodeDependsOn) {
    const DlResourceSet& en = English();
    const DlResourceSet& ru = Russian();
    // One message number with its exact text in each language; spaces and line breaks count.
    struct Case {
        int id;
        const char* english;
        const char* russian;
    } cases[] = {
        // Two spaces after each comma.
        {2120, "Work: %s,  Non-work: %s,  Overtime: %s", "Рабочие: %s,  Нерабочие: %s,  Накладные: %s"},
        // A space before the English line break; CR LF in both.
        {2013,
         "Rest over 15 minutes per hour, talking not on work tasks, \r\ngo out for personal affairs etc.",
         "Отдых более 15 минут в час, разговоры не по работе,\r\nуход с работы по личным делам и т.п."},
        {2011, "E-mail, news, internet etc. not related to work.",
         "Просмотр почты, новостей, интернет и т.п.,\r\nне связанных с работой"},
        // Week names: the two days always take the same two positions.
        {2126, "Current (from %s to %s)", "Текущая (с %s по %s)"},
        {2127, "Previous (from %s to %s)", "Предыдущая  (с %s по %s)"},
        {2128, "The week before previous (from %s to %s)", "Позапрошлая  (с %s по %s)"},
        {2129, "Other (from %s to %s)", "Другая  (с %s по %s)"},
        {2009, "Ending of work", "Окончание работы"},
        {2119, "%H hr %M min", "%H ч %M мин"},
        {2121, "%d hr %d min", "%d ч %d мин"},
        // The target line wraps the duration texts of 2121 and ends with one of the two.
        {kMsgWeekTargetLine, "Work: %s of %d hr, %s", "Рабочие: %s из %d ч, %s"},
        {kMsgWeekTargetToGo, "%s to go", "осталось %s"},
        {kMsgWeekTargetReached, "target reached", "цель достигнута"},
        {2007,
         "Attention! Removed work tasks can't be restored!\nDo you really want to remove selected work tasks "
         "from the list?",
         "Внимание! Удаленные задачи восстановить невозможно!\nВы действительно хотите удалить выбранные в "
         "списке выполненные задачи?"},
    };
    for (const Case& c : cases) {
        // Text() returns a std::string, so the characters are compared and not the pointers.
        EXPECT_EQ(Text(en, c.id), c.english) << c.id;
        EXPECT_EQ(Text(ru, c.id), c.russian) << c.id;
    }
}

TEST(ResourceTables, EscapesAreResolved) {
    for (const Language& language : kLanguages) {
        const DlResourceSet& set = language.set();
        for (int i = 0; i < set.messageCount; ++i) {
            const std::string text = set.messages[i].text;
            // A backslash left in the text means that an escape such as \n was stored as two
            // characters instead of one line feed.
            EXPECT_EQ(text.find('\\'), std::string::npos) << language.name << " " << set.messages[i].id;
            // A carriage return only ever comes as part of CR LF.
            for (size_t at = text.find('\r'); at != std::string::npos; at = text.find('\r', at + 1)) {
                // If the carriage return is the last character, at + 1 equals the length, where
                // std::string yields '\0'; the check then fails without reading out of bounds.
                EXPECT_EQ(text[at + 1], '\n') << language.name << " " << set.messages[i].id;
            }
        }
    }
    // These two look for a real line feed at a known place, which the search for backslashes alone
    // would not prove.
    EXPECT_NE(Text(Russian(), 2003).find("%d минут\n(последнее"), std::string::npos);
    EXPECT_NE(Text(English(), 2101).find("ago\n(last"), std::string::npos);
}

TEST(ResourceTables, MenusMatchTheCommandNumbers) {
    struct Expected {
        int command;
        const char* english;
        const char* russian;
    };
    // Rows are in menu order. A row with command 0 and null texts expects an item that has no text
    // in either language.
    const Expected tray[] = {
        {kCommandMainWindow, "Main window...", "Главное окно..."},
        {0, nullptr, nullptr},
        {kCommandReport, "Generate Report...", "Недельный Отчет..."},
        {kCommandWeekOverview, "Week Overview...", "Обзор недели..."},
        {0, nullptr, nullptr},
        {kCommandOptions, "Program Options...", "Настройки программы..."},
        {0, nullptr, nullptr},
        {kCommandExit, "Exit", "Выход"},
    };
    const Expected workList[] = {
        {kCommandSelectAsCurrent, "Select as current (and copy comments)",
         "Выбрать текущей (и копировать комментарии)"},
        {kCommandSplitEntry, "Split into two parts", "Разделить работу на две части"},
    };
    // Fatal assertions need a function returning void, which this lambda is. They leave only the
    // lambda, so the checks of the other menus still run.
    const auto check = [](const DlMenu* menu, const Expected* expected, int count, bool english) {
        ASSERT_NE(menu, nullptr);
        // Must hold before the loop, which uses the same index for the menu's items and the
        // expected rows.
        ASSERT_EQ(menu->itemCount, count) << menu->id;
        for (int i = 0; i < count; ++i) {
            EXPECT_EQ(menu->items[i].command, expected[i].command) << menu->id << " item " << i;
            const char* text = english ? expected[i].english : expected[i].russian;
            if (text == nullptr) {
                EXPECT_EQ(menu->items[i].text, nullptr) << menu->id << " item " << i;
            } else {
                ASSERT_NE(menu->items[i].text, nullptr) << menu->id << " item " << i;
                EXPECT_STREQ(menu->items[i].text, text) << menu->id << " item " << i;
            }
        }
    };
    // The counts are the number of rows in tray and workList and must be changed together with
    // those arrays.
    check(FindMenuIn(&English(), kTrayMenuId), tray, 8, true);
    check(FindMenuIn(&Russian(), kTrayMenuId), tray, 8, false);
    check(FindMenuIn(&English(), kWorkListMenuId), workList, 2, true);
    check(FindMenuIn(&Russian(), kWorkListMenuId), workList, 2, false);
    EXPECT_STREQ(FindMenuIn(&English(), kTrayMenuId)->title, "Menu");
    EXPECT_STREQ(FindMenuIn(&Russian(), kTrayMenuId)->title, "Меню");
}
