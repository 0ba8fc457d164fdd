/*
 * Turns the outcome of saves into one notice per run of failures, and puts a failure into words. A
 * failure is held as pending by NoteSaveResult, QueueNotice lets one call be scheduled for it, and
 * TakeNotice hands it out and marks it told.
 */
#include "presenter/StoreNotices.h"

#include "model/MessageIds.h"
#include "model/MessageSource.h"

void StoreNotices::NoteSaveResult() {
    if (const std::optional<StoreFailure> failure = TakeStoreWriteFailure()) {
        // The first failure of a run is kept and later ones are dropped, whether it still waits or
        // was told.
        if (!m_told && !m_pending) {
            m_pending = failure;
        }
    } else {
        SaveLanded();
    }
}

void StoreNotices::SaveLanded() {
    m_pending.reset();
    m_told = false;
}

void StoreNotices::ToldElsewhere() {
    m_pending.reset();
    m_told = true;
}

bool StoreNotices::QueueNotice(bool modal) {
    if (!m_pending || m_queued || modal) {
        return false;
    }
    m_queued = true;
    return true;
}

std::optional<StoreFailure> StoreNotices::TakeNotice(bool busy) {
    // Cleared before the test: if a box is open, the failure stays pending and QueueNotice can
    // return true again. Left set, it would block every later notice.
    m_queued = false;
    if (!m_pending || busy) {
        return std::nullopt;
    }
    // Copied first, because ToldElsewhere empties m_pending.
    std::optional<StoreFailure> failure = m_pending;
    ToldElsewhere();
    return failure;
}

std::string StoreSetAsideText(const std::string& asidePath) {
    return FormatText(LoadMessage(kMsgStoreSetAside).c_str(), asidePath.c_str());
}

std::string StoreFailureText(int messageId, const StoreFailure& failure) {
    std::string reason;
    switch (failure.kind) {
    case StoreFailureKind::DiskFull:
        reason = LoadMessage(kMsgStoreDiskFull);
        break;
    case StoreFailureKind::InputOutput:
        reason = LoadMessage(kMsgStoreInputOutput);
        break;
    case StoreFailureKind::Permission:
        reason = LoadMessage(kMsgStorePermission);
        break;
    case StoreFailureKind::Busy:
        reason = LoadMessage(kMsgStoreBusy);
        break;
    case StoreFailureKind::NotAFile:
        reason = LoadMessage(kMsgStoreNotAFile);
        break;
    case StoreFailureKind::Damaged:
        reason = LoadMessage(kMsgStoreDamaged);
        break;
    case StoreFailureKind::Other:
        reason = FormatText(LoadMessage(kMsgStoreOtherError).c_str(), failure.detail.c_str());
        break;
    }
    return FormatText(LoadMessage(messageId).c_str(), failure.path.c_str(), reason.c_str());
}
