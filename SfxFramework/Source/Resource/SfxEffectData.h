// One loaded effect of an effect binder: the effect library's object read from a whole effect
// file. Counted; the last Unref destroys the effect and gives the object back to the heap it was
// made on. Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKReferenceCountObject.h"

namespace ZKKR {
class ZKAllocator;
}
namespace FFX {
class FXCreatableEffect;
}

class SfxEffectData : public ZKUT::ZKReferenceCountObject {
public:
    // allocator: where the effect's own objects are read to.
    explicit SfxEffectData(ZKKR::ZKAllocator* allocator) : m_allocator(allocator) {}
    ~SfxEffectData() override { ReleaseEffect(); }
    void DeleteSelf() override;

    // Releases any held effect, then reads the effect file image through the effect library's
    // reader; skip non-zero keeps the reader's cache (the post-load step is skipped). False for no
    // bytes, size 0, or an image the reader refuses (nothing is held then).
    bool Load(const void* bytes, zk_uint32 size, zk_uint8 skip);
    void ReleaseEffect();
    FFX::FXCreatableEffect* GetEffect() const { return m_effect; }
    ZKKR::ZKAllocator* GetAllocator() const { return m_allocator; }

private:
    ZKKR::ZKAllocator* m_allocator;
    FFX::FXCreatableEffect* m_effect = nullptr;
};
