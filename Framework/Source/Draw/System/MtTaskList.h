// The per-frame list of work items the task worker pool runs. The list owns one buffer from an
// allocator; nodes and items are carved out of it by a linear heap, so filling a list costs no
// allocation per item and a run ends with one Reset.
#pragma once

#include <new>
#include <utility>

#include "ClassLibrary/Core/Kernel/ZKClock.h"
#include "ClassLibrary/Core/Kernel/ZKLinearHeap.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKKR {
class ZKAllocator;
}

// Handed to every item and thread event handler of a run: a reserved word (0) and the index of
// the thread running it (0 for the calling thread when it takes part).
struct MtTaskContext {
    zk_uint32 reserved;
    zk_uint32 workerIndex;
};

// One unit of work. Items live in a task list's buffer: Run must leave the item destroyed in
// place (never freed) when it returns.
class MtTaskItem {
public:
    virtual ~MtTaskItem() {}
    virtual void Run(MtTaskContext* context, zk_uint32 userValue) = 0;
};

// Binds a member function of an owner and a task-information record copied by value. Run calls
// owner->method(context, &info), then destroys the item in place.
template <class Owner, class TaskInfo>
class TMtTaskItem1 : public MtTaskItem {
public:
    typedef void (Owner::*Method)(MtTaskContext* context, TaskInfo* info);

    TMtTaskItem1(Owner* owner, Method method, const TaskInfo& info) : m_owner(owner), m_method(method), m_info(info) {}

    void Run(MtTaskContext* context, zk_uint32) override {
        Owner* owner = m_owner;
        Method method = m_method;
        (owner->*method)(context, &m_info);
        this->~TMtTaskItem1();
    }

private:
    Owner* m_owner;
    Method m_method;
    TaskInfo m_info;
};

// Binds a member function of T that takes only the context.
template <class T>
class TMtTaskItem : public MtTaskItem {
public:
    typedef void (T::*Method)(MtTaskContext* context);

    TMtTaskItem(T* owner, Method method) : m_owner(owner), m_method(method) {}

    void Run(MtTaskContext* context, zk_uint32) override {
        T* owner = m_owner;
        Method method = m_method;
        (owner->*method)(context);
        this->~TMtTaskItem();
    }

private:
    T* m_owner;
    Method m_method;
};

// Ten cumulative tick counts; the recent total is the ticks of the last nine additions.
struct MtTaskTimingRing {
    static constexpr zk_uint32 kSlots = 10;

    zk_uint64 counts[kSlots] = {};
    zk_uint32 newest = 0;

    void Add(zk_uint64 ticks);
    zk_uint64 GetRecentTotal() const;
};

// Runs `work` and charges the ticks it took to `timing`; with no ring the clock is not read.
template <class Work>
void RunCharged(MtTaskTimingRing* timing, Work&& work) {
    if (timing == nullptr) {
        work();
        return;
    }
    const zk_uint64 before = ZKKR::GetPerformanceCounter();
    work();
    const zk_uint64 after = ZKKR::GetPerformanceCounter();
    if (after > before) timing->Add(after - before);
}

// One queued item: the item, the ring to charge (or null), the value handed to Run, the next node.
struct MtTaskNode {
    MtTaskItem* item;
    MtTaskTimingRing* timing;
    zk_uint32 userValue;
    MtTaskNode* next;
};

class MtTaskList {
public:
    MtTaskList() = default;
    ~MtTaskList() { Release(); }
    MtTaskList(const MtTaskList&) = delete;
    MtTaskList& operator=(const MtTaskList&) = delete;

    // Takes a buffer of the size from the allocator (a previous buffer is released first). False
    // when the allocator gives none; the list is then unusable until the next Init.
    bool Init(ZKKR::ZKAllocator* allocator, zk_uint32 size);
    // Returns the buffer to its allocator; the list is empty and has no buffer.
    void Release();

    // Aligned bump allocation for an item; null when the alignment is not a power of two, there
    // is no buffer or no room.
    void* AllocItem(zk_uint32 size, zk_uint32 alignment);
    // Allocates and constructs an item of type T in the buffer; null when there is no room.
    template <class T, class... Args>
    T* NewItem(Args&&... args) {
        void* block = AllocItem(sizeof(T), alignof(T));
        return block != nullptr ? new (block) T(std::forward<Args>(args)...) : nullptr;
    }

    // Links the item at the end of the queue; false, with nothing changed, for a null item or when
    // no node fits.
    bool Append(MtTaskItem* item, zk_uint32 userValue);
    bool AppendTimed(MtTaskItem* item, MtTaskTimingRing* timing, zk_uint32 userValue);
    // Unlinks the first node (null when empty). Not locked: the pool's queues serialise it.
    MtTaskNode* TakeNext();
    // Empties the queue and rewinds the buffer; the buffer stays.
    void Reset();

    bool IsEmpty() const { return m_first == nullptr; }
    // Nodes queued.
    zk_uint32 GetCount() const { return m_count; }
    // The first queued node, for a run that hands the nodes out itself (then Reset).
    MtTaskNode* GetFirst() const { return m_first; }
    bool HasBuffer() const { return m_buffer != nullptr; }

private:
    ZKKR::ZKAllocator* m_allocator = nullptr;
    ZKKR::ZKLinearHeap m_heap;
    void* m_buffer = nullptr;
    MtTaskNode* m_first = nullptr;
    MtTaskNode* m_last = nullptr;
    zk_uint32 m_count = 0;
};
