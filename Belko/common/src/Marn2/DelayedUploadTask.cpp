#include "Belko/common/src/Marn2/DelayedUploadTask.h"

#include "Belko/common/src/Marn2/Marn2ClientLibrary.h"
#include "Belko/common/src/Marn2/RequestManager.h"
#include "ClassLibrary/Core/Kernel/ZKClock.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"

namespace Marn2ClientLib {

DelayedUploadTask::DelayedUploadTask(zk_uint32 delayMilliseconds) : m_delayMilliseconds(delayMilliseconds) {
    Belko::System::TaskSchedule& schedule = GetSchedule();
    schedule.kind = Belko::System::TaskSchedule::kFromDateTime;
    // The scheduler compares due times with the clock's wall time in 100-ns ticks.
    schedule.dateTime = ZKKR::GetClock().GetSystemFileTime() + static_cast<zk_uint64>(delayMilliseconds) * 10000u;
    schedule.intervalMilliseconds = delayMilliseconds;
}

zk_int32 DelayedUploadTask::Run() {
    if (Send()) return kFinished;
    Belko::System::TaskSchedule& schedule = GetSchedule();
    schedule.kind = Belko::System::TaskSchedule::kEveryInterval;
    schedule.intervalMilliseconds = m_delayMilliseconds;
    if (m_retriesLeft == 0) {
        GiveUp();
        return kFinished;
    }
    --m_retriesLeft;
    return kContinue;
}

bool DelayedUploadTask::MustWait(zk_uint32 last, zk_uint32 interval, zk_uint32 now, zk_uint32* milliseconds) {
    const zk_uint64 due = static_cast<zk_uint64>(last) + interval;
    if (due < now) return false;
    const zk_uint64 wait = (due - now) * 1000u;
    *milliseconds = wait > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<zk_uint32>(wait);
    return true;
}

bool DelayedUploadTask::HandOver(RequestManager* manager, Belko::System::Task* task) {
    return manager != nullptr && manager->GetRPCSystem() != nullptr && manager->GetRPCSystem()->AddTask(task);
}

bool DelayedUploadTask::IsLoggedIn(RequestManager* manager) {
    return manager != nullptr && manager->GetRPCSystem() != nullptr && manager->GetRPCSystem()->IsLoggedIn();
}

void* DelayedUploadTask::AllocateBlock(zk_size_t size) {
    return ZKKR::HeapNew(size, 8, GetMainAllocator());
}

}  // namespace Marn2ClientLib
