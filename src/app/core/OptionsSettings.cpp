/*
 * Copies the five option values out of the settings and back again; the two lists must name the
 * same fields.
 */
#include "OptionsRules.h"
#include "Settings.h"

OptionsValues OptionsValues::FromSettings(const Settings& settings) {
    OptionsValues values;
    values.reportRemindType = settings.reportRemindType;
    values.saveTimeType = settings.saveTimeType;
    values.flushReg = settings.flushReg;
    values.remindOnLaunch = settings.remindOnLaunch;
    values.remindOnMonday = settings.remindOnMonday;
    return values;
}

// Writes just these five fields, so the rest of `settings` keeps its values.
void OptionsValues::ApplyTo(Settings& settings) const {
    settings.reportRemindType = reportRemindType;
    settings.saveTimeType = saveTimeType;
    settings.flushReg = flushReg;
    settings.remindOnLaunch = remindOnLaunch;
    settings.remindOnMonday = remindOnMonday;
}
