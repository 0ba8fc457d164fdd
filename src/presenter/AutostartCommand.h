#pragma once
// "Start with the desktop session" of the main window's menu: the entry in
// the autostart folder is written or removed, and the menu's check mark is
// read back from it. A first start ever turns it on; a failure is told.

#include "presenter/AutostartEntry.h"
#include "presenter/MessageBoxes.h"

class AutostartCommand {
public:
    AutostartCommand(AutostartEntry entry, IMessageBoxes& boxes)
        : m_entry(std::move(entry)), m_boxes(boxes) {}

    // The check mark of the menu item.
    bool IsOn() const { return m_entry.IsOn(); }
    // The run has started; `firstStart`: there was no store before it.
    void OnProgramStart(bool firstStart);
    // The menu item was chosen: the entry is written (`on`) or removed.
    void OnMenuItem(bool on);

    const AutostartEntry& Entry() const { return m_entry; }

private:
    void Set(bool on);

    AutostartEntry m_entry;
    IMessageBoxes& m_boxes;
};

// Message kMsgAutostartFailed for `path` and the system error `error`.
std::string AutostartFailureText(const std::string& path, int error);
