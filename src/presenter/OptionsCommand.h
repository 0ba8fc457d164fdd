#pragma once
// "Program Options..." of the tray menu, also the "No" of the report
// reminder: the six option values in the options dialog. Accepted values
// take effect at once and are written at once, so a crash cannot lose them.

#include "presenter/StateContext.h"

class OptionsCommand {
public:
    explicit OptionsCommand(StateContext& context) : m_context(context) {}

    void OnOptions();

private:
    StateContext& m_context;
};
