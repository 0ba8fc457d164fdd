#pragma once
// The plain-C shape of one language's resources: numbered messages, menus and
// dialog templates. The Russian set is compiled into the program; the English
// set lives in libDayledgerEng.so, which exports DayledgerEngResources() and
// nothing else. Only POD data crosses the library boundary.

#ifdef __cplusplus
extern "C" {
#endif

enum DlControlKind {
    DL_LABEL = 1,
    DL_BUTTON,
    DL_DEFAULT_BUTTON,
    DL_CHECK_BOX,
    DL_RADIO_BUTTON,
    DL_GROUP_BOX,
    DL_EDIT,
    DL_COMBO_BOX,
    DL_LIST_BOX,
    DL_LIST_VIEW,
    DL_DATE_TIME_PICKER,
    DL_ICON
};

// Style bits of a control (meaning depends on the kind).
enum DlControlStyle {
    DL_STYLE_NONE = 0,
    DL_STYLE_MULTILINE = 1 << 0,     // edit: several lines, Enter makes a new line
    DL_STYLE_READONLY = 1 << 1,      // edit: shown, not editable
    DL_STYLE_DROPDOWN_LIST = 1 << 2, // combo: pick only, no typing
    DL_STYLE_TIME_FORMAT = 1 << 3,   // date-time picker: time, not date
    DL_STYLE_MULTI_SELECT = 1 << 4,  // list view / list box: several rows selectable
    DL_STYLE_VSCROLL = 1 << 5,       // edit / list: vertical scroll bar
    DL_STYLE_GROUP_START = 1 << 6,   // first radio button of a group
    DL_STYLE_DISABLED = 1 << 7,      // created disabled
    DL_STYLE_UPDOWN = 1 << 8         // date-time picker: spin buttons instead of a calendar
};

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

typedef struct DlControl {
    int id;           // -1 for a static control without a number
    int kind;         // DlControlKind
    const char* text; // "" when the control carries none; an icon's number ("128") for DL_ICON
    int x, y, cx, cy; // dialog units; a combo box's cy is its closed height
    int style;        // DlControlStyle bits
} DlControl;

typedef struct DlDialog {
    int id;
    const char* caption;
    int cx, cy; // dialog units
    const DlControl* controls;
    int controlCount;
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

#define DL_RESOURCE_ABI_VERSION 1
#define DL_ENGLISH_MODULE_FILE "libDayledgerEng.so"
#define DL_ENGLISH_MODULE_SYMBOL "DayledgerEngResources"

typedef const DlResourceSet* (*DlResourceSetFunction)(void);

#ifdef __cplusplus
}
#endif
