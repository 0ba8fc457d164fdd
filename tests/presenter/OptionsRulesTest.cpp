// The rules of the options dialog: values exchanged with the radio groups by
// position, the reminder check boxes greyed out but kept, OK and Cancel.
#include "presenter/OptionsRules.h"
#include "model/MessageIds.h"
#include "store/Settings.h"
#include "support/OptionsTestValues.h"
#include "support/ScopedLanguage.h"

#include <gtest/gtest.h>

// Remind types 0 to 3 and save types 0 to 2 are the button positions themselves, and any other
// number shows as -1, meaning that no button is chosen. The row with 4 and 3 holds the first value
// past the end of each group, so a limit that is off by one fails there.
TEST(OptionsRules, RadioGroupsShowTheValueByPosition) {
    struct Case {
        const char* name;
        int32_t remindType, saveType;
        int remindButton, saveButton;
    } const cases[] = {
        {"first buttons", 0, 0, 0, 0},         {"last buttons", 3, 2, 3, 2}, {"middle buttons", 2, 1, 2, 1},
        {"one past each group", 4, 3, -1, -1}, {"negative", -1, -1, -1, -1}, {"far outside", 1000, 7, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The three flags of Values are flush, launch and Monday in that order. Just the launch
        // flag is set here, so a mix-up with either neighbour shows in the checks below.
        const OptionsRules rules(Values(c.remindType, c.saveType, false, true, false));
        const OptionsControls controls = rules.Controls();
        EXPECT_EQ(controls.remindButton, c.remindButton);
        EXPECT_EQ(controls.saveButton, c.saveButton);
        EXPECT_EQ(controls.flushEachWrite, false);
        EXPECT_EQ(controls.remindOnLaunch, true);
        EXPECT_EQ(controls.remindOnMonday, false);
    }
}

// Both groups show -1 for 4 and 7, and OnOk takes -1 as no choice made and keeps the number it
// holds. Copying the button straight into the value would turn 4 and 7 into -1 as soon as the user
// pressed OK.
TEST(OptionsRules, ValueOutsideItsGroupComesBackWhenNoButtonIsChosen) {
    OptionsRules untouched(Values(4, 7));
    untouched.OnOk(untouched.Controls());
    ASSERT_TRUE(untouched.Result().has_value());
    EXPECT_EQ(*untouched.Result(), Values(4, 7));

    // Choosing a button gives its position.
    OptionsRules chosen(Values(4, 7));
    OptionsControls controls = chosen.Controls();
    controls.remindButton = 3;
    // Position 0 is a real choice, unlike -1, so it has to replace the 7.
    controls.saveButton = 0;
    chosen.OnOk(controls);
    ASSERT_TRUE(chosen.Result().has_value());
    EXPECT_EQ(*chosen.Result(), Values(3, 0));
}

TEST(OptionsRules, DontRemindGreysTheReminderBoxesAndKeepsTheirState) {
    OptionsRules rules(Values(1, 0, true, true, false));
    EXPECT_EQ(rules.Enables(), (OptionsEnables{true, true}));

    OptionsControls controls = rules.Controls();
    controls.remindButton = 0;
    rules.OnControlsChanged(controls);
    EXPECT_EQ(rules.Enables(), (OptionsEnables{false, false}));
    // Greying must not clear the ticks: the controls come back just as handed in, with
    // remindOnLaunch still set.
    EXPECT_EQ(rules.Controls(), controls);

    controls.remindButton = 2;
    rules.OnControlsChanged(controls);
    EXPECT_EQ(rules.Enables(), (OptionsEnables{true, true}));
    EXPECT_TRUE(rules.Controls().remindOnLaunch);
    EXPECT_FALSE(rules.Controls().remindOnMonday);

    // Accepted under "Don't remind at all", the boxes' values still come back.
    controls.remindButton = 0;
    rules.OnOk(controls);
    ASSERT_TRUE(rules.Result().has_value());
    EXPECT_EQ(*rules.Result(), Values(0, 0, true, true, false));
}

// The enabling follows the value, not the button shown. Both 4 and -1 show no button, yet 4
// enables the boxes and -1 does not, so the button position alone could not decide it.
TEST(OptionsRules, HandedInTypeDecidesTheEnablingAtOpening) {
    struct Case {
        int32_t remindType;
        bool enabled;
    } const cases[] = {{0, false}, {1, true}, {3, true}, {4, true}, {-1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.remindType);
        // OnControlsChanged is not called here: the enabling has to be right from construction,
        // before the user touches a control.
        const OptionsRules rules(Values(c.remindType, 0));
        EXPECT_EQ(rules.Enables(), (OptionsEnables{c.enabled, c.enabled}));
    }
}

TEST(OptionsRules, CancelAfterChangingEveryControlHandsNothingBack) {
    const OptionsValues original = Values(1, 0, true, false, true);
    OptionsRules rules(original);
    // The flags of OptionsControls stand in another order than those of Values: the first one here
    // is remindOnLaunch, which is the second flag in the expected values below.
    const OptionsControls changed{3, 2, true, false, false};
    rules.OnControlsChanged(changed);
    // A change reaches Values() at once, before OK or Cancel. What Cancel withholds is Result(),
    // so a caller has to read that one to learn whether anything was accepted.
    EXPECT_EQ(rules.Values(), Values(3, 2, false, true, false));
    rules.OnCancel();
    EXPECT_FALSE(rules.Result().has_value());
}

TEST(OptionsRules, ValuesTravelToAndFromTheSettingsAlone) {
    Settings settings;
    // The name is no part of the options; it is set to show that ApplyTo leaves the other settings
    // alone.
    settings.workerName = "Ivanov";
    // The settings' own defaults tell each of the six apart.
    EXPECT_EQ(OptionsValues::FromSettings(settings), Values(1, 0, true, false, true, 40));

    // Each of the six values differs from the one it replaces, the target going from 40 to 0, so a
    // field that ApplyTo forgot would keep its old value and fail the next check.
    Values(3, 2, false, true, false, 0).ApplyTo(settings);
    EXPECT_EQ(OptionsValues::FromSettings(settings), Values(3, 2, false, true, false, 0));
    EXPECT_EQ(settings.workerName, "Ivanov");
}

// Spaces at the ends are dropped, and what is left must be digits alone, with a value from 0 to
// 168. So "  37 " gives 37, while "3 7", "+5" and "37,5" are refused. The long row of nines must
// be refused too, not wrap round into the valid range.
TEST(OptionsRules, TypedWeekTargetIsAWholeNumberOfHoursWithinAWeek) {
    // The refusal is compared word for word below, so the language is fixed for the length of the
    // test.
    ScopedLanguage english(true);
    struct Case {
        const char* name;
        const char* typed;
        std::optional<int32_t> hours; // nullopt: refused
    } const cases[] = {
        {"as opened", "40", 40},
        {"no target", "0", 0},
        {"every hour of a week", "168", 168},
        {"spaces around", "  37 ", 37},
        {"leading zeros", "007", 7},
        {"one hour past a week", "169", std::nullopt},
        {"empty", "", std::nullopt},
        {"spaces only", "   ", std::nullopt},
        {"negative", "-1", std::nullopt},
        {"plus sign", "+5", std::nullopt},
        {"fraction", "37.5", std::nullopt},
        {"decimal comma", "37,5", std::nullopt},
        {"space inside", "3 7", std::nullopt},
        {"words", "forty", std::nullopt},
        {"digits then a letter", "40h", std::nullopt},
        {"too long for any integer", "99999999999999999999999", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OptionsRules rules(Values(2, 1, false, true, false, 40));
        // The field's text goes in along with the controls, and the answer tells whether the
        // dialog may close.
        const OptionsCheck check = rules.OnOk(rules.Controls(), c.typed);
        if (c.hours) {
            EXPECT_TRUE(check.IsValid());
            ASSERT_TRUE(rules.Result().has_value());
            // Apart from the target, the values come back as they went in.
            EXPECT_EQ(*rules.Result(), Values(2, 1, false, true, false, *c.hours));
        } else {
            EXPECT_EQ(check.messageId, kMsgWeekTargetInvalid);
            EXPECT_EQ(check.message,
                      "The target per week must be a whole number of hours from 0 to 168 (0: no target).");
            EXPECT_EQ(check.focusControlId, kIdcOptionsWeekTarget);
            EXPECT_FALSE(rules.Result().has_value()) << "the dialog stays open";
            EXPECT_EQ(rules.WeekTargetText(), c.typed) << "the field keeps what was typed";
        }
    }
}

TEST(OptionsRules, RefusedTargetCanBeCorrectedAndAnUntouchedFieldKeepsTheValue) {
    OptionsRules rules(Values(1, 0, true, false, true, 25));
    EXPECT_EQ(rules.WeekTargetText(), "25");
    OptionsControls controls = rules.Controls();
    controls.saveButton = 2;
    // The refusal covers the whole dialog: the valid save button does not get through on its own
    // while the text is bad.
    EXPECT_FALSE(rules.OnOk(controls, "25.5").IsValid());
    EXPECT_EQ(rules.Values().weekTargetHours, 25) << "a bad text leaves the value as it was";
    // A refused OK does not end the exchange, so the same rules object accepts a second one with
    // corrected text.
    EXPECT_TRUE(rules.OnOk(controls, "30").IsValid());
    ASSERT_TRUE(rules.Result().has_value());
    EXPECT_EQ(*rules.Result(), Values(1, 2, true, false, true, 30));

    // A dialog that never reports the field (or never changed it) hands the value back as it came.
    OptionsRules untouched(Values(3, 1, false, false, false, 0));
    // Without a text argument, OnOk goes by the text the rules already hold, here the "0" they
    // were opened with.
    EXPECT_TRUE(untouched.OnOk(untouched.Controls()).IsValid());
    ASSERT_TRUE(untouched.Result().has_value());
    EXPECT_EQ(*untouched.Result(), Values(3, 1, false, false, false, 0));

    // Typing takes a valid number at once; Cancel still hands nothing back.
    OptionsRules typed(Values(1, 0));
    typed.OnWeekTargetEdited("12");
    EXPECT_EQ(typed.Values().weekTargetHours, 12);
    typed.OnWeekTargetEdited("12x");
    // The value and the text part ways here: "12x" is kept as the text, while the value stays at
    // the last valid number, 12. That is why the OK below is refused although Values() looks fine.
    EXPECT_EQ(typed.Values().weekTargetHours, 12);
    EXPECT_FALSE(typed.OnOk(typed.Controls()).IsValid()) << "OK checks the text as last typed";
    typed.OnCancel();
    EXPECT_FALSE(typed.Result().has_value());
}
