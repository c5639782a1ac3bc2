// Counts the enemies the player kills, per enemy id, and reports the whole table as one
// notification (1014) at most once per interval (300 s unless the server's upload settings say
// otherwise); a report not yet due waits in a delayed task on the remote-call thread, and kills
// while it waits only count. The counts of a report that fails go out with the next one.
//
// Kills come on the game thread, the task and the upload settings on the remote-call thread; the
// table and the schedule are guarded by one re-entrant lock, taken after the request manager's.
#pragma once

#include <functional>
#include <map>

#include "Belko/common/src/Marn2/DelayedUploadTask.h"
#include "Belko/common/src/Marn2/Marn2ClientLibrary.h"
#include "ClassLibrary/Core/Kernel/ZKSyncObjects.h"
#include "ClassLibrary/Core/Util/PODVector.h"

namespace Marn2ClientLib {

class RequestManager;
class EnemyKillCountManager;

class DelayedSendTask : public DelayedUploadTask {
public:
    DelayedSendTask(EnemyKillCountManager* owner, zk_uint32 delayMilliseconds)
        : DelayedUploadTask(delayMilliseconds), m_owner(owner) {}

protected:
    bool Send() override;
    void GiveUp() override;

private:
    EnemyKillCountManager* m_owner;
};

class EnemyKillCountManager {
public:
    static constexpr zk_uint32 kDefaultSendInterval = 300;
    typedef std::map<zk_uint32, zk_uint32, std::less<zk_uint32>, ZKStdAllocator<std::pair<const zk_uint32, zk_uint32>>>
        CountTable;

    // Registers the upload-settings receiver with the manager.
    explicit EnemyKillCountManager(RequestManager* requestManager);
    ~EnemyKillCountManager();
    EnemyKillCountManager(const EnemyKillCountManager&) = delete;
    EnemyKillCountManager& operator=(const EnemyKillCountManager&) = delete;

    // False when the kill could not be counted, or was due and could not be reported (it stays
    // counted then).
    bool RegisterKill(zk_uint32 enemyId);
    bool SendKillCounts();
    void OnUploadSettings(const ZKUT::ZKVector<unsigned int>& itemIds, unsigned int statusInterval,
                          unsigned int characterInterval, unsigned int killCountInterval);

    void ForgetTask(const Belko::System::Task* task);
    bool HasTask();
    zk_uint32 GetSendInterval();
    // The count of one enemy since the last report (0 for none).
    zk_uint32 GetCount(zk_uint32 enemyId);
    zk_size_t GetEntryCount();

private:
    CountTable m_counts;
    RequestManager* m_requestManager;
    const Belko::System::Task* m_task = nullptr;
    ZKUT::ZKLifecycleAdapter<ZKKR::ZKPlainLightMutex> m_lock;
    zk_uint32 m_lastSend = 0;
    zk_uint32 m_sendInterval = kDefaultSendInterval;
};

}  // namespace Marn2ClientLib
