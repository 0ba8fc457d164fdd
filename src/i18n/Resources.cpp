/*
 * Keeps the process-wide language choice and answers text queries through it. Each query turns the
 * two globals into a preferred set, or null for the built-in set alone, and passes it to the
 * loader's lookups. LoadEnglishModule() has to succeed before SelectEnglish(true) can take effect.
 */
#include "i18n/Resources.h"

#include "i18n/ResourceLoader.h"
#include "i18n/ResourceTables.h"

#include <string>

namespace {

const DlResourceSet* g_english = nullptr; // stays loaded for the whole run
// True only while g_english is set: SelectEnglish() is its one writer, and g_english never returns
// to null once loaded.
bool g_englishSelected = false;

const DlResourceSet* ActiveEnglish() {
    return g_englishSelected ? g_english : nullptr;
}

class ActiveResourceMessageSource : public IMessageSource {
public:
    std::string Message(int id) const override { return GetMessageText(id); }
    bool IsEnglish() const override { return IsEnglishSelected(); }
};

} // namespace

bool LoadEnglishModule() {
    // A failed load leaves the pointer null, so the next call tries the candidates again.
    if (g_english == nullptr) {
        g_english = LoadResourceModule(EnglishModuleCandidates());
    }
    return g_english != nullptr;
}

bool IsEnglishModuleLoaded() {
    return g_english != nullptr;
}

void SelectEnglish(bool english) {
    // A request made before loading is stored as false, not remembered; it must be repeated after
    // the load.
    g_englishSelected = english && g_english != nullptr;
}

bool IsEnglishSelected() {
    return g_englishSelected;
}

const DlResourceSet& BuiltInResources() {
    return RussianResourceSet();
}

const DlResourceSet* EnglishResources() {
    return g_english;
}

std::string GetMessageText(int id) {
    const DlMessage* message = LookupMessage(ActiveEnglish(), BuiltInResources(), id);
    return message != nullptr && message->text != nullptr ? std::string(message->text) : std::string();
}

const DlMenu* FindMenu(int id) {
    return LookupMenu(ActiveEnglish(), BuiltInResources(), id);
}

const DlDialog* FindDialog(int id) {
    return LookupDialog(ActiveEnglish(), BuiltInResources(), id);
}

std::string GetDialogCaption(int dialogId) {
    const DlDialog* dialog = FindDialog(dialogId);
    return dialog != nullptr && dialog->caption != nullptr ? std::string(dialog->caption) : std::string();
}

std::string GetDialogText(int dialogId, int controlId) {
    const DlDialog* dialog = FindDialog(dialogId);
    if (dialog == nullptr) {
        return {};
    }
    for (int i = 0; i < dialog->textCount; ++i) {
        const DlText& text = dialog->texts[i];
        // A matching entry with a null text does not end the scan, so a later duplicate can still
        // supply one.
        if (text.id == controlId && text.text != nullptr) {
            return text.text;
        }
    }
    return {};
}

const IMessageSource& ActiveMessageSource() {
    // Holds no state of its own, so a reference kept by a caller follows later SelectEnglish()
    // calls.
    static const ActiveResourceMessageSource source;
    return source;
}
