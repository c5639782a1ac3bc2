// What the tests of the framework's multi-texture billboard and point sprite share: the cluster's
// common record, entries of each type code, a block owner, a graphics resource manager that answers
// textures from a map, and a fixture with the effect library started and panics thrown.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <new>
#include <string>
#include <vector>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXColourParams.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamBlock.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXScalarParams.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXSequenceParams.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXClusterTypeRegistry.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKPanic.h"
#include "ClassLibrary/Graphics/ZKTexture.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "SfxFramework/Source/Graphics/FXCGGraphicsResourceManager.h"
#include "SfxFramework/Source/Shader/FXCGShaderContextEntity.h"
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

// A shader context that writes down what a draw asks of it, in order.
class ShaderLog : public FX4CG::FXCGShaderContextEntity {
public:
    void SetViewProjectionMatrix(const Matrix44&) override { log.push_back("vp"); }
    void SetAuxMatrix(const Matrix44&) override { log.push_back("aux"); }
    void SetViewMatrix(const Matrix44& m) override {
        view = m;
        log.push_back("view");
    }
    void ApplyBlendMode(zk_int32 mode, const FX4CG::FXCGDrawContext*) override {
        log.push_back("blend " + std::to_string(mode));
    }
    void SelectSpriteProgram(const FX4CG::FXCGProgramRequest& r) override { Program("sprite", r); }
    void SelectClusterProgram(const FX4CG::FXCGProgramRequest& r) override { Program("cluster", r); }
    void SelectBasicProgram(const FX4CG::FXCGProgramRequest& r) override { Program("basic", r); }
    void BindProgram(const FX4CG::FXCGProgramRequest& r) override { Program("bind", r); }
    void SelectPointSpriteProgram(const FX4CG::FXCGPointSpriteRequest& r) override {
        log.push_back("point " + std::to_string(r.program) + " " +
                      std::to_string(static_cast<zk_int32>(r.values[1])));
    }
    void SelectSimpleProgram(zk_int32 program, const FX4CG::FXCGShaderDrawItem*) override {
        log.push_back("simple " + std::to_string(program));
    }
    void SetDepthRange(zk_float32, zk_float32) override { log.push_back("depth"); }
    void SetTargetValue(zk_int32 value, const FX4CG::FXCGDrawContext*) override {
        log.push_back("target " + std::to_string(value));
    }
    void SetLightRecord(const zk_float32*, const Vector4&) override {}
    bool GetLightTerms(zk_int32, zk_int32, Vector4*, Vector4*, Vector4*) override { return false; }
    void CommitConstants() override { log.push_back("commit"); }

    std::vector<std::string> log;
    Matrix44 view = Matrix44::Identity();

private:
    void Program(const char* kind, const FX4CG::FXCGProgramRequest& r) {
        log.push_back(std::string(kind) + " " + std::to_string(r.program) + " " + std::to_string(r.light));
    }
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
