// What the layout tests share: a render context that records what components push and draw, an allocator
// that fails after a number of blocks, and the layout system set up on a test heap.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKForwardingAllocator.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "Fixtures/BufferHeap.h"
#include "Title/Source/Game/FrontEnd/Layout/FeLayoutSystem.h"
#include "Title/Source/Game/FrontEnd/Layout/IFeRenderContext.h"

namespace FeLayoutTestSupport {

// Records the stack calls in log (pushes with their values where the order matters) and the draws
// in quads and masks, so that tests read what a render context would have drawn.
class RecordingContext : public IFeRenderContext {
public:
    struct Quad {
        ZKGR::ZKTextureBase* texture;
        Matrix34 world;
        zk_uint32 fitFlags;
        FeRect position;
        zk_uint32 colour;
        FeRect uv;
        bool colourIsFinal;
    };
    struct Mask {
        ZKGR::ZKTextureBase* texture;
        FeRect rect;
        FeRect uv;
        Matrix44 world;
    };

    void BeginFrame() override { log.push_back("frame"); }
    void ResetShaderCache() override { log.push_back("reset"); }
    void PushShapeColours(zk_uint32 add, zk_uint32 multiply) override {
        log.push_back("+shapeColour");
        colours.push_back({add, multiply});
    }
    void PopShapeColours() override { log.push_back("-shapeColour"); }
    void PushTextColours(zk_uint32 add, zk_uint32 multiply) override {
        log.push_back("+textColour");
        colours.push_back({add, multiply});
    }
    void PopTextColours() override { log.push_back("-textColour"); }
    void PushAlpha(zk_float32 f) override {
        alphas.push_back(f);
        log.push_back("+alpha");
    }
    void PopAlpha() override {
        alphas.pop_back();
        log.push_back("-alpha");
    }
    zk_float32 GetAlpha() const override {
        float a = 1.0f;
        for (float f : alphas) a *= f;
        return a;
    }
    void PushBlendMode(zk_int32 mode) override { log.push_back("+blend" + std::to_string(mode)); }
    void PopBlendMode() override { log.push_back("-blend"); }
    void PushGroup(zk_int32 id) override { log.push_back("+group" + std::to_string(id)); }
    void PopGroup(zk_int32 id) override { log.push_back("-group" + std::to_string(id)); }
    void BeginMaskScope(zk_int32 clip) override { log.push_back("mask" + std::to_string(clip)); }
    void EndMaskScopeIfDeeper(zk_int32 depth) override { endIfDeeper.push_back(depth); }
    void EndMaskScope() override { log.push_back("endMask"); }
    void SetMask(ZKGR::ZKTextureBase* texture, const FeRect& rect, const FeRect& uv, const Matrix44& world) override {
        masks.push_back({texture, rect, uv, world});
    }
    void SetTexture(ZKGR::ZKTextureBase* texture) override { m_texture = texture; }
    void SetWorldMatrix(const Matrix34& world, zk_uint32 fitFlags) override {
        m_world = world;
        m_fitFlags = fitFlags;
    }
    void DrawQuad(const FeRect& position, zk_uint32 colour, const FeRect& uv, bool colourIsFinal) override {
        quads.push_back({m_texture, m_world, m_fitFlags, position, colour, uv, colourIsFinal});
    }
    FeRect GetViewport() const override { return viewport; }
    bool DrawText(const FeTextDraw& text) override {
        texts.push_back(text);
        log.push_back("text");
        return true;
    }
    std::vector<std::string> log;
    std::vector<FeTextDraw> texts;
    std::vector<float> alphas;
    std::vector<std::pair<zk_uint32, zk_uint32>> colours;  // (add, multiply) as pushed
    std::vector<zk_int32> endIfDeeper;
    std::vector<Quad> quads;
    std::vector<Mask> masks;
    FeRect viewport{0.0f, 0.0f, 1280.0f, 720.0f};

private:
    ZKGR::ZKTextureBase* m_texture = nullptr;
    Matrix34 m_world{};
    zk_uint32 m_fitFlags = 0;
};

// Fails every block after the first `budget` (negative: never).
class FailingAllocator : public ZKKR::ZKForwardingAllocatorTo<ZKKR::ZKAllocator> {
public:
    explicit FailingAllocator(ZKKR::ZKAllocator* target) : ZKForwardingAllocatorTo(target) {}
    void* Allocate(zk_size_t size) override { return Take() ? ZKForwardingAllocatorTo::Allocate(size) : nullptr; }
    void* AllocateAligned(zk_size_t size, zk_size_t alignment) override {
        return Take() ? ZKForwardingAllocatorTo::AllocateAligned(size, alignment) : nullptr;
    }
    int budget = -1;
    int taken = 0;

private:
    bool Take() {
        if (budget >= 0 && taken >= budget) return false;
        ++taken;
        return true;
    }
};

// The layout system on a heap of the test's, shut down at the end.
class SystemOnHeap {
public:
    explicit SystemOnHeap(FeLayoutSystem::EventCallback callback = nullptr, FeRenderSystem* render = nullptr)
        : heap(1 << 20), second(1 << 16) {
        FeLayoutSystem::Initialize(heap.get(), second.get(), render, callback);
    }
    ~SystemOnHeap() { FeLayoutSystem::Shutdown(); }
    ZKTest::BufferHeap heap;
    ZKTest::BufferHeap second;
};

}  // namespace FeLayoutTestSupport
