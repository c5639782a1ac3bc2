// What the tests of the framework's three cluster appearance kinds share: the cluster's common
// record, entries of each type code, a kind's parameter list, a cluster ready to draw, a block
// owner, a curve that misreports its size, the appearance tests' texture manager, a recording
// shader context, and a fixture with the effect library started and panics thrown.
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
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXParticleDrawObject.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKPanic.h"
#include "ClassLibrary/Graphics/ZKTexture.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "SfxFramework/Source/Graphics/FXCGGraphicsResourceManager.h"
#include "SfxFramework/Source/Shader/FXCGShaderContextEntity.h"
#include "SfxFramework/Source/System/SfxFxAdapterLink.h"
#include "Fixtures/FXClusterTestRecord.h"
#include "SfxFramework/AppFFX/SfxFxAppearanceTestSupport.h"
#include "tests/ApplicationLibrary/FFX/FXParamEntries.h"
#include "tests/ApplicationLibrary/FFX/FXTestSupport.h"

namespace SfxFxClusterKindTestSupport {

// The cluster's common record: constant width, height and colour curves.
struct Common {
    explicit Common(zk_float32 w = 2.0f, zk_float32 h = 0.5f,
                    const Vector4& c = Vector4{1.0f, 0.5f, 0.25f, 1.0f})
        : width(w, w), height(h, h), colour(c) {}
    FFX::FXFloatSequenceParamRandomSingleBase width;
    FFX::FXFloatSequenceParamRandomSingleBase height;
    FFX::FXRGBASequenceParamRandomSingleBase colour;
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

// A list of own own entries then extra extension entries for kind Kind's reader; Self (the kind's
// list) puts the entries every reader of the kind takes.
template <class Self, class Kind>
struct KindEntries {
    KindEntries(zk_int32 own, zk_int32 extra) : own(own), list(own + extra) {}
    Self& Own(zk_int32 k, FFX::FXParam* p) {
        list.Put(k, p);
        return static_cast<Self&>(*this);
    }
    Self& Extra(zk_int32 k, FFX::FXParam* p) {
        list.Put(own + k, p);
        return static_cast<Self&>(*this);
    }
    void* Read(Common& c) { return Kind::ReadParams(list.List(own), &c.record, ZKKR::GetDefaultHeap()); }
    zk_int32 own;
    FXTestSupport::ParamEntries list;
};

// A cluster of capacity slots ready to draw: count particles, opaque white, emitter lifetimes.
struct DrawCluster {
    DrawCluster(zk_int32 capacity, zk_int32 count) : cluster(capacity) {
        cluster->params = &params;
        cluster->count = count;
        cluster->colour = 0xFFFFFFFFu;
    }
    FFX::FXClusterParamRecord params{-1.0f, 1.0f, 0.0f, 0};
    ZKTest::FXClusterTestRecord cluster;
};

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

using SfxFxAppearanceTestSupport::OwnedTexture;
using SfxFxAppearanceTestSupport::TextureManager;

// An appearance of kind Kind made from a block (both freed with the test) and the resources the
// kind's test puts before Make, with textures from its manager.
template <class Kind>
struct KindMade {
    explicit KindMade(void* b) : block(b) {}
    ~KindMade() {
        if (appearance != nullptr) {
            appearance->~Kind();
            ZKKR::GetDefaultHeap()->Free(appearance);
        }
    }
    KindMade(const KindMade&) = delete;
    KindMade& operator=(const KindMade&) = delete;
    void Make(FFX::FXClusterDrawData* data) {
        appearance = static_cast<Kind*>(Kind::Create(block.block, &resources, data, ZKKR::GetDefaultHeap()));
    }
    TextureManager manager;
    BlockPtr block;
    typename Kind::Resources resources{};
    Kind* appearance = nullptr;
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
