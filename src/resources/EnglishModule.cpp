// The one symbol libDayledgerEng.so exports; everything else is hidden.
#include "ResourceTables.h"

extern "C" __attribute__((visibility("default"))) const DlResourceSet* DayledgerEngResources(void) {
    return &EnglishResourceSet();
}
