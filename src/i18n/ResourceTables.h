#pragma once
// The two compiled-in tables. The Russian one is part of the program; the
// English one is only ever built into libDayledgerEng.so, whose single export
// hands it out.

#include "i18n/ResourceSet.h"

const DlResourceSet& RussianResourceSet();
const DlResourceSet& EnglishResourceSet();
