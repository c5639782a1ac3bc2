// What the tests of the framework's multi-texture billboard and point sprite share: the cluster's
// common record, entries of each type code, a block owner, a graphics resource manager that answers
// textures from a map, and a fixture with the effect library started and panics thrown.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <new>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXColourParams.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamBlock.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXScalarParams.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXSequenceParams.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXClusterTypeRegistry.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKPanic.h"
#include "ClassLibrary/Graphics/ZKTexture.h"
#include "SfxFramework/Source/Graphics/FXCGGraphicsResourceManager.h"
#include "SfxFramework/Source/System/SfxFxAdapterLink.h"
#include "tests/ApplicationLibrary/FFX/FXTestSupport.h"

namespace SfxFxClusterKindTestSupport {

struct Common {
    FFX::FXFloatSequenceParamRandomSingleBase width{2.0f, 2.0f};
    FFX::FXFloatSequenceParamRandomSingleBase height{0.5f, 0.5f};
    FFX::FXRGBASequenceParamRandomSingleBase colour{Vector4{1.0f, 0.5f, 0.25f, 1.0f}};
    FFX::FXClusterCommonParams record{&width, &height, nullptr, &colour, 0};
};

// Entries by type code: 1 integer, 4 float, 9 object (a colour curve); a constant float curve.
inline FFX::FXParam* IntEntry(zk_int32 v) {
    return new FFX::FXIntParamReal(v);
}
inline FFX::FXParam* FloatEntry(zk_float32 v) {
    return new FFX::FXFloatParamReal(v);
}
inline FFX::FXParam* ObjectEntry() {
    return new FFX::FXRGBASequenceParamRandomSingleBase(Vector4{1.0f, 1.0f, 1.0f, 1.0f});
}
inline FFX::FXParam* CurveEntry(zk_float32 v) {
    return new FFX::FXFloatSequenceParamRandomSingleBase(v, v);
}
inline FFX::FXParam* RangeEntry(zk_float32 lo, zk_float32 hi) {
    return new FFX::FXFloatSequenceParamRandomSingleBase(lo, hi);
}

// A parameter block freed to the default heap.
struct BlockPtr {
    explicit BlockPtr(void* b) : block(static_cast<FFX::FXParamBlock*>(b)) {}
    ~BlockPtr() { FFX::FXParamBlock::Free(block, ZKKR::GetDefaultHeap()); }
    BlockPtr(const BlockPtr&) = delete;
    BlockPtr& operator=(const BlockPtr&) = delete;
    FFX::FXParamBlock* block;
};

// Reports more data than it writes: the block's written size then differs from its computed one.
class Misreporting : public FFX::FXFloatSequenceParamRandomSingleBase {
public:
    Misreporting() : FXFloatSequenceParamRandomSingleBase(1.0f, 2.0f) {}
    zk_uint32 GetCurveDataSize(zk_int32) const override { return 16; }
};

// The framework's tables, answering textures from a map (each texture keeps one reference of the
// test's until the manager goes).
class TextureManager : public FX4CG::FXCGGraphicsResourceManager {
public:
    TextureManager() {
        ManagerSetupRecord record;
        const zk_int32 words[5] = {38, 39, 40, 54, 0};
        for (int i = 0; i < 5; ++i) record.drawGroups[i] = words[i];
        Initialize(record, nullptr);
    }
    ~TextureManager() override {
        for (auto& t : textures) t.second->Unref();
    }
    TextureManager(const TextureManager&) = delete;
    TextureManager& operator=(const TextureManager&) = delete;
    void FindTexture(TextureRef* out, zk_int32 id) override {
        const auto found = textures.find(id);
        out->Reset(found != textures.end() ? found->second : nullptr);
    }
    ZKGR::ZKTexture2D* Add(zk_int32 id) {
        ZKKR::ZKAllocator* heap = ZKKR::GetDefaultHeap();
        void* memory = heap->AllocateAligned(sizeof(ZKGR::ZKTexture2D), alignof(ZKGR::ZKTexture2D));
        auto* texture = new (memory) ZKGR::ZKTexture2D(nullptr, heap);
        texture->AddRef();
        textures[id] = texture;
        return texture;
    }
    std::map<zk_int32, ZKGR::ZKTexture2D*> textures;
};

// The effect library started (and the thread's generator on its default seed), panics thrown.
class KindTest : public FXTestSupport::EnvironmentTest {
protected:
    void SetUp() override {
        EnvironmentTest::SetUp();
        m_mode = ZKKR::GetPanicMode();
        ZKKR::SetPanicMode(ZKKR::kPanicThrowException);
    }
    void TearDown() override {
        ZKKR::SetPanicMode(m_mode);
        EnvironmentTest::TearDown();
    }
    Common common;

private:
    zk_int32 m_mode = 0;
};

}  // namespace SfxFxClusterKindTestSupport
