// The draw parameters a model draw runs under: the generic record (`ModelDC`: context, level,
// shader pass, texture registers and masks, a small value stack) and the FLVER model's additions
// (`FlverModelDC`: world matrices, draw flags, material masks, patches, palette sinks). Plain
// fields set by the caller before each draw; every operation is O(1).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "Title/Source/Graphics/Model/ModelMatrixMath.h"

class IDrawContext;
class MdlMaterial;
class ShaderGroup;

class ModelDC {
public:
    static constexpr zk_int32 kStackSize = 64;

    explicit ModelDC(IDrawContext* context = nullptr);
    virtual ~ModelDC();
    virtual void Begin(void* a, void* b) { OnBegin(a, b); }
    virtual void OnBegin(void* /*a*/, void* /*b*/) {}

    // Stores the value at the depth and raises it; answers the index stored at. A full stack is a
    // caller's fault and panics instead of writing past the array.
    zk_int32 PushValue(zk_int32 value);
    // Lowers the depth and answers the value there; an empty stack panics.
    zk_int32 PopValue();

    IDrawContext* context;
    zk_int32 level = 0;
    zk_int32 shaderPass = 0;
    zk_int32 textureTransformRegister = -1;
    zk_int32 textureInfoRegister = -1;
    bool worldBone = false;
    zk_int32 stack[kStackSize] = {};
    zk_int32 stackDepth = 0;
    zk_uint32 textureTransformMask = 0;
    zk_uint32 textureReplaceMask = 0;
    zk_float32 textureOffsets[16][2] = {};
    zk_int32 reserved = 0;
    zk_int32 textureTypeMask = -1;
    const Matrix34* auxiliary1 = nullptr;
    const Matrix34* auxiliary2 = nullptr;
};

// What a material run asks of the caller around the material's own binding.
class FlverModelMaterialListener {
public:
    virtual ~FlverModelMaterialListener();
    virtual void OnBegin(MdlMaterial* material, const void* mesh) = 0;
    virtual void OnEnd(MdlMaterial* material) = 0;
};

class FlverModelDC;

namespace Flver {
class FlverModelMaterialPatch {
public:
    virtual ~FlverModelMaterialPatch();
    virtual void Begin(FlverModelDC* parameters) = 0;
    virtual void Apply(zk_int32 materialIndex, MdlMaterial* material) = 0;
};

class FlverModelVertexStreamPatch {
public:
    virtual ~FlverModelVertexStreamPatch();
    // True when it bound stream `stream` itself.
    virtual bool Apply(FlverModelDC* parameters, zk_int32 stream, zk_uint32 byteOffset, const void* buffer,
                       const void* mesh, MdlMaterial* material) = 0;
};
}  // namespace Flver

// Shader replacement of the draw parameters: operation 1 maps a group to the one to use.
class ShaderReplacer {
public:
    virtual ~ShaderReplacer();
    virtual ShaderGroup* Replace(ShaderGroup* group) = 0;
};

class FlverModelDC : public ModelDC {
public:
    enum DrawFlag : zk_uint32 {
        kDrawUserData = 1u << 0,
        kDrawGroupFlagged = 1u << 1,
        kDrawGroupPlain = 1u << 2,
        kDrawWireframe = 1u << 3,
        kDrawMirrorCull = 1u << 7,
        kDrawBindPose = 1u << 8,
    };

    explicit FlverModelDC(IDrawContext* context = nullptr);
    ~FlverModelDC() override;

    // The current palette, first..first+count; the caller keeps the matrices only for the call.
    virtual void SetBoneMatrices(zk_int32 first, zk_int32 count, const Matrix34* matrices) = 0;
    // Writable storage for a palette written in place; false when there is none.
    virtual bool MapBoneMatrices(zk_int32 first, zk_int32 count, Matrix34** out);
    virtual void UnmapBoneMatrices() {}
    virtual void SetPreviousBoneMatrices(zk_int32 /*first*/, zk_int32 /*count*/, const Matrix34* /*m*/) {}
    // The parameter-state record materials hand to their parameters.
    virtual void* GetParameterState() = 0;
    virtual void SetInstanceWord(const zk_int32* /*word*/) {}

    // Depth test on with less-or-equal, depth write as this record's switch; marks it applied.
    void ApplyDepthState();

    bool paletteInPlace = false;
    Matrix34 world = ModelMatrixMath::Identity();
    Matrix34 previousWorld = ModelMatrixMath::Identity();
    zk_uint32 drawFlags = kDrawGroupPlain;
    zk_uint32 reserved2 = 0;
    zk_int32 typeWords[4] = {-1, -1, -1, -1};
    zk_uint8 depthWrite = 1;
    zk_uint8 reserved3 = 1;
    zk_uint8 materialTypeMask = 0xFF;
    zk_uint8 reserved4 = 0xFF;
    zk_uint32 reserved5 = 0;
    zk_float32 drawThreshold = 0.0f;
    zk_uint64 materialMask = ~zk_uint64{0};
    FlverModelMaterialListener* materialListener = nullptr;
    Flver::FlverModelVertexStreamPatch* vertexStreamPatch = nullptr;
    Flver::FlverModelMaterialPatch* materialPatch = nullptr;
    ShaderGroup* shaderGroupOverride = nullptr;
    ShaderReplacer* shaderReplacer = nullptr;
    zk_int32 instanceWord = 0;
    // Scale and offset of the environment light (the application's light-set vectors); unscaled
    // until a draw path chooses them.
    Vector4 environment[2] = {{1.0f, 1.0f, 1.0f, 1.0f}, {0.0f, 0.0f, 0.0f, 0.0f}};
    zk_uint8 instanceMask = 0xFF;
    zk_uint8 mirrorCull = 0;
    zk_uint8 noCull = 0;
    zk_uint8 depthStateApplied = 0;
};
