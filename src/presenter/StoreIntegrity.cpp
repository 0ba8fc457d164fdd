#include "presenter/StoreIntegrity.h"

#include "presenter/FullSave.h"

StoreIntegrity::~StoreIntegrity() {
    StopStoreCheck();
}

void StoreIntegrity::StartBackgroundCheck(Post post) {
    if (!m_context.loaded || m_context.ended) {
        return;
    }
    StartStoreCheck(LocalDateKey(Now()), m_context.settings.backupDays,
                    [this, post = std::move(post)](const StoreCheckVerdict& verdict) {
                        post([this, verdict] { OnCheckVerdict(verdict); });
                    });
}

void StoreIntegrity::OnCheckVerdict(const StoreCheckVerdict& verdict) {
    if (!m_context.loaded || m_context.ended) {
        return;
    }
    TakeStoreCheckVerdict(verdict);
    // A copy that failed is only logged: older copies stay, tomorrow tries again.
    if (m_context.diagnostics && !verdict.backupPath.empty()) {
        m_context.diagnostics("\nStore copied to " + verdict.backupPath);
    } else if (m_context.diagnostics && !verdict.backupError.empty()) {
        m_context.diagnostics("\nStore copy failed: " + verdict.backupError);
    }
    HandleDamage();
}

void StoreIntegrity::OnTick() {
    if (StoreDamageFound()) {
        HandleDamage();
    } else if (m_untold) {
        TellWhenFree();
    }
}

void StoreIntegrity::HandleDamage() {
    if (!m_context.loaded || m_context.ended || !StoreDamageFound()) {
        return;
    }
    const std::optional<StoreRecovery> recovery = SetDamagedStoreAside();
    if (!recovery) {
        return; // replaced meanwhile, or it would not move: nothing was set aside
    }
    // The fresh store begins with what the program holds, not with defaults.
    m_context.saved = SavedRunningRecords();
    FullSave(m_context, m_dayView).Save();
    Tell(*recovery);
}

void StoreIntegrity::Tell(const StoreRecovery& recovery) {
    m_untold = recovery;
    TellWhenFree();
}

void StoreIntegrity::TellWhenFree() {
    if (!m_untold || m_context.IsBusy() || m_context.ended) {
        return; // the next tick tries again
    }
    const std::string text = StoreSetAsideText(m_untold->asidePath);
    m_untold.reset();
    m_context.Ask(text, MessageButtons::Ok, MessageIcon::Exclamation);
}
