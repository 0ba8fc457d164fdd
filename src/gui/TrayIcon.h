#pragma once
// The program's icon in the tray: a fixed tip, a left click opens the main
// window, a right click opens the tray menu with one item per catalogue task.
// Commands reach the main window through a plain callback.

#include "i18n/ResourceSet.h"

#include <QIcon>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

class QMenu;
class QSystemTrayIcon;

// What the tray menu shows besides its resource items.
struct TrayMenuState {
    std::vector<std::string> taskTitles; // display titles, catalogue order
    std::set<int> checkedTasks;          // positions of the items titled like the current task
};

class TrayIcon : public QObject {
public:
    static constexpr int kMenuId = 129;
    static constexpr int kReportCommand = 32772;
    static constexpr int kFirstTaskCommand = 32800;
    static constexpr int kLastTaskCommand = 33000;
    // Tasks past the 201st get commands from here on, clear of every other
    // command of the program (33001 and up would hit the list menu and Options).
    static constexpr int kOverflowTaskCommand = 40000;

    using CommandHandler = std::function<void(int command)>;
    using BusyQuery = std::function<bool()>;
    using ForegroundHandler = std::function<void()>;

    explicit TrayIcon(QObject* parent = nullptr);
    ~TrayIcon() override;

    // Puts the icon into the tray; true when a tray host took it. `menuId` is
    // the menu resource shown on a right click.
    bool Create(const QString& tip, const QIcon& icon, int menuId = kMenuId);
    // Asks again (each timer tick while not added); true when now added.
    bool AddAgain();
    // Adds the icon once a tray host is there (a program may start before
    // one); call every tick. After that Qt follows the host going away and a
    // new one coming. Returns whether the icon was put into a tray.
    bool CheckRegistration();
    void Remove();
    bool IsAdded() const { return m_added; }

    // Catalogue display titles and the items that carry the check mark; read when the menu opens.
    void Update(std::vector<std::string> taskTitles, std::set<int> checkedTasks);
    void SetCommandHandler(CommandHandler handler) { m_handler = std::move(handler); }
    // While it answers true (a box or dialog of the main window is open), clicks do nothing.
    void SetBusyQuery(BusyQuery busy) { m_busy = std::move(busy); }
    // Brings the main window to the front; both clicks call it first.
    void SetForegroundHandler(ForegroundHandler handler) { m_foreground = std::move(handler); }

    // The two clicks, as the icon reports them. False when ignored.
    bool OnLeftClick();
    bool OnRightClick();

    // The menu of the last right click, null before the first one or once closed.
    QMenu* OpenMenu() const;

    // Command of catalogue task `index`; 0 for a negative index.
    static int TaskCommand(int index);
    // Catalogue index of a task command, -1 for any other command.
    static int TaskIndex(int command);

    // The tray menu built from `menu` (null: none), with the task items inserted
    // before the report item. Actions carry their command as data.
    static std::unique_ptr<QMenu> BuildMenu(const DlMenu* menu, const TrayMenuState& state);

private:
    bool IsBusy() const { return m_busy && m_busy(); }
    void OnTriggered(int command);
    void BringOwnerForward();

    std::unique_ptr<QSystemTrayIcon> m_icon;
    std::unique_ptr<QMenu> m_menu;
    int m_menuId = kMenuId;
    bool m_added = false;
    TrayMenuState m_state;
    CommandHandler m_handler;
    BusyQuery m_busy;
    ForegroundHandler m_foreground;
};
