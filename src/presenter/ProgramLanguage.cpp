/*
 * Chooses the interface language from the English module's load result and the locale.
 */
#include "presenter/ProgramLanguage.h"

#include "i18n/Resources.h"
#include "store/Settings.h"

bool SelectProgramLanguage() {
    const bool russian = ChooseRussianInterface(LoadEnglishModule(), IsRussianLocale());
    SelectEnglish(!russian);
    return russian;
}
