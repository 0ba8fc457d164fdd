#pragma once
// Every window of the program built in the active language with the texts a
// working day gives it: the main window on a seeded store, each dialog on a
// request like the ones the program makes. Shared by the test that looks for
// clipped texts and by the screenshot tool.

#include "support/FakeMessageBoxes.h"
#include "support/TestSupport.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

struct SampleWindow {
    std::string name;
    std::function<std::unique_ptr<QWidget>()> build;
};

// Holds what the windows need while they live: a store of their own, the
// clock at Friday 12 March 2010, 13:30, and boxes that answer nothing.
class SampleWindows {
public:
    SampleWindows();
    ~SampleWindows();
    SampleWindows(const SampleWindows&) = delete;
    SampleWindows& operator=(const SampleWindows&) = delete;

    // Build one at a time: the main window uses the store.
    const std::vector<SampleWindow>& Windows() const { return m_windows; }

private:
    TempDir m_dir;
    std::unique_ptr<class ScopedFakeClock> m_clock;
    FakeMessageBoxes m_boxes;
    std::vector<SampleWindow> m_windows;
};
