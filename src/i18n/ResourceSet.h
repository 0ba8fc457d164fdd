#pragma once
// The plain-C shape of one language's resources: numbered messages, menus and
// the texts of the dialogs. The Russian set is compiled into the program; the English
// set lives in libDayledgerEng.so, which exports DayledgerEngResources() and
// nothing else. Only POD data crosses the library boundary.

#ifdef __cplusplus
extern "C" {
#endif

typedef struct DlMessage {
    int id;
    const char* text; // UTF-8, C escapes already resolved
} DlMessage;

typedef struct DlMenuItem {
    int command;      // 0 for a separator
    const char* text; // NULL for a separator
} DlMenuItem;

typedef struct DlMenu {
    int id;
    const char* title; // the popup's own title
    const DlMenuItem* items;
    int itemCount;
} DlMenu;

typedef struct DlText {
    int id;           // the control's number
    const char* text; // UTF-8; "&" marks a mnemonic where the control has one
} DlText;

// A dialog's caption and the texts of its controls that carry one; the
// dialog lays its controls out itself.
typedef struct DlDialog {
    int id;
    const char* caption;
    const DlText* texts;
    int textCount;
} DlDialog;

typedef struct DlResourceSet {
    int abiVersion;       // DL_RESOURCE_ABI_VERSION
    const char* language; // "en" or "ru"
    const DlMessage* messages;
    int messageCount;
    const DlMenu* menus;
    int menuCount;
    const DlDialog* dialogs;
    int dialogCount;
} DlResourceSet;

#define DL_RESOURCE_ABI_VERSION 2
#define DL_ENGLISH_MODULE_FILE "libDayledgerEng.so"
#define DL_ENGLISH_MODULE_SYMBOL "DayledgerEngResources"

typedef const DlResourceSet* (*DlResourceSetFunction)(void);

#ifdef __cplusplus
}
#endif
