#pragma once
// The work-time model: time values and their texts, the task record and
// catalogue, the day work log with its operations, totals and CSV texts.
// Standard library only; message texts come through MessageSource.h.

#include "Clock.h"
#include "MessageSource.h"
#include "Task.h"
#include "TaskList.h"
#include "TextCodec.h"
#include "TimeText.h"
#include "Totals.h"
#include "WorkLog.h"
