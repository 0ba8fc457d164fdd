#pragma once
// The store's health while the program runs. Damage that SQLite reports on a
// read or a write, or that the daily check in the background finds, sets the
// file aside as a damaged file found at start is; what the program holds is
// written into the fresh store at once, and the user is told once, as soon as
// no other box is open, and offered the newest sound copy of the store.

#include "presenter/DayView.h"
#include "store/StoreBackup.h"

#include <functional>
#include <optional>

class StoreIntegrity {
public:
    // Runs a call on the state object's thread after the present event; safe
    // to call from any thread.
    using Post = std::function<void(std::function<void()>)>;

    StoreIntegrity(StateContext& context, DayView& dayView) : m_context(context), m_dayView(dayView) {}
    // A check still running is stopped: its verdict would reach nobody.
    ~StoreIntegrity();
    StoreIntegrity(const StoreIntegrity&) = delete;
    StoreIntegrity& operator=(const StoreIntegrity&) = delete;

    // The tray icon is up: today's integrity check may run in the background.
    void StartBackgroundCheck(Post post);
    void OnCheckVerdict(const StoreCheckVerdict& verdict);
    // Damage noted by a read or a write since; a notice still to tell.
    void OnTick();
    // No damage to deal with and nothing left to tell: ticks may pass quietly.
    bool Settled() const { return !m_untold && !StoreDamageFound(); }
    // A damaged store in use is set aside, the fresh one gets everything held
    // in memory, and the user hears of it.
    void HandleDamage();
    // A store set aside while it was opened: told like the others.
    void Tell(const StoreRecovery& recovery);

private:
    // Told once no other box is open: with the newest sound copy of the store
    // offered in its place when there is one.
    void TellWhenFree();
    void RestoreCopy(const StoreRecovery& recovery, const BackupCopy& copy);

    StateContext& m_context;
    DayView& m_dayView;
    std::optional<StoreRecovery> m_untold;
};
