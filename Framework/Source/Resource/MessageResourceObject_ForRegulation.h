// A short message file as a memory resource that first looks for a file of the same name in the
// application's regulation binder: found, its bytes are copied from the binder (inflated when the
// entry is compressed) and no file is read; absent, the file is read as any memory resource reads
// it. The bytes live in one buffer of kCapacity bytes that server diffs overwrite (Update).
//
// The 32-bit value at byte 20 of the header is an offset into the data; it is checked against the
// data's size on every copy and resolved through GetRelocatedTarget, never rewritten in place.
//
// Contract: main thread only. Looks in the binder again on every load; an entry whose bytes
// cannot be delivered fails the load. Data over kCapacity bytes is refused.
#pragma once

#include "Framework/Source/Resource/MemoryResourceObject.h"

class MessageResourceObject_ForRegulation : public MemoryResourceObject {
public:
    ZK_RESOURCE_RUNTIME_CLASS(MessageResourceObject_ForRegulation)
    static constexpr zk_uint32 kCapacity = 1024;
    static constexpr zk_uint32 kRelocatedOffset = 20;

    using MemoryResourceObject::MemoryResourceObject;

    void DoLoad() override;
    bool OnFileRead(void* data, zk_uint32 size) override;
    // Copies new data into the buffer; false (buffer unchanged) for null data, a size over
    // kCapacity, data whose offset at byte 20 lies outside it, or before a buffer exists.
    bool Update(const void* data, zk_uint32 size);

    bool IsRelocated() const { return m_relocated != 0; }
    // The address the offset at byte 20 denotes; null when it is 0 or nothing is loaded.
    const void* GetRelocatedTarget() const;

private:
    // Copies into the buffer after the checks; the buffer is allocated when absent.
    bool Take(const void* data, zk_uint32 size, bool allocate);

    zk_uint32 m_used = 0;
    zk_uint8 m_relocated = 0;
};
