// Sampler descriptions kept unique by value: a description of five words becomes a handle (the
// address of the stored copy) that draw contexts apply in one call. Capped at 512 descriptions
// and never shrinking, so handles stay valid for the table's life; lookups are linear under the
// table's light mutex.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKSyncObjects.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKKR {
class ZKAllocator;
}

class IDrawContext;

// Word 2 packs maximum mip level (bits 0-3), address U/V/W (8-10, 11-13, 14-16), magnification,
// minification and mip filter (17-19, 20-22, 23-25); word 3 bits 20-24 the maximum anisotropy.
class SamplerStateDesc {
public:
    zk_uint32 words[5];

    static constexpr zk_uint32 kEmptyWord2 = 0x241200D0u;
    static constexpr zk_uint32 kEmptyWord3 = 0x100000u;
    static constexpr zk_uint32 kStandardWord2 = 0x253400D0u;
    static constexpr zk_uint32 kStandardWord3 = 0x400000u;

    static SamplerStateDesc Empty();
    static SamplerStateDesc Standard();

    zk_uint32 BorderColour() const { return words[0]; }
    zk_uint32 LodBias() const { return words[1]; }
    zk_uint32 MaxMipLevel() const { return words[2] & 0xFu; }
    zk_uint32 AddressU() const { return (words[2] >> 8) & 7u; }
    zk_uint32 AddressV() const { return (words[2] >> 11) & 7u; }
    zk_uint32 AddressW() const { return (words[2] >> 14) & 7u; }
    zk_uint32 MagFilter() const { return (words[2] >> 17) & 7u; }
    zk_uint32 MinFilter() const { return (words[2] >> 20) & 7u; }
    zk_uint32 MipFilter() const { return (words[2] >> 23) & 7u; }
    zk_uint32 MaxAnisotropy() const { return (words[3] >> 20) & 0x1Fu; }
    void SetAddress(zk_uint32 u, zk_uint32 v, zk_uint32 w);
    void SetFilters(zk_uint32 mag, zk_uint32 min, zk_uint32 mip);
    void SetMaxAnisotropy(zk_uint32 value);

    // Sets sampler states 3, 7, 8, 0, 1, 2, 4, 5, 6 and 10 of the sampler through the context.
    void Apply(IDrawContext* context, zk_int32 sampler) const;

    bool operator==(const SamplerStateDesc& other) const;
};

class SamplerStateTable {
public:
    static constexpr zk_int32 kCapacity = 512;

    SamplerStateTable();
    ~SamplerStateTable();
    SamplerStateTable(const SamplerStateTable&) = delete;
    SamplerStateTable& operator=(const SamplerStateTable&) = delete;

    // Allocates room for 512 descriptions (8-byte aligned) and fills it with empty entries. False
    // when the block cannot be allocated: the table then refuses every request.
    bool Init(ZKKR::ZKAllocator* allocator);
    // The handle of the description: the stored equal one, else a new one while there is room;
    // 0 when the table is full or has no storage.
    const SamplerStateDesc* GetHandle(const SamplerStateDesc& description);
    void Release();

    zk_int32 GetCount() const { return m_count; }
    // Entry i of the block (tests: empty entries hold the empty description); null past the end.
    const SamplerStateDesc* GetEntry(zk_int32 index) const;

private:
    ZKKR::ZKAllocator* m_allocator = nullptr;
    SamplerStateDesc* m_block = nullptr;
    zk_int32 m_count = 0;
    ZKKR::ZKPlainLightMutex m_mutex;  // created and destroyed with the table
};
