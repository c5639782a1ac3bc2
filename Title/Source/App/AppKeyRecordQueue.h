// The key records of one frame (message 256 key down, 257 key up, 258 character, with wparam and
// lparam). Holds at most 8: when full, the newest record gives way to the one that arrives, so
// the first keys of a frame are kept and the latest key is never lost. No allocation.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

struct AppKeyRecord {
    zk_uint32 message;
    zk_uint32 wparam;
    zk_uint32 lparam;
};

class AppKeyRecordQueue {
public:
    static constexpr zk_uint32 kCapacity = 8;

    void Push(zk_uint32 message, zk_uint32 wparam, zk_uint32 lparam) {
        if (m_count > kCapacity - 1) --m_count;  // the newest gives way
        m_records[(m_head + m_count) % kCapacity] = {message, wparam, lparam};
        ++m_count;
    }
    // Takes the oldest record; false when empty.
    bool Pop(AppKeyRecord& record) {
        if (m_count == 0) return false;
        record = m_records[m_head];
        m_head = (m_head + 1) % kCapacity;
        --m_count;
        return true;
    }
    void Clear() { m_head = m_count = 0; }
    zk_uint32 GetCount() const { return m_count; }

private:
    AppKeyRecord m_records[kCapacity] = {};
    zk_uint32 m_head = 0;
    zk_uint32 m_count = 0;
};
