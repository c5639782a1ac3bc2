// The shader context every effect draw goes through: it turns "draw this item with that program"
// into device work on the renderer's draw context (program variant, program binding, shader
// constants, blend and point-sprite states). The effect manager keeps one for its life; the draw
// pass builds one on the stack for each entity draw it replays. The operations here are in the
// order the effect library calls them by; the base answers nothing for the optional ones.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "SfxFramework/Source/Cluster/SfxClusterDrawParams.h"

struct Matrix44;

namespace FX4CG {

class FXCGDrawContext;

// What a program request draws: the effect root's colour source, the item's draw parameter list
// (no entries: none) with the instance its values are evaluated for, and where the item and the
// camera are (no camera: the origin).
struct FXCGShaderDrawItem {
    const SfxFxColourSource* environment = nullptr;
    ClusterDrawParamList params;
    const FFX::FXEffectInstance* instance = nullptr;
    const Vector4* cameraPosition = nullptr;
    Vector4 position{0.0f, 0.0f, 0.0f, 1.0f};

    bool HasParams() const { return params.entries != nullptr; }
};

// The program request of the sprite, cluster, basic and bind operations: a program index of the
// shader manager, a light index (-1: none), the item's evaluation time and the item.
struct FXCGProgramRequest {
    zk_int32 program = 0;
    zk_int32 light = -1;
    zk_float32 time = 0.0f;
    const FXCGShaderDrawItem* item = nullptr;
};

// The point-sprite request: the program, three values the library passes along, time and item.
struct FXCGPointSpriteRequest {
    zk_int32 program = 0;
    zk_uint32 values[3] = {0, 0, 0};
    zk_float32 time = 0.0f;
    const FXCGShaderDrawItem* item = nullptr;
};

class FXCGShaderContextEntity {
public:
    virtual ~FXCGShaderContextEntity() = default;

    virtual void SetViewProjectionMatrix(const Matrix44& matrix) = 0;
    virtual void SetAuxMatrix(const Matrix44& matrix) = 0;
    virtual void SetViewMatrix(const Matrix44& matrix) { (void)matrix; }
    // target: the effect draw context whose draw group the blend set-up depends on.
    virtual void ApplyBlendMode(zk_int32 mode, const FXCGDrawContext* target) = 0;
    virtual void SelectSpriteProgram(const FXCGProgramRequest& request) = 0;
    virtual void SelectClusterProgram(const FXCGProgramRequest& request) = 0;
    virtual void SelectBasicProgram(const FXCGProgramRequest& request) = 0;
    virtual void BindProgram(const FXCGProgramRequest& request) = 0;
    virtual void SelectPointSpriteProgram(const FXCGPointSpriteRequest& request) = 0;
    virtual void SelectSimpleProgram(zk_int32 program, const FXCGShaderDrawItem* item) = 0;
    // The camera's near and far distances of the effect draw.
    virtual void SetDepthRange(zk_float32 nearDistance, zk_float32 farDistance) = 0;
    virtual void SetTargetValue(zk_int32 value, const FXCGDrawContext* target) = 0;
    // record: the light record as 32-bit float words (word n at record[n - 1], 25 words).
    virtual void SetLightRecord(const zk_float32* record, const Vector4& position) = 0;
    virtual void SetExtraPixelVectors(const Vector4* vectors) { (void)vectors; }
    virtual void SetVertexSwitch(zk_uint8 on) { (void)on; }
    virtual void SetViewportSize(zk_int32 width, zk_int32 height) { (void)width, (void)height; }
    virtual zk_int32 QueryProgramOverride(zk_int32 a, zk_int32 b, zk_int32 c) {
        (void)a, (void)b, (void)c;
        return -1;
    }
    // terms: two vectors. Answers what the scene light look-up answered.
    virtual bool GetLightTerms(zk_int32 light, zk_int32 unused, Vector4* position, Vector4* colour,
                               Vector4* terms) = 0;
    virtual void CommitConstants() {}
};

}  // namespace FX4CG
