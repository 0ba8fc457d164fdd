/*
 * Holds a working copy of the option values while the dialog is open and translates between them
 * and the control states. Edits go into m_values and m_weekTargetText as they happen. Only a
 * successful OK copies the values to m_result, which is what the caller gets, so edits before a
 * cancel have no effect outside this object.
 */
#include "presenter/OptionsRules.h"

#include "model/MessageIds.h"
#include "model/MessageSource.h"
#include "store/Settings.h"

namespace {

constexpr int kNoButton = -1;

// A value that is no position of its group leaves every button off.
int ButtonOf(int32_t value, size_t buttons) {
    // With four buttons, 0 to 3 map to themselves, while 4 or -2 gives -1. The sign is tested
    // first because a negative number cast to size_t would become huge.
    return value >= 0 && static_cast<size_t>(value) < buttons ? static_cast<int>(value) : kNoButton;
}

// With no button on the value stays as it came in.
int32_t ValueOf(int button, size_t buttons, int32_t value) {
    // Counterpart of ButtonOf: a stored 7 shows no button, comes back as -1 and stays 7 until the
    // user picks one.
    return button >= 0 && static_cast<size_t>(button) < buttons ? button : value;
}

} // namespace

OptionsRules::OptionsRules(const OptionsValues& values)
    : m_values(values), m_weekTargetText(std::to_string(values.weekTargetHours)) {}

std::optional<int32_t> OptionsRules::ParseWeekTargetHours(const std::string& text) {
    const size_t begin = text.find_first_not_of(' ');
    if (begin == std::string::npos) {
        return std::nullopt;
    }
    // One past the last character that is no space. The search cannot fail here, since the one
    // above found such a character.
    const size_t end = text.find_last_not_of(' ') + 1;
    int32_t hours = 0;
    for (size_t i = begin; i < end; ++i) {
        const char c = text[i];
        // Signs, decimal points and inner spaces end here too: " 40 " gives 40, but "4 0" and "-5"
        // are refused.
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        // Stopped before it could overflow: anything this large is refused anyway.
        hours = hours * 10 + (c - '0');
        if (hours > kMaxWeekTargetHours) {
            return std::nullopt;
        }
    }
    return hours;
}

void OptionsRules::OnWeekTargetEdited(const std::string& text) {
    // The text is kept even when it is no valid number, so OK judges what the field shows. After
    // "40" and then "40x" the text is "40x" while the value stays 40.
    m_weekTargetText = text;
    if (const std::optional<int32_t> hours = ParseWeekTargetHours(text)) {
        m_values.weekTargetHours = *hours;
    }
}

OptionsControls OptionsRules::Controls() const {
    OptionsControls controls;
    controls.remindButton = ButtonOf(m_values.reportRemindType, kRemindButtonIds.size());
    controls.saveButton = ButtonOf(m_values.saveTimeType, kSaveButtonIds.size());
    controls.remindOnLaunch = m_values.remindOnLaunch;
    controls.remindOnMonday = m_values.remindOnMonday;
    controls.flushEachWrite = m_values.flushEachWrite;
    return controls;
}

// "Don't remind at all" greys the reminder's own options out; their state is kept.
OptionsEnables OptionsRules::Enables() const {
    const bool reminds = m_values.reportRemindType > 0;
    return OptionsEnables{reminds, reminds};
}

std::vector<ControlTooltip> OptionsRules::Tooltips() const {
    std::vector<ControlTooltip> tips;
    for (int id : kRemindButtonIds) {
        tips.push_back({id, kMsgTipRemindType});
    }
    tips.push_back({kIdcOptionsRemindOnLaunch, kMsgTipRemindOnLaunch});
    for (int id : kSaveButtonIds) {
        tips.push_back({id, kMsgTipSaveTime});
    }
    tips.push_back({kIdcOptionsFlush, kMsgTipFlush});
    tips.push_back({kIdcOptionsRemindOnMonday, kMsgTipRemindOnMonday});
    tips.push_back({kIdcOptionsWeekTarget, kMsgTipWeekTarget});
    tips.push_back({kIdOk, kMsgTipAccept});
    tips.push_back({kIdCancel, kMsgTipClose});
    return tips;
}

void OptionsRules::OnControlsChanged(const OptionsControls& controls) {
    m_values.reportRemindType =
        ValueOf(controls.remindButton, kRemindButtonIds.size(), m_values.reportRemindType);
    m_values.saveTimeType = ValueOf(controls.saveButton, kSaveButtonIds.size(), m_values.saveTimeType);
    m_values.remindOnLaunch = controls.remindOnLaunch;
    m_values.remindOnMonday = controls.remindOnMonday;
    m_values.flushEachWrite = controls.flushEachWrite;
}

OptionsCheck OptionsRules::OnOk(const OptionsControls& controls) {
    return OnOk(controls, m_weekTargetText);
}

OptionsCheck OptionsRules::OnOk(const OptionsControls& controls, const std::string& typedWeekTarget) {
    OnControlsChanged(controls);
    OnWeekTargetEdited(typedWeekTarget);
    if (!ParseWeekTargetHours(typedWeekTarget)) {
        // Drops the result of an earlier OK. The edits themselves stay in m_values, so the user
        // only has to correct the target.
        m_result.reset();
        return OptionsCheck{
            kMsgWeekTargetInvalid,
            FormatText(LoadMessage(kMsgWeekTargetInvalid).c_str(), kMinWeekTargetHours, kMaxWeekTargetHours),
            kIdcOptionsWeekTarget};
    }
    m_result = m_values;
    return {};
}
