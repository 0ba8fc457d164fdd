// The one symbol libDayledgerEng.so exports; everything else is hidden.
#include "i18n/ResourceTables.h"

extern "C" __attribute__((visibility("default"))) const DlResourceSet* DayledgerEngResources(void) {
    return &EnglishResourceSet();
}
