#pragma once
// The work-time model: time values and their texts, the task record and
// catalogue, the day work log with its operations, totals and CSV texts.
// Standard library only; message texts come through MessageSource.h.

#include "model/Clock.h"
#include "model/MessageSource.h"
#include "model/Task.h"
#include "model/TaskList.h"
#include "model/TextCodec.h"
#include "model/TimeText.h"
#include "model/Totals.h"
#include "model/WorkLog.h"
