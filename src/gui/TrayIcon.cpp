/*
 * Keeps an icon in the system tray and turns clicks on it into command numbers for a callback.
 * Create builds the icon and tries to show it; while that has not worked, CheckRegistration tries
 * again at each call. Update only stores the task titles and check marks, and a right click builds
 * a new menu from them and the menu resource. A left click opens no menu and sends the command of
 * the resource's first item. Both clicks are dropped while the busy query answers true, and
 * otherwise bring the owner forward before any command is sent.
 */
#include "gui/TrayIcon.h"

#include "i18n/Resources.h"

#include <QAction>
#include <QCursor>
#include <QMenu>
#include <QSystemTrayIcon>

namespace {

QString MenuText(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// A task title is shown as written: "&" is not a mnemonic there.
QString TaskItemText(const std::string& title) {
    // Qt shows a doubled ampersand as a single one, so "A & B" is passed on as "A && B".
    return MenuText(title).replace(QLatin1Char('&'), QStringLiteral("&&"));
}

} // namespace

TrayIcon::TrayIcon(QObject* parent) : QObject(parent) {}

TrayIcon::~TrayIcon() {
    Remove();
}

bool TrayIcon::Create(const QString& tip, const QIcon& icon, int menuId) {
    m_menuId = menuId;
    m_icon = std::make_unique<QSystemTrayIcon>(icon);
    m_icon->setToolTip(tip);
    connect(m_icon.get(), &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                if (reason == QSystemTrayIcon::Trigger) {
                    OnLeftClick();
                } else if (reason == QSystemTrayIcon::Context) {
                    OnRightClick();
                }
            });
    return AddAgain();
}

bool TrayIcon::AddAgain() {
    if (!m_icon) {
        return false;
    }
    // The icon object is kept when no tray is there, so a later call can still show it.
    if (!QSystemTrayIcon::isSystemTrayAvailable()) {
        m_added = false;
        return false;
    }
    // Hiding first makes Qt register the icon anew with the current tray host.
    m_icon->hide();
    m_icon->show();
    m_added = m_icon->isVisible();
    return m_added;
}

bool TrayIcon::CheckRegistration() {
    // Once the icon is in a tray, Qt itself follows that host going away and a
    // new one coming; asking every tick would cost a lookup each second.
    if (!m_added) {
        AddAgain();
    }
    return m_added;
}

// Hides the icon but keeps the object, so AddAgain or CheckRegistration called after this would
// show it again.
void TrayIcon::Remove() {
    m_menu.reset();
    if (m_added && m_icon) {
        m_icon->hide();
    }
    m_added = false;
}

void TrayIcon::Update(std::vector<std::string> taskTitles, std::set<int> checkedTasks) {
    m_state.taskTitles = std::move(taskTitles);
    m_state.checkedTasks = std::move(checkedTasks);
}

bool TrayIcon::OnLeftClick() {
    if (IsBusy()) {
        return false;
    }
    // The default item is the menu's first one ("Main window...").
    const DlMenu* menu = FindMenu(m_menuId);
    // A first entry with command 0 is a separator, which leaves the click nothing to send.
    if (menu == nullptr || menu->itemCount == 0 || menu->items[0].command == 0) {
        return false;
    }
    BringOwnerForward();
    OnTriggered(menu->items[0].command);
    return true;
}

bool TrayIcon::OnRightClick() {
    if (IsBusy()) {
        return false;
    }
    const DlMenu* resource = FindMenu(m_menuId);
    if (resource == nullptr) {
        return false;
    }
    // Rebuilt on every opening, so it always shows the catalogue as it is now.
    m_menu = BuildMenu(resource, m_state);
    // Separators carry no data and read as 0, so they stay unconnected. The actions belong to the
    // menu, and their connections go when the next right click replaces it.
    for (QAction* action : m_menu->actions()) {
        const int command = action->data().toInt();
        if (command != 0) {
            connect(action, &QAction::triggered, this, [this, command] { OnTriggered(command); });
        }
    }
    BringOwnerForward();
    m_menu->popup(QCursor::pos());
    return true;
}

void TrayIcon::BringOwnerForward() {
    if (m_foreground) {
        m_foreground();
    }
}

QMenu* TrayIcon::OpenMenu() const {
    return m_menu.get();
}

void TrayIcon::OnTriggered(int command) {
    if (m_handler) {
        m_handler(command);
    }
}

// Indexes 0 to 200 map to 32800 to 33000, and 201 goes on at 40000. TaskIndex reverses this, so
// the two must change together.
int TrayIcon::TaskCommand(int index) {
    if (index < 0) {
        return 0;
    }
    const int inRange = kLastTaskCommand - kFirstTaskCommand + 1;
    return index < inRange ? kFirstTaskCommand + index : kOverflowTaskCommand + (index - inRange);
}

int TrayIcon::TaskIndex(int command) {
    const int inRange = kLastTaskCommand - kFirstTaskCommand + 1;
    if (command >= kFirstTaskCommand && command <= kLastTaskCommand) {
        return command - kFirstTaskCommand;
    }
    // Every number from 40000 up counts as a task, so no other command may be placed there. For
    // example, 40002 gives 201 + 2 = 203.
    if (command >= kOverflowTaskCommand) {
        return inRange + (command - kOverflowTaskCommand);
    }
    return -1;
}

std::unique_ptr<QMenu> TrayIcon::BuildMenu(const DlMenu* menu, const TrayMenuState& state) {
    auto result = std::make_unique<QMenu>();
    if (menu == nullptr) {
        return result;
    }
    if (menu->title != nullptr) {
        result->setTitle(MenuText(menu->title));
    }
    for (int i = 0; i < menu->itemCount; ++i) {
        const DlMenuItem& item = menu->items[i];
        if (item.command == 0 || item.text == nullptr) {
            result->addSeparator();
            continue;
        }
        // With no tasks the separator is left out too, so the report item never follows an empty
        // group.
        if (item.command == kReportCommand && !state.taskTitles.empty()) {
            // The position t ties together the title, the command and the check mark, so
            // checkedTasks must be counted in the same order as taskTitles.
            for (size_t t = 0; t < state.taskTitles.size(); ++t) {
                QAction* task = result->addAction(TaskItemText(state.taskTitles[t]));
                const int command = TaskCommand(static_cast<int>(t));
                task->setData(command);
                // Only the current task's items are checkable, so the others show no empty box.
                const bool current = state.checkedTasks.count(static_cast<int>(t)) != 0;
                task->setCheckable(current);
                task->setChecked(current);
            }
            result->addSeparator();
        }
        QAction* action = result->addAction(MenuText(item.text));
        action->setData(item.command);
    }
    const QList<QAction*> actions = result->actions();
    // OnLeftClick reads the resource's first item and not this default action. The two match as
    // long as the resource does not begin with the report item, before which the tasks are
    // inserted.
    if (!actions.isEmpty() && !actions.first()->isSeparator()) {
        result->setDefaultAction(actions.first());
    }
    return result;
}
