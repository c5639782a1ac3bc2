/*
 * Packs sampler settings into five words and stores each distinct description once, so that equal
 * descriptions share one address. Init must succeed before GetHandle can give a handle, and
 * handles stay valid until Release, a new Init or the destructor frees the block. Only GetHandle
 * takes the mutex, so the other table calls must not overlap with it.
 */
#include "Framework/Source/Draw/Context/SamplerStateTable.h"

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "Framework/Source/Draw/Context/IDrawContext.h"

SamplerStateDesc SamplerStateDesc::Empty() { return SamplerStateDesc{{0, 0, kEmptyWord2, kEmptyWord3, 0}}; }
SamplerStateDesc SamplerStateDesc::Standard() { return SamplerStateDesc{{0, 0, kStandardWord2, kStandardWord3, 0}}; }

void SamplerStateDesc::SetAddress(zk_uint32 u, zk_uint32 v, zk_uint32 w) {
    // Three 3-bit fields fill bits 8 to 16: (2, 2, 2) stores 0x9200. Larger values are cut to
    // their low bits, so 9 becomes 1.
    words[2] = (words[2] & ~(0x1FFu << 8)) | (u & 7u) << 8 | (v & 7u) << 11 | (w & 7u) << 14;
}

void SamplerStateDesc::SetFilters(zk_uint32 mag, zk_uint32 min, zk_uint32 mip) {
    words[2] = (words[2] & ~(0x1FFu << 17)) | (mag & 7u) << 17 | (min & 7u) << 20 | (mip & 7u) << 23;
}

void SamplerStateDesc::SetMaxAnisotropy(zk_uint32 value) {
    // The field has five bits, so 31 is the largest value it holds and 32 would store 0.
    words[3] = (words[3] & ~(0x1Fu << 20)) | (value & 0x1Fu) << 20;
}

// Sets states 0 to 8 and 10; the sampler's other states keep their values.
void SamplerStateDesc::Apply(IDrawContext* context, zk_int32 sampler) const {
    if (context == nullptr) return;
    context->SetSamplerState(sampler, 3, BorderColour());
    context->SetSamplerState(sampler, 7, LodBias());
    context->SetSamplerState(sampler, 8, MaxMipLevel());
    context->SetSamplerState(sampler, 0, AddressU());
    context->SetSamplerState(sampler, 1, AddressV());
    context->SetSamplerState(sampler, 2, AddressW());
    context->SetSamplerState(sampler, 4, MagFilter());
    context->SetSamplerState(sampler, 5, MinFilter());
    context->SetSamplerState(sampler, 6, MipFilter());
    context->SetSamplerState(sampler, 10, MaxAnisotropy());
}

bool SamplerStateDesc::operator==(const SamplerStateDesc& other) const {
    for (zk_int32 i = 0; i < 5; ++i)
        if (words[i] != other.words[i]) return false;
    return true;
}

SamplerStateTable::SamplerStateTable() { m_mutex.Create(); }

SamplerStateTable::~SamplerStateTable() {
    Release();
    m_mutex.Destroy();
}

bool SamplerStateTable::Init(ZKKR::ZKAllocator* allocator) {
    Release();
    m_allocator = allocator;
    if (allocator == nullptr) return false;
    m_block = static_cast<SamplerStateDesc*>(allocator->AllocateAligned(sizeof(SamplerStateDesc) * kCapacity, 8));
    if (m_block == nullptr) return false;
    for (zk_int32 i = 0; i < kCapacity; ++i) m_block[i] = SamplerStateDesc::Empty();
    m_count = 0;
    return true;
}

const SamplerStateDesc* SamplerStateTable::GetHandle(const SamplerStateDesc& description) {
    m_mutex.Lock(ZKKR::kSyncInfinite);
    const SamplerStateDesc* handle = nullptr;
    if (m_block != nullptr) {
        // Entries never move or change while the block lives, so handles can be compared as
        // pointers. A full table still finds known descriptions and returns null for new ones.
        for (zk_int32 i = 0; i < m_count && handle == nullptr; ++i)
            if (m_block[i] == description) handle = &m_block[i];
        if (handle == nullptr && m_count < kCapacity) {
            m_block[m_count] = description;
            handle = &m_block[m_count++];
        }
    }
    m_mutex.Unlock();
    return handle;
}

void SamplerStateTable::Release() {
    if (m_block != nullptr && m_allocator != nullptr) m_allocator->Free(m_block);
    m_block = nullptr;
    m_count = 0;
}

const SamplerStateDesc* SamplerStateTable::GetEntry(zk_int32 index) const {
    // The bound is the capacity, not the count, so unused slots return the empty description that
    // Init wrote.
    return m_block != nullptr && index >= 0 && index < kCapacity ? &m_block[index] : nullptr;
}
