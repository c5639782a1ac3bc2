// The Sfx system's live resource manager: binders and every resource they produce, found by name
// and runtime class in 109 buckets. While a binder's bytes are being parsed it also publishes
// that binder's texture resources, so that models built from the same binder find them before
// they are registered. Main thread only.
#pragma once

#include "ClassLibrary/Core/Util/PODVector.h"
#include "Framework/Source/Resource/LiveResourceManager.h"

class SfxTextureResourceObject;

class SfxResourceManager : public LiveResourceManager {
public:
    static constexpr zk_uint32 kBucketCount = 109;
    static constexpr zk_uint32 kIdleTimePressed = 5000;
    static constexpr zk_uint32 kIdleTimeFull = 0;

    // idleTimeNormal: what the Sfx system gives (109).
    SfxResourceManager(ZKKR::ZKAllocator* allocator, zk_uint32 idleTimeNormal)
        : LiveResourceManager(allocator, idleTimeNormal, kIdleTimePressed, kIdleTimeFull, kBucketCount) {}

    typedef ZKUT::PODVector<SfxTextureResourceObject*> TextureList;
    // The texture resources of the binder being parsed, or null outside parsing (not owned).
    const TextureList* GetPendingTextures() const { return m_pendingTextures; }
    void SetPendingTextures(const TextureList* textures) { m_pendingTextures = textures; }

private:
    const TextureList* m_pendingTextures = nullptr;
};
