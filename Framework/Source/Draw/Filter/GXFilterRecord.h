// A filter's pass record is two 32-bit words, and its parameter block lives in the frame's memory.
// Addresses are 64-bit here, so both words carry the block's address and whatever else the record
// would hold (a mode, a kind) travels in the block itself.
#pragma once

#include <cstdint>
#include <cstring>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Framework/Source/Draw/GX/GXDrawCommandBuffer.h"
#include "Framework/Source/Draw/GX/GXDrawCommandList.h"

namespace GXFilterRecord {

inline void Pack(const void* block, zk_uint32 record[2]) {
    const auto address = reinterpret_cast<std::uintptr_t>(block);
    record[0] = static_cast<zk_uint32>(address & 0xFFFFFFFFu);
    record[1] = static_cast<zk_uint32>(static_cast<std::uint64_t>(address) >> 32);
}

template <class T>
const T* Unpack(const zk_uint32* record) {
    if (record == nullptr) return nullptr;
    const std::uint64_t address = record[0] | (static_cast<std::uint64_t>(record[1]) << 32);
    return reinterpret_cast<const T*>(static_cast<std::uintptr_t>(address));
}

// A copy of block in the frame's data memory of the list, or null when memory ran out.
template <class T>
const T* CopyToFrame(GXDrawCommandList* list, const T& block) {
    if (list == nullptr || list->GetBuffer() == nullptr) return nullptr;
    void* copy = list->GetBuffer()->AllocateData(sizeof(T), alignof(T));
    if (copy != nullptr) std::memcpy(copy, &block, sizeof(T));
    return static_cast<const T*>(copy);
}

// Records item as one draw under (key, subKey) with a copy of command as its parameter block;
// false when memory ran out or the list refused the draw.
template <class T>
bool RecordDraw(GXDrawCommandList* list, GXDrawItem* item, zk_uint32 key, zk_uint32 subKey, const T& command) {
    const T* block = CopyToFrame(list, command);
    if (block == nullptr) return false;
    zk_uint32 record[2];
    Pack(block, record);
    list->SetCommandKey(key, subKey);
    const bool recorded = list->DrawItem(item, record);
    list->CloseCommand();
    return recorded;
}

}  // namespace GXFilterRecord
