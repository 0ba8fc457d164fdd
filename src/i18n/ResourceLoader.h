#pragma once
// The pieces under Resources.h, kept apart so they can be tried on their own:
// opening and checking a resource module, and looking a number up in the
// selected set with the built-in set behind it.

#include "i18n/ResourceSet.h"

#include <string>
#include <vector>

// Where the English module is looked for, in order: beside the running
// program (its folder from /proc/self/exe), then the bare file name for the
// default library search.
std::vector<std::string> EnglishModuleCandidates();

// Opens one module file (a path, or a bare name for the default search),
// binds its export by name and checks the set it returns. On any failure the
// library is closed again and nullptr returned.
const DlResourceSet* OpenResourceModule(const std::string& file);

// The first candidate that opens and checks out; nullptr when none does.
const DlResourceSet* LoadResourceModule(const std::vector<std::string>& candidates);

// A set that a module hands us is foreign data: true when its shape is one we
// can walk without reading out of bounds.
bool IsUsableResourceSet(const DlResourceSet* set);

// Lookups in one set (nullptr-safe)...
const DlMessage* FindMessageIn(const DlResourceSet* set, int id);
const DlMenu* FindMenuIn(const DlResourceSet* set, int id);
const DlDialog* FindDialogIn(const DlResourceSet* set, int id);

// ...and in `preferred` first (nullptr when the built-in set serves alone),
// then in `builtIn`.
const DlMessage* LookupMessage(const DlResourceSet* preferred, const DlResourceSet& builtIn, int id);
const DlMenu* LookupMenu(const DlResourceSet* preferred, const DlResourceSet& builtIn, int id);
const DlDialog* LookupDialog(const DlResourceSet* preferred, const DlResourceSet& builtIn, int id);
