/*
 * Keeps a short message in one fixed buffer, filled from the regulation binder or else from the
 * file. OnFileRead and Update share Take, which makes its checks before it touches the buffer, so
 * refused data leaves the earlier message intact. Only the OnFileRead path may allocate.
 */
#include "Framework/Source/Resource/MessageResourceObject_ForRegulation.h"

#include <cstring>

#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "Framework/Source/Resource/RegulationBinderHooks.h"

namespace MessageResourceObject_ForRegulationDetail {
zk_uint32 OffsetAt20(const zk_uint8* bytes, zk_uint32 size) {
    // Data under 24 bytes cannot hold the field and counts as offset 0, which means no target.
    if (size < MessageResourceObject_ForRegulation::kRelocatedOffset + 4) return 0;
    return ZKUT::LoadLittleEndian32(bytes + MessageResourceObject_ForRegulation::kRelocatedOffset);
}
}  // namespace MessageResourceObject_ForRegulationDetail

void MessageResourceObject_ForRegulation::DoLoad() {
    // The block is always a copy, so the binder's bytes and the record's inflated ones serve alike.
    auto complete = [this](void* data, zk_uint32 size, bool) { OnReadComplete(data, size, nullptr); };
    if (!RegulationBinderHooks::LoadEntry(GetPath(), GetDataAllocatorOfBlock(), complete))
        MemoryResourceObject::DoLoad();
}

bool MessageResourceObject_ForRegulation::Take(const void* data, zk_uint32 size, bool allocate) {
    if (data == nullptr || size > kCapacity) return false;
    const zk_uint8* bytes = static_cast<const zk_uint8*>(data);
    // An offset that points outside the data would be followed by every reader of the message.
    const zk_uint32 offset = MessageResourceObject_ForRegulationDetail::OffsetAt20(bytes, size);
    // With 100 bytes, offsets 1 to 99 pass and 100 is refused; 0 passes, even for empty data.
    if (offset >= size && offset != 0) return false;
    Memory& memory = GetMemory();
    // A buffer that is large enough is reused, so an update leaves its address unchanged.
    if (memory.GetData() == nullptr || memory.GetSize() < kCapacity) {
        if (!allocate || memory.AllocateAligned(kCapacity, 16) == nullptr) return false;
    }
    // Clearing the full capacity keeps the tail of a longer earlier message from showing behind a
    // shorter one.
    std::memset(memory.GetData(), 0, kCapacity);
    if (size != 0) std::memcpy(memory.GetData(), bytes, size);
    m_used = size;
    m_relocated = 1;
    return true;
}

bool MessageResourceObject_ForRegulation::OnFileRead(void* data, zk_uint32 size) { return Take(data, size, true); }

bool MessageResourceObject_ForRegulation::Update(const void* data, zk_uint32 size) { return Take(data, size, false); }

const void* MessageResourceObject_ForRegulation::GetRelocatedTarget() const {
    const zk_uint8* bytes = static_cast<const zk_uint8*>(GetMemory().GetData());
    if (bytes == nullptr) return nullptr;
    const zk_uint32 offset = MessageResourceObject_ForRegulationDetail::OffsetAt20(bytes, m_used);
    return offset != 0 && offset < m_used ? bytes + offset : nullptr;
}
