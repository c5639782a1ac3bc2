/*
 * Runs a batch of network updates as tasks and lends each thread a temporary allocator. Both entry
 * points keep one order: make the allocators, fill the list, set the slot counter to zero, run the
 * tasks, then destroy the allocators and release the list. A thread draws its slot in
 * OnThreadBegin, and UpdateOne uses that slot to find the allocator. The amounts in m_reported
 * stay readable until the next pass makes its allocators.
 */
#include "Title/Source/App/MorphemeUpdatePass.h"

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "Platform/Morpheme/NMPMemory.h"
#include "Title/Source/Graphics/Morpheme/MorphemeAllocator.h"
#include "Title/Source/Graphics/Morpheme/MorphemeMotionCtrl.h"

namespace MorphemeUpdatePassDetail {

// Room in the task list for one request's item and node.
constexpr zk_uint32 kBytesPerRequest = 128;
constexpr zk_uint32 kListSlack = 256;

typedef TMtTaskItem1<MorphemeUpdatePass, MorphemeUpdateRequest> UpdateItem;

}  // namespace MorphemeUpdatePassDetail

MorphemeUpdatePass::MorphemeUpdatePass(ZKKR::ZKAllocator* allocator, ZKKR::ZKAllocator* tempHeap)
    : m_allocator(allocator), m_tempHeap(tempHeap) {}

MorphemeUpdatePass::~MorphemeUpdatePass() { DestroyAllocators(); }

zk_uint32 MorphemeUpdatePass::GetReportedAmount(zk_int32 slot) const {
    return slot >= 0 && slot < kMaxWorkers ? m_reported[slot] : 0;
}

// Stops at the first allocator that cannot be made and answers how many there are, so a pass may
// run with fewer than wanted. The wanted count must not exceed kMaxWorkers, the size of m_temps.
zk_int32 MorphemeUpdatePass::MakeAllocators(zk_int32 wanted) {
    DestroyAllocators();
    for (zk_int32 i = 0; i < kMaxWorkers; ++i) m_reported[i] = 0;
    if (m_tempHeap == nullptr) return 0;
    while (m_tempCount < wanted) {
        NMP::TempMemoryAllocator* temp = CreateMorphemeTempAllocator(m_tempHeap, kTempCapacity);
        if (temp == nullptr) break;
        m_temps[m_tempCount++] = temp;
    }
    return m_tempCount;
}

void MorphemeUpdatePass::DestroyAllocators() {
    for (zk_int32 i = 0; i < m_tempCount; ++i) {
        // What destroy() returns is the block to free, and it goes back to the heap the allocator
        // was made on.
        m_tempHeap->Free(m_temps[i]->destroy());
        m_temps[i] = nullptr;
    }
    m_tempCount = 0;
}

bool MorphemeUpdatePass::FillList(const MorphemeUpdateRequest* requests, zk_uint32 count) {
    using namespace MorphemeUpdatePassDetail;
    // Worked out in 64 bits so that a huge count is refused instead of wrapping: 10 requests need
    // 1536 bytes, while 0x2000000 requests would wrap to 256 in 32 bits.
    const zk_uint64 size = static_cast<zk_uint64>(count) * kBytesPerRequest + kListSlack;
    if (size > 0xFFFFFFFFu || !m_list.Init(m_allocator, static_cast<zk_uint32>(size))) return false;
    for (zk_uint32 i = 0; i < count; ++i) {
        UpdateItem* item = m_list.NewItem<UpdateItem>(this, &MorphemeUpdatePass::UpdateOne, requests[i]);
        if (item == nullptr || !m_list.Append(item, 0)) {
            // A partly filled list is emptied, so a pass updates either the whole batch or
            // nothing.
            m_list.Reset();
            return false;
        }
    }
    return true;
}

zk_int32 MorphemeUpdatePass::Run(MtTaskWorkerPool* pool, const MorphemeUpdateRequest* requests, zk_uint32 count) {
    if (pool == nullptr || (count != 0 && requests == nullptr)) return 0;
    const zk_int32 slots = MakeAllocators(kMaxWorkers);
    bool ran = false;
    if (slots > 0 && FillList(requests, count)) {
        // Must precede the run: if the counter still stood at 4 from the last pass, threads would
        // draw slots from 4 up and UpdateOne would turn every request away.
        m_nextSlot.store(0);
        // Only workers take part, at most one per allocator.
        ran = count == 0 || pool->Execute(&m_list, this, slots, false);
        if (!ran) m_list.Reset();
    }
    // The tasks use these allocators and the list's memory, so both may go only once the run is
    // over.
    DestroyAllocators();
    m_list.Release();
    return ran ? slots : 0;
}

zk_int32 MorphemeUpdatePass::RunOnCallingThread(const MorphemeUpdateRequest* requests, zk_uint32 count) {
    if (count != 0 && requests == nullptr) return 0;
    const zk_int32 slots = MakeAllocators(1);
    bool ran = false;
    if (slots > 0 && FillList(requests, count)) {
        m_nextSlot.store(0);
        MtTaskLocalQueueOut queue;
        queue.SetList(&m_list);
        MtTaskWorkerPool::RunQueue(&queue, this, 0);
        m_list.Reset();
        ran = true;
    }
    DestroyAllocators();
    m_list.Release();
    return ran ? slots : 0;
}

void MorphemeUpdatePass::OnThreadBegin(MtTaskContext* context) {
    // The atomic add gives threads that begin together different slots: the first gets 0, the next
    // 1.
    const zk_int32 slot = m_nextSlot.fetch_add(1);
    if (context->workerIndex <= static_cast<zk_uint32>(MtTaskWorkerSettings::kMaxWorkers)) {
        m_slotOfThread[context->workerIndex] = slot;
    }
}

void MorphemeUpdatePass::OnThreadEnd(MtTaskContext* context) { (void)context; }

void MorphemeUpdatePass::UpdateOne(MtTaskContext* context, MorphemeUpdateRequest* request) {
    if (request->motion == nullptr) return;
    // An index beyond the table becomes slot -1, which the range check below rejects.
    const zk_uint32 thread = context->workerIndex;
    const zk_int32 slot =
        thread <= static_cast<zk_uint32>(MtTaskWorkerSettings::kMaxWorkers) ? m_slotOfThread[thread] : -1;
    // A thread without a slot of its own would share another's allocator: it updates nothing.
    if (slot < 0 || slot >= m_tempCount) return;
    NMP::TempMemoryAllocator* temp = m_temps[slot];
    // Each update starts on an empty allocator (nothing of the previous one is kept past its
    // FinishUpdate); the slot keeps the largest amount of the pass for the report.
    temp->reset();
    request->motion->StartUpdate(request->timeStep, temp, true, true, true);
    request->motion->FinishUpdate();
    // The pose is written only after FinishUpdate, when the update begun above is complete.
    request->motion->ApplyToBonePose(request->pose);
    const zk_uint32 amount = static_cast<zk_uint32>(temp->getReportedAmount());
    // No lock is needed, as one thread owns the slot during a run. Amounts of 3000 and then 2000
    // leave 3000.
    if (amount > m_reported[slot]) m_reported[slot] = amount;
}
