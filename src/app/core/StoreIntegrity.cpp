/*
 * Handles a damaged store: the background check's verdict or a tick leads to HandleDamage, which
 * sets the store aside, saves a fresh one from memory and tells the user. The message waits in
 * `m_untold` while the program is busy, and OnTick offers it again.
 */
#include "StoreIntegrity.h"

#include "FullSave.h"

// The check's callback holds `this`, so the check is stopped before the object goes.
CStoreIntegrity::~CStoreIntegrity() {
    StopStoreCheck();
}

void CStoreIntegrity::StartBackgroundCheck(Post post) {
    if (!m_context.loaded || m_context.ended) {
        return;
    }
    StartStoreCheck(LocalDateKey(Now()), [this, post = std::move(post)](const StoreCheckVerdict& verdict) {
        post([this, verdict] { OnCheckVerdict(verdict); });
    });
}

void CStoreIntegrity::OnCheckVerdict(const StoreCheckVerdict& verdict) {
    // Tested again because the run may have ended between the start of the check and its verdict.
    if (!m_context.loaded || m_context.ended) {
        return;
    }
    TakeStoreCheckVerdict(verdict);
    HandleDamage();
}

void CStoreIntegrity::OnTick() {
    if (StoreDamageFound()) {
        HandleDamage();
    } else if (m_untold) {
        TellWhenFree();
    }
}

void CStoreIntegrity::HandleDamage() {
    if (!m_context.loaded || m_context.ended || !StoreDamageFound()) {
        return;
    }
    const std::optional<StoreRecovery> recovery = SetDamagedStoreAside();
    if (!recovery) {
        return; // replaced meanwhile, or it would not move: nothing was set aside
    }
    // The fresh store begins with what the program holds, not with defaults.
    m_context.saved = SavedRunningRecords();
    CFullSave(m_context, m_dayView).Save();
    Tell(*recovery);
}

void CStoreIntegrity::Tell(const StoreRecovery& recovery) {
    m_untold = recovery;
    TellWhenFree();
}

void CStoreIntegrity::TellWhenFree() {
    if (!m_untold || m_context.IsBusy() || m_context.ended) {
        return; // the next tick tries again
    }
    const std::string text = StoreSetAsideText(m_untold->asidePath);
    // Cleared before the box opens, so a tick arriving meanwhile finds nothing left to tell.
    m_untold.reset();
    m_context.Ask(text, MessageButtons::Ok, MessageIcon::Exclamation);
}
