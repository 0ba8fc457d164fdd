#pragma once
// The rules of the options dialog without widgets: the six option values
// exchanged with two radio groups, three check boxes and the field of the
// week's target hours, the enable rule of the reminder check boxes, OK with
// the check of the typed target, and Cancel.

#include "i18n/ControlIds.h"
#include "presenter/ControlTooltip.h"
#include "store/Settings.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct Settings;

// The six values the dialog edits, as the settings keep them.
struct OptionsValues {
    int32_t reportRemindType = 0;
    int32_t saveTimeType = 0;
    bool flushEachWrite = false;
    bool remindOnLaunch = false;
    bool remindOnMonday = false;
    int32_t weekTargetHours = kDefaultWeekTargetHours;

    // With the store (OptionsSettings.cpp): the dialog itself never sees the settings.
    static OptionsValues FromSettings(const Settings& settings);
    void ApplyTo(Settings& settings) const;
    bool operator==(const OptionsValues&) const = default;
};

// The state of the controls: the position of the chosen button in each radio
// group (-1 when none is on) and the three check boxes.
struct OptionsControls {
    int remindButton = -1;
    int saveButton = -1;
    bool remindOnLaunch = false;
    bool remindOnMonday = false;
    bool flushEachWrite = false;
    bool operator==(const OptionsControls&) const = default;
};

// What OK found: messageId 0 when the dialog may close, else the message
// (filled in) and the control to correct.
struct OptionsCheck {
    int messageId = 0;
    std::string message;
    int focusControlId = 0;
    bool IsValid() const { return messageId == 0; }
};

struct OptionsEnables {
    bool remindOnLaunch = false;
    bool remindOnMonday = false;
    bool operator==(const OptionsEnables&) const = default;
};

class OptionsRules {
public:
    // The radio buttons of each group in position order.
    static constexpr std::array<int, 4> kRemindButtonIds{
        kIdcOptionsNoReminder, kIdcOptionsRemindDaily, kIdcOptionsRemindHourly, kIdcOptionsRemindHalfHourly};
    static constexpr std::array<int, 3> kSaveButtonIds{
        kIdcOptionsSaveEveryMinute, kIdcOptionsSaveEvery10Minutes, kIdcOptionsSaveEveryHour};

    explicit OptionsRules(const OptionsValues& values);

    OptionsControls Controls() const;
    OptionsEnables Enables() const;
    std::vector<ControlTooltip> Tooltips() const;
    const OptionsValues& Values() const { return m_values; }

    // The target field's text: the value as a number at opening, then as typed.
    const std::string& WeekTargetText() const { return m_weekTargetText; }
    // Typed in the target field; a valid number is taken into the values at once.
    void OnWeekTargetEdited(const std::string& text);
    // A whole number of hours from kMinWeekTargetHours to kMaxWeekTargetHours,
    // digits only, spaces around allowed; nullopt for anything else.
    static std::optional<int32_t> ParseWeekTargetHours(const std::string& text);

    // A radio button or check box was clicked.
    void OnControlsChanged(const OptionsControls& controls);
    // OK with the target as last typed. A target that is no valid number is
    // refused with kMsgWeekTargetInvalid naming the field, and nothing is
    // handed back: the dialog stays open.
    OptionsCheck OnOk(const OptionsControls& controls);
    OptionsCheck OnOk(const OptionsControls& controls, const std::string& typedWeekTarget);
    void OnCancel() { m_result.reset(); }

    // Set only by OK.
    const std::optional<OptionsValues>& Result() const { return m_result; }

private:
    OptionsValues m_values;
    std::string m_weekTargetText;
    std::optional<OptionsValues> m_result;
};
