#pragma once
// The rules of the options dialog without widgets: the five option values
// exchanged with two radio groups and three check boxes, the enable rule of
// the reminder check boxes, OK and Cancel.

#include "i18n/ControlIds.h"
#include "presenter/ControlTooltip.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

struct Settings;

// The five values the dialog edits, as the settings keep them.
struct OptionsValues {
    int32_t reportRemindType = 0;
    int32_t saveTimeType = 0;
    bool flushEachWrite = false;
    bool remindOnLaunch = false;
    bool remindOnMonday = false;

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

    explicit OptionsRules(const OptionsValues& values) : m_values(values) {}

    OptionsControls Controls() const;
    OptionsEnables Enables() const;
    std::vector<ControlTooltip> Tooltips() const;
    const OptionsValues& Values() const { return m_values; }

    // A radio button or check box was clicked.
    void OnControlsChanged(const OptionsControls& controls);
    void OnOk(const OptionsControls& controls);
    void OnCancel() { m_result.reset(); }

    // Set only by OK.
    const std::optional<OptionsValues>& Result() const { return m_result; }

private:
    OptionsValues m_values;
    std::optional<OptionsValues> m_result;
};
