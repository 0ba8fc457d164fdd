#pragma once
// Numbers shared by the resource tables and the code that uses them: menus,
// dialog templates, commands and the controls found by id in each dialog.

// Icons.
constexpr int kIdrMainIcon = 128;
constexpr int kIdiSmallIcon = 130;

// Menus.
constexpr int kIdrTrayMenu = 129;
constexpr int kIdrWorkListMenu = 138;

// Commands of the tray menu and the main window.
constexpr int kIdmMainWindow = 32771;
constexpr int kIdmReport = 32772;
constexpr int kIdmExit = 32773;
constexpr int kIdmOptions = 33005;
constexpr int kIdmFirstTask = 32800; // + index of the catalogue task
constexpr int kIdmSelectAsCurrent = 33003;
constexpr int kIdmSplitEntry = 33004;

// Dialog templates.
constexpr int kIddAbout = 100;
constexpr int kIddMain = 101;
constexpr int kIddEditTask = 131;
constexpr int kIddTaskList = 133;
constexpr int kIddAdvTask = 135;
constexpr int kIddNewTask = 136;
constexpr int kIddReport = 137;
constexpr int kIddOptions = 139;

// Standard buttons.
constexpr int kIdOk = 1;
constexpr int kIdCancel = 2;
