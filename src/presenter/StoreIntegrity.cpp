#include "presenter/StoreIntegrity.h"

#include "presenter/FullSave.h"

#include "model/MessageIds.h"
#include "store/StoreBackup.h"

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
    const StoreRecovery recovery = *m_untold;
    m_untold.reset();
    const std::optional<BackupCopy> copy = NewestSoundBackup(recovery.storePath);
    if (!copy) {
        m_context.Ask(StoreSetAsideText(recovery.asidePath), MessageButtons::Ok, MessageIcon::Exclamation);
        return;
    }
    const std::string date =
        GetDateText(MakeTimeValue(copy->day / 10000, copy->day / 100 % 100, copy->day % 100, 12, 0));
    const std::string offer =
        FormatText(LoadMessage(kMsgStoreRestoreOffer).c_str(), recovery.storePath.c_str(),
                   recovery.asidePath.c_str(), date.c_str());
    if (m_context.Ask(offer, MessageButtons::YesNo, MessageIcon::Question) == MessageAnswer::Yes) {
        RestoreCopy(recovery, *copy);
    }
}

void StoreIntegrity::RestoreCopy(const StoreRecovery& recovery, const BackupCopy& copy) {
    // The fresh store the damage left goes aside too (never deleted), and the
    // copy takes its place.
    CloseStore();
    const RestoreOutcome outcome = RestoreStoreCopy(recovery.storePath, copy.path);
    if (!outcome.restored) {
        m_context.Ask(FormatText(LoadMessage(kMsgStoreRestoreFailed).c_str(), outcome.error.c_str()),
                      MessageButtons::Ok, MessageIcon::Exclamation);
        return;
    }
    if (m_context.diagnostics) {
        m_context.diagnostics("\nStore restored from " + copy.path);
    }
    // Before the start has read the store, the reading that follows takes the
    // copy; later, what the program holds goes on top of it, so that nothing
    // of today is lost.
    if (m_context.loaded) {
        m_context.saved = SavedRunningRecords();
        FullSave(m_context, m_dayView).Save();
    }
}
