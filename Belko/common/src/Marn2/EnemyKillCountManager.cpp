/*
 * Adds kills to a table under m_lock, then either reports at once, leaves the kill to a report
 * already pending, or creates a delayed task. The direct path and the task both end in
 * SendKillCounts, which resets the table and the schedule only after a successful send. m_task
 * merely marks that a report is pending: it is compared and cleared, never dereferenced. It has to
 * return to null when a task is given up, or later kills would be counted without scheduling a
 * report.
 */
#include "Belko/common/src/Marn2/EnemyKillCountManager.h"

#include "Belko/common/src/Marn2/Marn2RequestIds.h"
#include "Belko/common/src/Marn2/Marn2RequestMessage.pb.h"
#include "Belko/common/src/Marn2/RequestManager.h"
#include "Belko/common/src/Marn2Sv/RequestStatus.h"
#include "Belko/common/src/Security/ClientRuntime.h"
#include "ClassLibrary/Core/Kernel/ZKReferencePointer.h"
#include "ClassLibrary/Logging/ZKLogCalls.h"

namespace Marn2ClientLib {

namespace EnemyKillCountManagerDetail {
ZKLG::ZKCategoryHandle g_log = {u"Marn2ClientLib", nullptr, 0, 0};
}  // namespace EnemyKillCountManagerDetail

bool DelayedSendTask::Send() {
    return m_owner->SendKillCounts();
}

void DelayedSendTask::GiveUp() {
    m_owner->ForgetTask(this);
}

EnemyKillCountManager::EnemyKillCountManager(RequestManager* requestManager)
    : m_counts(std::less<zk_uint32>(), ZKStdAllocator<std::pair<const zk_uint32, zk_uint32>>(GetMainAllocator())),
      m_requestManager(requestManager),
      m_lock() {
    // With a null manager no receiver is registered, and the interval keeps its default unless
    // OnUploadSettings is called directly.
    if (m_requestManager != nullptr)
        m_requestManager->AddUploadSettingsReceiver(RequestManager::UploadSettingsReceiver::FromFunction(
            [this](const ZKUT::ZKVector<unsigned int>& ids, unsigned int status, unsigned int character,
                   unsigned int killCount) { OnUploadSettings(ids, status, character, killCount); }));
}

EnemyKillCountManager::~EnemyKillCountManager() = default;

bool EnemyKillCountManager::RegisterKill(zk_uint32 enemyId) {
    using namespace EnemyKillCountManagerDetail;
    DelayedSendTask* task = nullptr;
    {
        ZKKR::ScopedLock guard(m_lock);
        // Two kills of enemy 7 and one of enemy 9 leave two entries: 7 with count 2 and 9 with
        // count 1.
        CountTable::iterator found = m_counts.find(enemyId);
        if (found != m_counts.end()) {
            ++found->second;
        } else if (!AllocationGuard::Run([&] { m_counts.emplace(enemyId, 1u); })) {
            ZKLG::LogError(g_log, u"敵を倒した数の登録に失敗しました");
            return false;
        }
        // The pending report sends the whole table as it stands then, this kill included, so
        // nothing more has to be scheduled.
        if (m_task != nullptr) return true;
        zk_uint32 delay = 0;
        if (!DelayedUploadTask::MustWait(m_lastSend, m_sendInterval, Belko::System::CurrentTimeSeconds(), &delay))
            return SendKillCounts();
        ZKLG::LogDebug(g_log, u"指定期間待ってから送信するために遅延用タスクを生成します.");
        task = DelayedUploadTask::Create<DelayedSendTask>(this, delay);
        if (task == nullptr) {
            ZKLG::LogError(g_log, u"遅延送信用のタスク生成に失敗しました");
            return false;
        }
        // Set before the lock is released, so that a kill on another thread finds the mark and
        // does not create a second task.
        m_task = task;
    }
    if (!DelayedUploadTask::HandOver(m_requestManager, task)) {
        ZKKR::ScopedLock guard(m_lock);
        // The handover ran without the lock, so m_task may name a different task by now; only this
        // task's mark is removed. The kill stays counted, and the next one can schedule again.
        if (m_task == task) m_task = nullptr;
    }
    task->Unref();
    return true;
}

bool EnemyKillCountManager::SendKillCounts() {
    using namespace EnemyKillCountManagerDetail;
    // RegisterKill calls this with m_lock already held, which works only because the lock is
    // re-entrant.
    ZKKR::ScopedLock guard(m_lock);
    if (!DelayedUploadTask::IsLoggedIn(m_requestManager)) return false;
    bool sent = false;
    {
        Marn2RequestMessage::RequestNotifyKillEnemy request(GetMessageAllocator());
        bool built = true;
        for (const auto& [id, count] : m_counts) {
            Marn2RequestMessage::RequestNotifyKillEnemy_Enemy_count* entry = request.add_enemy_count();
            if (entry == nullptr) {
                built = false;
                break;
            }
            entry->set_enemy_id(id);
            entry->set_count(count);
        }
        if (built) {
            Marn2Sv::RequestStatusEntityBase* holder = nullptr;
            sent = m_requestManager->SendRequestNoResult(kRequestNotifyKillEnemy, request, &holder);
            // Nobody waits on this request's status, so the reference is dropped whether or not
            // the send succeeded.
            ZKUT::DropRef(holder);
        }
    }
    if (!sent) {
        ZKLG::LogError(g_log, u"敵を倒した通知リクエストの送信に失敗しました");
        return false;
    }
    // Any failure returns before this point and leaves the counts, the mark and the last send time
    // unchanged.
    m_counts.clear();
    m_task = nullptr;
    m_lastSend = Belko::System::CurrentTimeSeconds();
    return true;
}

void EnemyKillCountManager::OnUploadSettings(const ZKUT::ZKVector<unsigned int>&, unsigned int, unsigned int,
                                             unsigned int killCountInterval) {
    ZKKR::ScopedLock guard(m_lock);
    // A task already waiting keeps the delay it was created with; the new interval counts from the
    // next scheduling decision.
    m_sendInterval = killCountInterval;
}

void EnemyKillCountManager::ForgetTask(const Belko::System::Task* task) {
    ZKKR::ScopedLock guard(m_lock);
    // The comparison keeps an older task that gives up late from erasing the mark of a newer one.
    if (m_task == task) m_task = nullptr;
}

bool EnemyKillCountManager::HasTask() {
    ZKKR::ScopedLock guard(m_lock);
    return m_task != nullptr;
}

zk_uint32 EnemyKillCountManager::GetSendInterval() {
    ZKKR::ScopedLock guard(m_lock);
    return m_sendInterval;
}

zk_uint32 EnemyKillCountManager::GetCount(zk_uint32 enemyId) {
    ZKKR::ScopedLock guard(m_lock);
    CountTable::const_iterator found = m_counts.find(enemyId);
    return found != m_counts.end() ? found->second : 0u;
}

zk_size_t EnemyKillCountManager::GetEntryCount() {
    ZKKR::ScopedLock guard(m_lock);
    return m_counts.size();
}

}  // namespace Marn2ClientLib
