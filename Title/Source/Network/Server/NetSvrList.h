// The game servers the login can reach, as the login manager keeps them: reference-counted,
// entries held as byte copies on the list's allocator. The login always uses entry 0.
//
// Contract: main thread only. Add is amortised O(1); a failed allocation leaves the list as it was.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKReferenceCountObject.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKKR {
class ZKAllocator;
}

// One server as the list keeps it; wide texts are UTF-16, ended by a zero, the rest zero.
struct NetSvrServerEntry {
    static constexpr zk_uint32 kNameUnits = 32;
    static constexpr zk_uint32 kHostUnits = 64;
    static constexpr zk_uint32 kAuxiliaryUnits = 20;
    zk_wchar name[kNameUnits];
    zk_wchar host[kHostUnits];
    zk_wchar auxiliary[kAuxiliaryUnits];
    zk_uint32 port;  // read as 16 bits
    zk_uint8 options[4];
};

class NetSvrList : public ZKUT::ZKReferenceCountObject {
public:
    static constexpr zk_uint32 kInitialCapacity = 5;

    // Null when the list or its first block cannot be had.
    static NetSvrList* Create(ZKKR::ZKAllocator* allocator);
    void DeleteSelf() override;
    ~NetSvrList() override;

    bool Add(const NetSvrServerEntry& entry);
    zk_uint32 GetCount() const { return m_count; }
    // Null outside the list.
    const NetSvrServerEntry* GetEntry(zk_uint32 index) const { return index < m_count ? &m_entries[index] : nullptr; }

private:
    explicit NetSvrList(ZKKR::ZKAllocator* allocator) : m_allocator(allocator) {}

    ZKKR::ZKAllocator* m_allocator;
    NetSvrServerEntry* m_entries = nullptr;
    zk_uint32 m_count = 0;
    zk_uint32 m_capacity = 0;
};
