#pragma once
// The program's version as the build states it, for the about box and
// anything else that names the running version.

#include <string>

// "1.0.0": the project version compiled in.
std::string GetFileVersionText();
