/*
 * Typed lookups that hand the tests the main window's widgets and actions. Most of them go through
 * Named, which makes sure the controls exist and then searches the window's children by object
 * name and type. Tray and HasControls search without building anything, so a test can use them on
 * a window that still has no controls and leave it so.
 */
#pragma once
// The main window's controls as the tests find them: by their object names.
// Asking for a control builds the controls, as the first showing would.

#include "gui/MainWindow.h"
#include "gui/TrayIcon.h"
#include "i18n/ControlIds.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

// Gives null when no child has both this name and the type T, so a renamed control shows up as a
// null pointer in the tests.
template <class T> T* Named(MainWindow& window, const char* name) {
    window.EnsureControls();
    return window.findChild<T*>(QString::fromLatin1(name));
}

inline QComboBox* DaySelector(MainWindow& window) {
    return Named<QComboBox>(window, "daySelector");
}
inline QDateEdit* DatePicker(MainWindow& window) {
    return Named<QDateEdit>(window, "dayPicker");
}
inline QLineEdit* TotalsLine(MainWindow& window) {
    return Named<QLineEdit>(window, "totals");
}
inline QComboBox* TaskCombo(MainWindow& window) {
    return Named<QComboBox>(window, "taskCombo");
}
inline QTreeWidget* WorkList(MainWindow& window) {
    return Named<QTreeWidget>(window, "workList");
}
// Translates a control id into the object name Named needs; a new button has to be added to this
// chain before the tests can reach it by id.
inline QPushButton* Button(MainWindow& window, int id) {
    const char* name = id == kIdcMainSelect   ? "selectButton"
                       : id == kIdcMainTasks  ? "tasksButton"
                       : id == kIdcMainEdit   ? "editButton"
                       : id == kIdcMainRemove ? "removeButton"
                       : id == kIdcMainCopy   ? "copyButton"
                       : id == kIdOk          ? "closeButton"
                                              : "";
    return Named<QPushButton>(window, name);
}
inline QAction* LanguageAction(MainWindow& window, bool english) {
    return Named<QAction>(window, english ? "englishAction" : "russianAction");
}
inline QAction* AutostartAction(MainWindow& window) {
    return Named<QAction>(window, "autostartAction");
}
// The tray icon comes with the window's start, controls or not.
inline TrayIcon* Tray(const MainWindow& window) {
    // Found by name as a plain QObject, then narrowed by dynamic_cast, so a missing child and one
    // of another type both give null.
    return dynamic_cast<TrayIcon*>(window.findChild<QObject*>(QStringLiteral("trayIcon")));
}
// Must not go through WorkList, which would build the very controls it asks about.
inline bool HasControls(const MainWindow& window) {
    return window.findChild<QTreeWidget*>(QStringLiteral("workList")) != nullptr;
}
