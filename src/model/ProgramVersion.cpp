/*
 * Returns the version string compiled in, or "1.0" when the build defines none.
 */
#include "model/ProgramVersion.h"

#ifndef DAYLEDGER_VERSION
#define DAYLEDGER_VERSION "1.0"
#endif

std::string GetFileVersionText() {
    return DAYLEDGER_VERSION;
}
