// Test support for the custom draw entities: a draw context that keeps the render and sampler
// states in call order, the last value of each shader register, the textures per stage and
// every primitive drawn from memory (with a copy of its vertices).
#pragma once

#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "Framework/Source/Draw/Context/IDrawContext.h"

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

}  // namespace SfxFxDrawEntityTestSupport
