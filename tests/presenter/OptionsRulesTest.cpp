// The rules of the options dialog: values exchanged with the radio groups by
// position, the reminder check boxes greyed out but kept, OK and Cancel.
#include "presenter/OptionsRules.h"
#include "store/Settings.h"
#include "support/OptionsTestValues.h"

#include <gtest/gtest.h>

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
        const OptionsRules rules(Values(c.remindType, c.saveType, false, true, false));
        const OptionsControls controls = rules.Controls();
        EXPECT_EQ(controls.remindButton, c.remindButton);
        EXPECT_EQ(controls.saveButton, c.saveButton);
        EXPECT_EQ(controls.flushEachWrite, false);
        EXPECT_EQ(controls.remindOnLaunch, true);
        EXPECT_EQ(controls.remindOnMonday, false);
    }
}

TEST(OptionsRules, ValueOutsideItsGroupComesBackWhenNoButtonIsChosen) {
    OptionsRules untouched(Values(4, 7));
    untouched.OnOk(untouched.Controls());
    ASSERT_TRUE(untouched.Result().has_value());
    EXPECT_EQ(*untouched.Result(), Values(4, 7));

    // Choosing a button gives its position.
    OptionsRules chosen(Values(4, 7));
    OptionsControls controls = chosen.Controls();
    controls.remindButton = 3;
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

TEST(OptionsRules, HandedInTypeDecidesTheEnablingAtOpening) {
    struct Case {
        int32_t remindType;
        bool enabled;
    } const cases[] = {{0, false}, {1, true}, {3, true}, {4, true}, {-1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.remindType);
        const OptionsRules rules(Values(c.remindType, 0));
        EXPECT_EQ(rules.Enables(), (OptionsEnables{c.enabled, c.enabled}));
    }
}

TEST(OptionsRules, CancelAfterChangingEveryControlHandsNothingBack) {
    const OptionsValues original = Values(1, 0, true, false, true);
    OptionsRules rules(original);
    const OptionsControls changed{3, 2, true, false, false};
    rules.OnControlsChanged(changed);
    EXPECT_EQ(rules.Values(), Values(3, 2, false, true, false));
    rules.OnCancel();
    EXPECT_FALSE(rules.Result().has_value());
}

TEST(OptionsRules, ValuesTravelToAndFromTheSettingsAlone) {
    Settings settings;
    settings.workerName = "Ivanov";
    // The settings' own defaults tell each of the five apart.
    EXPECT_EQ(OptionsValues::FromSettings(settings), Values(1, 0, true, false, true));

    Values(3, 2, false, true, false).ApplyTo(settings);
    EXPECT_EQ(OptionsValues::FromSettings(settings), Values(3, 2, false, true, false));
    EXPECT_EQ(settings.workerName, "Ivanov");
}
