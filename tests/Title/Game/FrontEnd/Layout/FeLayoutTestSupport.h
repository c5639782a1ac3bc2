// What the layout tests share: a render context that records what components push, an allocator
// that fails after a number of blocks, and the layout system set up on a test heap.
#pragma once

#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKForwardingAllocator.h"
#include "Fixtures/BufferHeap.h"
#include "Title/Source/Game/FrontEnd/Layout/FeLayoutSystem.h"
#include "Title/Source/Game/FrontEnd/Layout/IFeRenderContext.h"

namespace FeLayoutTestSupport {

class RecordingContext : public IFeRenderContext {
public:
    void BeginFrame() override { log.push_back("frame"); }
    void ResetShaderCache() override { log.push_back("reset"); }
    void PushShapeColourPair(const zk_uint8*, const zk_uint8*) override { log.push_back("+shapeColour"); }
    void PopShapeColourPair() override { log.push_back("-shapeColour"); }
    void PushTextColourPair(const zk_uint8*, const zk_uint8*) override { log.push_back("+textColour"); }
    void PopTextColourPair() override { log.push_back("-textColour"); }
    void PushAlphaFactor(float f) override {
        alphas.push_back(f);
        log.push_back("+alpha");
    }
    void PopAlphaFactor() override {
        alphas.pop_back();
        log.push_back("-alpha");
    }
    float GetAlphaFactor() const override {
        float a = 1.0f;
        for (float f : alphas) a *= f;
        return a;
    }
    void PushBlendMode(zk_uint8 mode) override { log.push_back("+blend" + std::to_string(mode)); }
    void PopBlendMode() override { log.push_back("-blend"); }
    void PushGroup(zk_uint32 id) override { log.push_back("+group" + std::to_string(id)); }
    void PopGroup() override { log.push_back("-group"); }
    void BeginMaskScope(zk_uint16 clip) override { log.push_back("mask" + std::to_string(clip)); }
    void EndMaskScopesBelow(zk_uint16) override {}
    bool DrawText(const FeTextDraw& text) override {
        texts.push_back(text);
        log.push_back("text");
        return true;
    }
    std::vector<std::string> log;
    std::vector<FeTextDraw> texts;
    std::vector<float> alphas;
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
    explicit SystemOnHeap(FeLayoutSystem::EventCallback callback = nullptr) : heap(1 << 20), second(1 << 16) {
        FeLayoutSystem::Initialize(heap.get(), second.get(), nullptr, callback);
    }
    ~SystemOnHeap() { FeLayoutSystem::Shutdown(); }
    ZKTest::BufferHeap heap;
    ZKTest::BufferHeap second;
};

}  // namespace FeLayoutTestSupport
