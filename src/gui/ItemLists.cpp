/*
 * Brings a list box or a drop-down list into line with a task list's items. Both overloads silence
 * the list, compare the texts it shows with the wanted ones, refill it if they differ, and set the
 * selection last, because clearing a list drops it.
 */
#include "gui/ItemLists.h"

#include <QComboBox>
#include <QListWidget>
#include <QSignalBlocker>

namespace {

QStringList Texts(const TaskListItems& items) {
    QStringList texts;
    texts.reserve(static_cast<qsizetype>(items.texts.size()));
    for (const std::string& text : items.texts) {
        texts << QString::fromStdString(text);
    }
    return texts;
}

} // namespace

void ShowItems(QListWidget& list, const TaskListItems& items) {
    const QSignalBlocker blocker(&list);
    const QStringList texts = Texts(items);
    QStringList shown;
    for (int i = 0; i < list.count(); ++i) {
        shown << list.item(i)->text();
    }
    if (shown != texts) {
        list.clear();
        list.addItems(texts);
    }
    // Setting the row again would also reset the selection and scroll to it.
    if (list.currentRow() != items.selected) {
        list.setCurrentRow(items.selected);
    }
}

void ShowItems(QComboBox& list, const TaskListItems& items) {
    const QSignalBlocker blocker(&list);
    const QStringList texts = Texts(items);
    QStringList shown;
    for (int i = 0; i < list.count(); ++i) {
        shown << list.itemText(i);
    }
    if (shown != texts) {
        list.clear();
        list.addItems(texts);
    }
    list.setCurrentIndex(items.selected);
}
