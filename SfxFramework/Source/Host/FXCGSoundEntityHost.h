// The host of an effect sound: made on the heap when an effect node starts a sound, it heads the
// node's host chain, moves the sound with the node each frame, pauses and resumes it with the
// node's visibility and, when its request asked for it, stops it when the node ends; every call
// is passed on to the host below it. Main thread only; O(1) per call.
#pragma once

#include <cstddef>

#include "SfxFramework/Source/Entity/FXCGDrawEntityHost.h"

class SfxFxAdapterBase;
namespace ZKKR {
class ZKAllocator;
}

namespace FX4CG {

class FXCGSoundEntityHost : public FXCGDrawEntityHost {
public:
    static constexpr zk_size_t kAlignment = 8;

    // Memory from allocator (alignment 8); null when it has none. Deleting gives it back to the
    // allocator that owns it.
    static void* operator new(std::size_t size, ZKKR::ZKAllocator* allocator) noexcept;
    static void operator delete(void* block) noexcept;
    static void operator delete(void* block, ZKKR::ZKAllocator* allocator) noexcept;

    FXCGSoundEntityHost(const zk_float32* start, FFX::FXEffectInstance* node, zk_uint64 sound,
                        SfxFxAdapterBase* owner, bool stop);
    // Stops the sound when the request asked for it; otherwise it plays on.
    ~FXCGSoundEntityHost() override;
    void Update(FXCGDrawPass* pass) override;
    bool Draw(FXCGDrawPass* pass) override;
    void SetVisible(bool on) override;
    zk_int32 GetKind() const override { return 10; }
    bool IsHeapAllocated() const override { return true; }
    bool AttachChild(FXCGDrawEntityHost* host) override {
        child = host;
        return true;
    }
    FXCGDrawEntityHost* GetChild() const override { return child; }
    FXCGDrawEntityHost* GetLeaf() override { return child != nullptr ? child->GetLeaf() : this; }

    zk_uint64 handle;
    SfxFxAdapterBase* adapter;
    zk_uint8 stopOnDestroy;
    FXCGDrawEntityHost* child = nullptr;
};

}  // namespace FX4CG
