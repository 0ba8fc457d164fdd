#pragma once
// The interface language of a run, made the one every lookup uses: for the
// program's start, its --help and the command-line client alike.

// The English module is loaded if it can be; then ChooseRussianInterface with
// the user's locale (store/Settings.h) decides. True for Russian.
bool SelectProgramLanguage();
