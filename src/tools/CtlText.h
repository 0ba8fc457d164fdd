#pragma once
// dayledger-ctl, the command-line client of the running program: the texts it
// shows. They come from the numbered tables in the language the program would
// choose, and that choice (a look into the store, the English module) is made
// only once a text is really needed: `status --json` touches neither.

#include "model/Clock.h"

#include <string>
#include <vector>

// Installs the program's language unless a message source is installed already
// (tests install theirs): the English module if it loads, then the stored
// choice with the user's locale as its default. The store is opened read-only.
void UseProgramLanguage();

// Message `id` of the program's language (choosing it first if need be),
// with each "%s" of it replaced by the next of `args`.
std::string CtlMessage(int id, const std::vector<std::string>& args = {});

// "1:05": hours (not wrapped at a day) and minutes; negative durations as 0:00.
std::string HoursMinutes(Duration duration);
