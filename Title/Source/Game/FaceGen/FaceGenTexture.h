// Stand-in for: face texture synthesis
// It makes no texture: a step only takes the request and a bake draws nothing, so a face keeps
// its mean image until the synthesis is built.
//
// The texture job of one face as the face generation manager schedules it: created with its setup
// record, requested by a post, stepped on the face generation thread while the manager is held and
// given its bake pass on the main thread while a frame is recorded.
//
// Contract: Step runs on the face generation thread under the manager's texture lock, Bake on the
// main thread under the same lock. The synthesis itself (the texture modes over the mean image,
// the tattoo bake and the compression) is not part of this class yet: a step only takes the
// request, and the job stays in state 0.
#pragma once

#include <atomic>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKKR {
class ZKAllocator;
}
class FaceGenParameter;
class FaceGenSam;
class IDrawContext;
class Texture2D;

// What a controller hands over for one face texture.
struct FaceGenTextureSetup {
    FaceGenParameter* parameters = nullptr;
    const void* meanImage = nullptr;  // the model set's mean image entry
    const FaceGenSam* modelSet = nullptr;
    zk_uint32 width = 0;
    zk_uint32 height = 0;
};

class FaceGenTexture {
public:
    FaceGenTexture(ZKKR::ZKAllocator* allocator, const FaceGenTextureSetup& setup);
    virtual ~FaceGenTexture();
    FaceGenTexture(const FaceGenTexture&) = delete;
    FaceGenTexture& operator=(const FaceGenTexture&) = delete;

    // Face generation thread: takes the pending request.
    void Step();
    // Main thread, during frame recording.
    void Bake(IDrawContext* context);

    void Request() { m_requested.store(1, std::memory_order_release); }
    bool IsRequested() const { return m_requested.load(std::memory_order_acquire) != 0; }
    zk_int32 GetState() const { return m_state.load(std::memory_order_acquire); }
    // Main thread, by the morph transfer that takes the finished texture: 7 while it copies, 0
    // once it has.
    void SetState(zk_int32 state) { m_state.store(state, std::memory_order_release); }
    // Frames still to wait after the bake; the morph transfer counts them down.
    zk_int32 GetCountdown() const { return m_countdown.load(std::memory_order_acquire); }
    void DecreaseCountdown() { m_countdown.fetch_sub(1, std::memory_order_acq_rel); }
    // The finished block-compressed texture, or null.
    Texture2D* GetCompressedTexture() const { return m_compressedTexture; }
    zk_uint32 GetStepCount() const { return m_steps.load(std::memory_order_acquire); }
    const FaceGenTextureSetup& GetSetup() const { return m_setup; }

private:
    ZKKR::ZKAllocator* m_allocator;
    FaceGenTextureSetup m_setup;
    std::atomic<zk_int32> m_state;
    std::atomic<zk_uint8> m_requested;
    std::atomic<zk_uint32> m_steps;
    std::atomic<zk_int32> m_countdown{0};
    Texture2D* m_compressedTexture = nullptr;
};
