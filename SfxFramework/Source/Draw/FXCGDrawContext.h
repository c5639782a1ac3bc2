// The effect framework's draw context: what the library's draw code, the appearances and the
// draw entities read while an effect updates or draws. It carries the holder record (whose
// shader-context record is none during updates), the camera, view and projection matrices, the
// current draw-group id, the {system, render context} pair of the current walk and, while a draw
// is replayed, that draw's shader context. Plain data; Set is O(1).
#pragma once

#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXDrawContext.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"

class GXDrawExecContext;
class SfxSystemPassInterface;
struct SfxDrawHolder;

// The walk a draw context belongs to: the Sfx system and the render context (none while
// updating).
struct SfxDrawPair {
    SfxSystemPassInterface* system = nullptr;
    GXDrawExecContext* renderContext = nullptr;
};

namespace FX4CG {

class FXCGShaderContextEntity;

class alignas(16) FXCGDrawContext : public FFX::FXDrawContext {
public:
    FXCGDrawContext();
    ~FXCGDrawContext() override = default;

    void Set(SfxDrawHolder* holderRecord, const Matrix44& cameraMatrix, const Matrix44& viewMatrix,
             const Matrix44& projectionMatrix, zk_int32 wordValue, zk_int32 groupId, zk_int32 extraValue);
    void SetPair(SfxDrawPair* pairRecord) { pair = pairRecord; }
    // view x projection.
    Matrix44 GetViewProjection() const;

    SfxDrawHolder* holder = nullptr;
    // Rows 0..2 the camera's axes, row 3 its position.
    Matrix44 camera;
    Matrix44 view;
    Matrix44 projection;
    zk_int32 word = 0;
    zk_int32 drawGroupId = 0;
    zk_int32 value = 0;
    SfxDrawPair* pair = nullptr;
    // The shader context of the entity draw being replayed, on the draw pass's stack for that one
    // draw; none while updating, and an entity then draws with its own.
    FXCGShaderContextEntity* shaderContext = nullptr;
};

}  // namespace FX4CG
