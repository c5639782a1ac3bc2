// Keeps the game server's picture of the player up to date: it turns the present items of a
// player-status record into a difference against what the server has been sent, field by field,
// and uploads that difference (952) at most once per status interval; the character data (936)
// at most once per character interval. An upload that is not yet due waits in a delayed task on
// the remote-call thread, and updates while it waits only grow what it will send. The server's
// upload settings (908) choose the items and the two intervals.
//
// Updates run on the game thread, the tasks and the upload settings on the remote-call thread;
// every member is guarded by one re-entrant lock, taken after the request manager's. Equal
// values are recognised without allocating; an update allocates only when it makes a task.
#pragma once

#include "Belko/common/src/Marn2/DelayedUploadTask.h"
#include "Belko/common/src/Marn2/Marn2ClientLibrary.h"
#include "Belko/common/src/Marn2/Marn2PlayerData.pb.h"
#include "Belko/common/src/Marn2/Marn2PlayerStatusItems.h"
#include "ClassLibrary/Core/Kernel/ZKSyncObjects.h"
#include "ClassLibrary/Core/Util/PODVector.h"

namespace Marn2ClientLib {

class RequestManager;
class PlayerStatusRecord;
class PlayerStatusSyncManager;

class StatusDelayedSendTask : public DelayedUploadTask {
public:
    StatusDelayedSendTask(PlayerStatusSyncManager* owner, zk_uint32 delayMilliseconds)
        : DelayedUploadTask(delayMilliseconds), m_owner(owner) {}

protected:
    bool Send() override;
    void GiveUp() override;

private:
    PlayerStatusSyncManager* m_owner;
};

class CharDataDelayedSendTask : public DelayedUploadTask {
public:
    CharDataDelayedSendTask(PlayerStatusSyncManager* owner, zk_uint32 delayMilliseconds)
        : DelayedUploadTask(delayMilliseconds), m_owner(owner) {}

protected:
    bool Send() override;
    void GiveUp() override;

private:
    PlayerStatusSyncManager* m_owner;
};

class PlayerStatusSyncManager {
public:
    static constexpr zk_uint32 kDefaultStatusInterval = 5;
    static constexpr zk_uint32 kDefaultCharacterInterval = 60;

    // Registers the upload-settings receiver with the manager.
    explicit PlayerStatusSyncManager(RequestManager* requestManager);
    ~PlayerStatusSyncManager();
    PlayerStatusSyncManager(const PlayerStatusSyncManager&) = delete;
    PlayerStatusSyncManager& operator=(const PlayerStatusSyncManager&) = delete;

    // True when the difference is held or sent; false when it could not be applied or scheduled.
    bool UpdatePlayerStatus(const PlayerStatusRecord& record);
    // Likewise for the character data under its id.
    bool UpdatePlayerCharacter(const zk_uint8* data, zk_size_t size, zk_uint32 characterId);
    // The sends, called directly or by the tasks. The status needs the login; the character data
    // does not.
    bool SendPlayerStatus();
    bool SendPlayerCharacter();
    // At logout: forgets the server's picture (the next update sends every marked item again) and
    // the pending status task (which, if it runs, still sends), and enables every item again.
    void Reset();
    void OnUploadSettings(const ZKUT::ZKVector<unsigned int>& itemIds, unsigned int statusInterval,
                          unsigned int characterInterval, unsigned int killCountInterval);

    // The inner steps. ApplyDifference answers false when a container cannot be had; changed
    // tells whether any reported item differed.
    bool ApplyDifference(const PlayerStatusRecord& record, bool againstPending, bool* changed);
    void CommitSentStatus();

    // For the tasks and for tests; read under the lock.
    ZKKR::ZKSyncObject& GetLock() { return m_lock; }
    void ForgetStatusTask(const Belko::System::Task* task);
    void ForgetCharacterTask(const Belko::System::Task* task);
    bool HasStatusTask();
    bool HasCharacterTask();
    bool IsItemEnabled(zk_uint32 item);
    zk_uint32 GetStatusInterval();
    zk_uint32 GetCharacterInterval();
    const Marn2PlayerData::AllStatus& GetLastSentStatus() const { return m_lastSent; }
    const Marn2PlayerData::AllStatus& GetPendingStatus() const { return m_pending; }

private:
    void MakeSubMessagesPresent(Marn2PlayerData::AllStatus& status);
    void EnableAllItems();

    Marn2PlayerData::AllStatus m_lastSent;
    Marn2PlayerData::AllStatus m_pending;
    // The character message: the latest data under its id.
    zk_uint32 m_characterId = 0;
    Marn2Vector<zk_uint8> m_characterData;
    RequestManager* m_requestManager;
    const Belko::System::Task* m_statusTask = nullptr;
    const Belko::System::Task* m_characterTask = nullptr;
    ZKUT::ZKLifecycleAdapter<ZKKR::ZKPlainLightMutex> m_lock;
    zk_uint32 m_lastStatusSend = 0;
    zk_uint32 m_lastCharacterSend = 0;
    zk_uint32 m_statusInterval = kDefaultStatusInterval;
    zk_uint32 m_characterInterval = kDefaultCharacterInterval;
    zk_uint8 m_uploadMask[(kPlayerStatusItemCount + 7) / 8];
    // The list items whose pending list was rewritten since the last send.
    zk_uint8 m_replacedLists[(kPlayerStatusItemCount + 7) / 8];
};

}  // namespace Marn2ClientLib
