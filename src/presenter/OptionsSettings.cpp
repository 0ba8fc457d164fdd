/*
 * Copies the option values field by field between the settings and the dialog's own struct, with
 * no range check either way. A new option needs a line in both functions, or its edits never reach
 * the settings.
 */
#include "presenter/OptionsRules.h"
#include "store/Settings.h"

OptionsValues OptionsValues::FromSettings(const Settings& settings) {
    OptionsValues values;
    values.reportRemindType = settings.reportRemindType;
    values.saveTimeType = settings.saveTimeType;
    values.flushEachWrite = settings.flushEachWrite;
    values.remindOnLaunch = settings.remindOnLaunch;
    values.remindOnMonday = settings.remindOnMonday;
    values.weekTargetHours = settings.weekTargetHours;
    return values;
}

void OptionsValues::ApplyTo(Settings& settings) const {
    settings.reportRemindType = reportRemindType;
    settings.saveTimeType = saveTimeType;
    settings.flushEachWrite = flushEachWrite;
    settings.remindOnLaunch = remindOnLaunch;
    settings.remindOnMonday = remindOnMonday;
    settings.weekTargetHours = weekTargetHours;
}
