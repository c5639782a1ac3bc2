/*
 * Keeps the current table of TimeAct data operations and supplies a default one that stores a
 * plain copy of the file. Callers fetch the table for each operation and pass back the untyped
 * pointer that its create returned, so data and table must match.
 */
#include "Framework/Source/Resource/TimeActDataHooks.h"

#include <atomic>

#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "Framework/Source/Memory/Memory.h"

namespace TimeActDataHooks {

namespace TimeActDataHooksDetail {
// The default data: the file's bytes, copied.
struct PlainCopy {
    explicit PlainCopy(ZKKR::ZKAllocator* heap) : allocator(heap), bytes(heap) {}
    ZKKR::ZKAllocator* allocator;
    Memory bytes;
};
void* Create(ZKKR::ZKAllocator* allocator) {
    return allocator != nullptr ? new (allocator) PlainCopy(allocator) : nullptr;
}
bool Load(void* data, const void* bytes, zk_uint32 size) {
    PlainCopy* copy = static_cast<PlainCopy*>(data);
    if (bytes == nullptr || size == 0) {
        // An empty load also drops the earlier copy, so HeldSize does not go on reporting old
        // bytes.
        copy->bytes.Free();
        return false;
    }
    return copy->bytes.CopyFrom(bytes, size);
}
void Clear(void* data) { static_cast<PlainCopy*>(data)->bytes.Free(); }
zk_uint32 HeldSize(const void* data) {
    return static_cast<zk_uint32>(static_cast<const PlainCopy*>(data)->bytes.GetSize());
}
void Destroy(void* data) {
    PlainCopy* copy = static_cast<PlainCopy*>(data);
    // The object carries its own allocator because Destroy is handed nothing but the pointer.
    ZKKR::DeleteObject(copy, copy->allocator);
}

const TimeActDataOps kPlainCopy = {&Create, &Load, &Clear, &HeldSize, &Destroy};
std::atomic<const TimeActDataOps*> g_ops{nullptr};
}  // namespace TimeActDataHooksDetail

const TimeActDataOps& GetTimeActDataOps() {
    const TimeActDataOps* ops = TimeActDataHooksDetail::g_ops.load(std::memory_order_acquire);
    return ops != nullptr ? *ops : TimeActDataHooksDetail::kPlainCopy;
}

void SetTimeActDataOps(const TimeActDataOps* ops) {
    // Pairs with the acquire load: a thread that sees the new pointer also sees the table contents
    // written before this store.
    TimeActDataHooksDetail::g_ops.store(ops, std::memory_order_release);
}

}  // namespace TimeActDataHooks
