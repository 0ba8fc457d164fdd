#pragma once
// Numbered messages, menus and dialog texts of the active language.
// The Russian set is built in; the English set comes from libDayledgerEng.so.
// One switch at start decides, for the whole run, which set serves lookups;
// a number the English set lacks falls back to the built-in one.

#include "i18n/ResourceSet.h"
#include "model/MessageSource.h"

#include <string>

// Finds and loads libDayledgerEng.so: the program's own folder first (from
// /proc/self/exe), then the default library search. True when a valid module
// is loaded (loading twice is harmless).
bool LoadEnglishModule();
bool IsEnglishModuleLoaded();

// Chooses the set for the run. English is only taken when the module is loaded.
void SelectEnglish(bool english);
bool IsEnglishSelected();

const DlResourceSet& BuiltInResources();
const DlResourceSet* EnglishResources(); // nullptr when the module is not loaded

// Lookups in the active set, falling back to the built-in set.
std::string GetMessageText(int id); // empty when no set has it
const DlMenu* FindMenu(int id);
const DlDialog* FindDialog(int id);
// A dialog's caption and the text of one of its controls, in the active
// language; empty when the dialog or the control carries none. A control the
// active set's dialog lacks has no text, even when the other set has one.
std::string GetDialogCaption(int dialogId);
std::string GetDialogText(int dialogId, int controlId);

// The IMessageSource over the active set, to install with SetMessageSource().
const IMessageSource& ActiveMessageSource();
