#pragma once
// Failed saves as the user hears of them: a failure is told once, and only a
// save that lands again re-arms the notice. While saves fail, the data in
// memory is the only true copy.

#include "store/StoreConnection.h"

#include <optional>
#include <string>

class StoreNotices {
public:
    // After a save: keeps a failure to tell, or re-arms when the save landed.
    void NoteSaveResult();
    // A full save landed: nothing to tell any more.
    void SaveLanded();
    // The user was told of a failure in another box (the exit question).
    void ToldElsewhere();
    // Saves have failed and none landed since: the stored data is stale.
    bool SavesFailing() const { return m_pending.has_value() || m_told; }
    // A failure waits to be told.
    bool NoticePending() const { return m_pending.has_value(); }
    // True once per failure to tell, while no box is open: the window queues the notice.
    bool QueueNotice(bool modal);
    // The queued notice runs: the failure to tell now; none when there is
    // nothing to tell or another box is open (the next tick queues it again).
    std::optional<StoreFailure> TakeNotice(bool busy);

private:
    std::optional<StoreFailure> m_pending;
    bool m_queued = false;
    bool m_told = false;
};

// Message `messageId` filled with the store's path and the reason of `failure`.
std::string StoreFailureText(int messageId, const StoreFailure& failure);
// What the user is told when a damaged store was set aside under `asidePath`.
std::string StoreSetAsideText(const std::string& asidePath);
