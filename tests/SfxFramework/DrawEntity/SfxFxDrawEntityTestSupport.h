// Test support for the custom draw entities: a draw context that keeps the render and sampler
// states in call order, the last value of each shader register, the textures per stage and
// every primitive drawn from memory (with a copy of its vertices); a shader context that keeps
// the programs and blend modes asked for; the inputs of an entity draw over both; and a draw
// pass over one frame's render context for the hosts.
#pragma once

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "Framework/Draw/GX/GXDrawPassTestSupport.h"
#include "Framework/Source/Draw/Context/IDrawContext.h"
#include "SfxFramework/SfxPassTestSupport.h"
#include "SfxFramework/Source/Draw/FXCGDrawContext.h"
#include "SfxFramework/Source/DrawEntity/SfxFxDrawStateRoutines.h"
#include "SfxFramework/Source/Handle/SfxUserDataRecord.h"
#include "SfxFramework/Source/Pass/SfxFxDrawPass.h"
#include "SfxFramework/Source/Shader/FXCGShaderContextEntity.h"

namespace SfxFxDrawEntityTestSupport {

struct DrawnPrimitive {
    zk_int32 type;
    zk_uint32 vertexCount;
    zk_uint32 stride;
    std::vector<zk_uint8> bytes;

    // Float lane of vertex v at byte offset.
    zk_float32 Lane(zk_uint32 v, zk_uint32 offset) const {
        zk_float32 f;
        std::memcpy(&f, bytes.data() + v * stride + offset, sizeof(f));
        return f;
    }
};

class RecordingContext : public IDrawContext {
public:
    std::vector<std::pair<zk_int32, zk_uint32>> renderStates;
    std::map<std::pair<zk_int32, zk_int32>, zk_uint32> samplerStates;
    std::map<zk_int32, ZKGR::ZKTextureBase*> textures;
    std::map<zk_uint32, Vector4> vertexRegisters;
    std::map<zk_uint32, Vector4> pixelRegisters;
    std::vector<DrawnPrimitive> draws;

    void SetRenderState(zk_int32 index, zk_uint32 value) override { renderStates.emplace_back(index, value); }
    void SetSamplerState(zk_int32 sampler, zk_int32 index, zk_uint32 value) override {
        samplerStates[{sampler, index}] = value;
    }
    bool SetTexture(zk_int32 sampler, ZKGR::ZKTextureBase* texture) override {
        textures[sampler] = texture;
        return true;
    }
    void SetVertexShaderConstantF(zk_uint32 start, zk_uint32 count, const zk_float32* data) override {
        for (zk_uint32 i = 0; i < count; ++i)
            vertexRegisters[start + i] = Vector4{data[4 * i], data[4 * i + 1], data[4 * i + 2], data[4 * i + 3]};
    }
    void SetPixelShaderConstantF(zk_uint32 start, zk_uint32 count, const zk_float32* data) override {
        for (zk_uint32 i = 0; i < count; ++i)
            pixelRegisters[start + i] = Vector4{data[4 * i], data[4 * i + 1], data[4 * i + 2], data[4 * i + 3]};
    }
    bool DrawPrimitiveUP(zk_int32 type, zk_uint32 vertexCount, const void* data, zk_uint32 stride) override {
        const auto* bytes = static_cast<const zk_uint8*>(data);
        draws.push_back(DrawnPrimitive{type, vertexCount, stride,
                                       std::vector<zk_uint8>(bytes, bytes + vertexCount * stride)});
        return true;
    }

    // The last value a render state was set to; -1 when never set.
    zk_int64 LastState(zk_int32 index) const {
        zk_int64 value = -1;
        for (const auto& [i, v] : renderStates)
            if (i == index) value = v;
        return value;
    }
};

// Keeps the simple programs and blend modes asked for and counts the view-projection matrices.
class ProgramLog : public FX4CG::FXCGShaderContextEntity {
public:
    std::vector<zk_int32> programs;
    std::vector<zk_int32> blendModes;
    zk_int32 viewProjections = 0;
    void SetViewProjectionMatrix(const Matrix44&) override { ++viewProjections; }
    void SetAuxMatrix(const Matrix44&) override {}
    void ApplyBlendMode(zk_int32 mode, const FX4CG::FXCGDrawContext*) override { blendModes.push_back(mode); }
    void SelectSpriteProgram(const FX4CG::FXCGProgramRequest&) override {}
    void SelectClusterProgram(const FX4CG::FXCGProgramRequest&) override {}
    void SelectBasicProgram(const FX4CG::FXCGProgramRequest&) override {}
    void BindProgram(const FX4CG::FXCGProgramRequest&) override {}
    void SelectPointSpriteProgram(const FX4CG::FXCGPointSpriteRequest&) override {}
    void SelectSimpleProgram(zk_int32 program, const FX4CG::FXCGShaderDrawItem*) override { programs.push_back(program); }
    void SetDepthRange(zk_float32, zk_float32) override {}
    void SetTargetValue(zk_int32, const FX4CG::FXCGDrawContext*) override {}
    void SetLightRecord(const zk_float32*, const Vector4&) override {}
    bool GetLightTerms(zk_int32, zk_int32, Vector4*, Vector4*, Vector4*) override { return false; }
};

// The inputs of an entity draw over a recording draw context, with an attachment record.
struct EntityRig {
    RecordingContext context;
    ProgramLog programs;
    SfxFxDrawStateRoutines::DrawInputs inputs;
    SfxUserDataRecord record;
    EntityRig() { inputs.context = &context; }
};

// A draw pass over one frame's render context of size bytes.
struct PassRig {
    explicit PassRig(zk_uint32 size = 1u << 20) : frame(size), buffer(&frame.manager, &frame.linear) {
        view.world = Matrix44::Identity();
        view.fieldOfView = 0.75f;
        view.nearDistance = 0.1f;
        view.farDistance = 1000.0f;
        view.width = 1280;
        view.height = 720;
        list.Begin(&buffer, 0, 1, &view);
        pass = std::make_unique<SfxFxDrawPass>(&list, &drawContext, system.groupIds, 0, &system, true, true);
    }
    // Takes every byte left in the frame's render context, so the next record is refused.
    void Exhaust() {
        while (list.CopyToData(nullptr, 256, 16) != nullptr) {
        }
    }
    // Replays what the pass recorded: each entity's Draw runs with its frame record.
    void Replay() {
        buffer.FlushKeys();
        frame.manager.Merge();
        GXDrawPassTestSupport::LoggingContext context;
        GXDrawExecContext exec(&context);
        GXCommandRunner runner(frame.manager.GetMergedEntries(), frame.manager.GetMergedCount());
        runner.Run(&exec);
    }
    SfxPassTestSupport::FakeSystem system;
    GXDrawPassTestSupport::Frame frame;
    GXDrawCommandBuffer buffer;
    GXViewRecord view{};
    GXDrawCommandList list;
    FX4CG::FXCGDrawContext drawContext;
    std::unique_ptr<SfxFxDrawPass> pass;
};

}  // namespace SfxFxDrawEntityTestSupport
