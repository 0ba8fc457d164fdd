#pragma once
// Shows a task list's items and selection in a list box or drop-down list.
// The items are replaced only when their texts changed, so a list is not
// rebuilt under the user's click; the dialog's own writing emits no signal.

#include "model/TaskList.h"

class QComboBox;
class QListWidget;

void ShowItems(QListWidget& list, const TaskListItems& items);
void ShowItems(QComboBox& list, const TaskListItems& items);
