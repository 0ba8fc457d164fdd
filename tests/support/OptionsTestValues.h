#pragma once
// The six option values in one call, for the options dialog's tests.

#include "presenter/OptionsRules.h"
#include "store/Settings.h"

inline OptionsValues Values(int32_t remindType, int32_t saveType, bool flush = true, bool onLaunch = false,
                            bool onMonday = true, int32_t weekTargetHours = kDefaultWeekTargetHours) {
    OptionsValues values;
    values.reportRemindType = remindType;
    values.saveTimeType = saveType;
    values.flushEachWrite = flush;
    values.remindOnLaunch = onLaunch;
    values.remindOnMonday = onMonday;
    values.weekTargetHours = weekTargetHours;
    return values;
}
