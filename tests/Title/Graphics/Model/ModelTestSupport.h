// Recording draw context and small fakes shared by the model tests.
#pragma once

#include <utility>
#include <vector>

#include "Framework/Source/Draw/Context/IDrawContext.h"
#include "Title/Source/Graphics/Model/FlverModelDC.h"
#include "Title/Source/Graphics/Model/MdlMaterial.h"

namespace ModelTestSupport {

// Each override appends its arguments in call order, repeats included, so tests can check sequence
// as well as values. Nothing is reset between calls.
class RecordingContext : public IDrawContext {
public:
    void SetRenderState(zk_int32 index, zk_uint32 value) override { renderStates.emplace_back(index, value); }
    void SetSamplerDesc(zk_int32 sampler, const SamplerStateDesc* const* handle) override {
        // Only the descriptor's address is kept, so it must outlive any test that looks inside it.
        // A null handle is recorded as a null descriptor.
        samplerDescs.emplace_back(sampler, handle != nullptr ? *handle : nullptr);
    }
    bool SetTexture(zk_int32 sampler, ZKGR::ZKTextureBase* texture) override {
        textures.emplace_back(sampler, texture);
        return true;
    }
    // Vertex and pixel shaders share one list, which shows the binding order but not the stage.
    void SetVertexShader(ZKGR::ZKVertexShader* shader) override { shaders.push_back(shader); }
    void SetPixelShader(ZKGR::ZKPixelShader* shader) override { shaders.push_back(shader); }
    void SetPixelShaderConstantsScattered(zk_uint32 count, const zk_uint8* registers, const zk_float32* data) override {
        // Values are packed four floats per register: entry 2 pairs registers[2] with data[8] to
        // data[11].
        for (zk_uint32 i = 0; i < count; ++i) {
            scattered.push_back({registers[i], {data[4 * i], data[4 * i + 1], data[4 * i + 2], data[4 * i + 3]}});
        }
    }
    void SetPixelShaderConstantF(zk_uint32 start, zk_uint32, const zk_float32* data) override {
        // The register count is ignored and only the first four floats are kept, so a longer
        // upload shows just its first register.
        constants.push_back({start, {data[0], data[1], data[2], data[3]}});
    }
    void SetVertexShaderConstantF(zk_uint32 start, zk_uint32, const zk_float32* data) override {
        // Vertex register 5 is stored as 1005, which keeps it apart from pixel register 5 in the
        // same list.
        constants.push_back({start + 1000, {data[0], data[1], data[2], data[3]}});
    }

    struct Constant {
        zk_uint32 reg;
        std::vector<zk_float32> v;
    };
    std::vector<std::pair<zk_int32, zk_uint32>> renderStates;
    std::vector<std::pair<zk_int32, const SamplerStateDesc*>> samplerDescs;
    std::vector<std::pair<zk_int32, ZKGR::ZKTextureBase*>> textures;
    std::vector<const void*> shaders;
    std::vector<Constant> scattered;
    std::vector<Constant> constants;  // vertex registers offset by 1000
};

class FakeModelDC : public FlverModelDC {
public:
    explicit FakeModelDC(IDrawContext* context) : FlverModelDC(context) {}
    void SetBoneMatrices(zk_int32 first, zk_int32 count, const Matrix34* matrices) override {
        // The matrices are copied, so the caller may reuse its buffer for the next palette.
        palettes.emplace_back(first, std::vector<Matrix34>(matrices, matrices + count));
    }
    void SetPreviousBoneMatrices(zk_int32 first, zk_int32 count, const Matrix34* matrices) override {
        previousPalettes.emplace_back(first, std::vector<Matrix34>(matrices, matrices + count));
    }
    void* GetParameterState() override { return &state; }
    int state = 0;
    std::vector<std::pair<zk_int32, std::vector<Matrix34>>> palettes;
    std::vector<std::pair<zk_int32, std::vector<Matrix34>>> previousPalettes;
};

class FakeShaderGroup : public ShaderGroup {
public:
    // The same pair answers every request; only the variant is logged, the other two numbers are
    // dropped.
    void GetShaders(MaterialShaderPair& out, zk_int32 variant, zk_int32, zk_int32) override {
        variants.push_back(variant);
        out = pair;
    }
    // Made-up, distinct addresses, good only for comparing; dereferencing either would crash.
    MaterialShaderPair pair{reinterpret_cast<ZKGR::ZKVertexShader*>(0x10), reinterpret_cast<ZKGR::ZKPixelShader*>(0x20)};
    std::vector<zk_int32> variants;
};

}  // namespace ModelTestSupport
