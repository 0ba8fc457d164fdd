#pragma once
// The commands on the work list's entries: its context menu, split, remove,
// and the copy of the shown day to the clipboard.

#include "presenter/DayView.h"

// A menu the work list's context menu may show.
struct ContextMenuItems {
    bool show = false;
    bool split = false; // "Split into two parts" is offered
};

class WorkListCommands {
public:
    WorkListCommands(StateContext& context, DayView& dayView) : m_context(context), m_dayView(dayView) {}

    ContextMenuItems OnContextMenu();
    void OnSplit();
    void OnRemove();
    void OnCopy();

private:
    // Entries of the shown day may be changed: today, or any day when allowed.
    bool MayEditShownDay() const;

    StateContext& m_context;
    DayView& m_dayView;
};
