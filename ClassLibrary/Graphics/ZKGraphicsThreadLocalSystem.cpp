/*
 * Keeps one small record per thread, saying whether that thread is set up for graphics work and
 * which copy mode it chose. Setup obtains the record, whereas teardown and the queries only look
 * it up, so a thread that was never set up reads as not initialised with mode 0.
 */
#include "ClassLibrary/Graphics/ZKGraphicsThreadLocalSystem.h"

#include <cstring>

#include "ClassLibrary/Core/Kernel/ZKPanic.h"
#include "ClassLibrary/Core/Kernel/ZKTLS.h"
#include "ClassLibrary/Graphics/GraphicsAllocators.h"

namespace ZKGraphicsThreadLocalSystemImpl {

// The per-thread record; the thread-local storage hands it out zero-filled.
struct Record {
    zk_int32 copyMode;
    zk_uint8 initialized;
};

volatile zk_uint32 g_recordSlot = 0;

Record& ThreadRecord() { return ZKKR::TLS::Get<Record>(g_recordSlot); }

// The record of this thread when it has one; never creates it.
Record* FindThreadRecord() { return static_cast<Record*>(ZKKR::TLS::Find(g_recordSlot)); }

}  // namespace ZKGraphicsThreadLocalSystemImpl

bool ZKGraphicsThreadLocalSystem::Initialize(const zk_int32* settings, bool skipAllocatorCheck) {
    using namespace ZKGraphicsThreadLocalSystemImpl;
    Record& record = ThreadRecord();
    if (record.initialized != 0) ZK_PANIC("ZKGraphicsThreadLocalSystem is already initialized.");
    // The record's fields are still unchanged at this point, so after a false answer the same
    // thread can call again once the allocator exists.
    if (!skipAllocatorCheck && ZKGR::GraphicsAllocators::GetInstance()->GetResourceAllocator() == nullptr) {
        return false;
    }
    // No settings record means the default settings: plain copies.
    const zk_int32 mode = settings != nullptr ? settings[0] : 0;
    switch (mode) {
        case 0:
        case 1:
            record.copyMode = mode;
            record.initialized = 1;
            return true;
        // Modes 2 and 3 are refused without a panic, and the thread stays unmarked.
        case 2:
        case 3:
            return false;
        default:
            ZK_PANIC("%s", "");
    }
}

void ZKGraphicsThreadLocalSystem::Finalize() {
    ZKGraphicsThreadLocalSystemImpl::Record* record = ZKGraphicsThreadLocalSystemImpl::FindThreadRecord();
    if (record == nullptr) return;
    // Clearing the flag is what lets a later Initialize on this thread pass the check for a second
    // initialisation.
    record->initialized = 0;
    record->copyMode = 0;
}

bool ZKGraphicsThreadLocalSystem::IsInitialized() {
    const ZKGraphicsThreadLocalSystemImpl::Record* record = ZKGraphicsThreadLocalSystemImpl::FindThreadRecord();
    return record != nullptr && record->initialized != 0;
}

zk_int32 ZKGraphicsThreadLocalSystem::GetCopyMode() {
    const ZKGraphicsThreadLocalSystemImpl::Record* record = ZKGraphicsThreadLocalSystemImpl::FindThreadRecord();
    return record != nullptr ? record->copyMode : 0;
}

void ZKGraphicsThreadLocalSystem::CopyGraphicsMemory(void* destination, const void* source, zk_size_t byteCount) {
    // An empty copy returns before memcpy, which requires valid pointers even for a count of zero.
    if (byteCount == 0) return;
    std::memcpy(destination, source, byteCount);
}
