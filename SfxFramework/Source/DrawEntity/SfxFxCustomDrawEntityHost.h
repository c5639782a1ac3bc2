// The base of the custom draw entities' hosts (blink, flicker, radial blur, the tracers): they
// do nothing on update and keep the instance time of the last frame whose record they wrote, so
// a frame's elapsed time spans every refused frame before it.
#pragma once

#include <algorithm>
#include <new>
#include <utility>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "SfxFramework/Source/Entity/FXCGDrawEntity.h"
#include "SfxFramework/Source/Entity/FXCGDrawEntityHost.h"

namespace ZKGR {
class ZKTextureBase;
}

class SfxFxCustomDrawEntityHost : public FX4CG::FXCGDrawEntityHost {
public:
    zk_int32 GetKind() const override { return m_kind; }
    void Update(FX4CG::FXCGDrawPass* pass) override { (void)pass; }

    zk_float32 GetPreviousTime() const { return m_previousTime; }

protected:
    // The previous time starts at the instance's time (0 without one).
    SfxFxCustomDrawEntityHost(SfxSystem* sfx, const zk_float32* start, FFX::FXEffectInstance* node, zk_int32 kind);

    // Makes the host's entity on allocator with the action's parameter list and hands it to the
    // base; none made (no allocator or no memory) leaves the host without one, and it then draws
    // nothing.
    template <class Entity, class... Args>
    void MakeEntity(ZKKR::ZKAllocator* allocator, DrawEntityReleaseList* releaseList, const FFX::FXParamList* params,
                    Args&&... args) {
        if (allocator == nullptr) return;
        // Pointers need more than the 4-byte alignment a 32-bit build asks for.
        void* block = allocator->AllocateAligned(sizeof(Entity), std::max<zk_size_t>(4, alignof(Entity)));
        if (block == nullptr) return;
        auto* entity = new (block) Entity(std::forward<Args>(args)...);
        entity->paramList = const_cast<FFX::FXParamList*>(params);
        SetDrawEntity(entity, releaseList);
    }
    // The texture of a resource id in the system's graphics resources; none without them.
    static ZKGR::ZKTextureBase* FindTexture(const SfxSystem* sfx, zk_int32 id);

    zk_float32 m_previousTime = 0.0f;

private:
    zk_int32 m_kind;
};
