#pragma once
// The titles of a task list in order: the shape most list assertions compare.

#include "model/TaskList.h"

#include <string>
#include <vector>

inline std::vector<std::string> Titles(const TaskList& list) {
    std::vector<std::string> titles;
    titles.reserve(list.size());
    for (const Task& task : list) {
        titles.push_back(task.m_title);
    }
    return titles;
}
