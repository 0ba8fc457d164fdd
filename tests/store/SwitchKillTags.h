#pragma once
// What the task-switching child of the kill test writes and the test checks:
// every entry of a day and every stored user task carries its index and the
// length of its list in its identifier, so a list cut short shows in any of
// its members.

#include "model/Model.h"

#include <string>

// The child's first day; it works 08:00 to 18:00 and goes on day by day.
inline TimeValue SwitchFirstMorning() {
    return MakeTimeValue(2010, 4, 12, 8, 0);
}

// The first user tasks, always in the catalogue: the child switches to them
// and the predefined tasks only, so the current task is never one a smaller
// catalogue has dropped.
constexpr size_t kSwitchableUserTasks = 3;

inline std::string ListTag(size_t index, size_t count) {
    return std::to_string(index) + "/" + std::to_string(count);
}

inline void TagEntries(WorkLog& log) {
    for (size_t k = 0; k < log.size(); ++k) {
        log[k].m_id = ListTag(k, log.size());
    }
}
