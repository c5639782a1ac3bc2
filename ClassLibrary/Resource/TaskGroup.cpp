/*
 * Reserves the six lists that a queue's tasks move through and, by walking them, counts the tasks
 * or finds one by its info; neither query takes the group lock itself.
 */
#include "ClassLibrary/Resource/TaskGroup.h"

#include "ClassLibrary/Resource/TransferTask.h"

namespace ZKRSD {

TaskGroup::TaskGroup(ZKKR::ZKAllocator* groupAllocator)
    : allocator(groupAllocator),
      capacity(0),
      activeLimit(0),
      terminateCacheRequests(0),
      lists{TaskList(groupAllocator), TaskList(groupAllocator), TaskList(groupAllocator),
            TaskList(groupAllocator), TaskList(groupAllocator), TaskList(groupAllocator)},
      pool(nullptr) {}

bool TaskGroup::Setup(zk_uint32 groupCapacity, zk_int32 limit, bool terminateCache, TransferTaskPool* taskPool) {
    capacity = groupCapacity;
    activeLimit = limit;
    terminateCacheRequests = terminateCache ? 1 : 0;
    pool = taskPool;
    // The first list that cannot get its room ends the set-up; the values above stay stored and
    // lists already reserved keep their room.
    for (TaskList& list : lists)
        if (!list.TryReserveElements(groupCapacity)) return false;
    return true;
}

zk_size_t TaskGroup::GetTaskCount() const {
    zk_size_t count = 0;
    for (const TaskList& list : lists) count += list.size();
    return count;
}

TransferTask* TaskGroup::FindTask(ZKRS::ZKResourceInfo* info) const {
    for (const TaskList& list : lists)
        for (TransferTask* task : list)
            if (task->GetInfo() == info) return task;
    return nullptr;
}

}  // namespace ZKRSD
