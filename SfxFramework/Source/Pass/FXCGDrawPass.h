// The pass an effect walk hands its entity work to. The effect library and the framework's
// entities never touch the renderer or the worker threads themselves: each push or draw becomes
// a command the pass places (a render-context callback, a command-buffer entry or a task).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"

namespace FX4CG {

class FXCGEntity;
class FXCGDrawEntity;

class FXCGDrawPass {
public:
    virtual ~FXCGDrawPass() = default;
    virtual void Begin() = 0;
    // A data block of size bytes behind a 16-byte header whose first word is value; none when
    // memory is exhausted (the entity then skips this frame).
    virtual void* PushEntity(FXCGEntity* entity, zk_uint32 value, zk_uint32 size) = 0;
    virtual void End() = 0;
    virtual void PushEntityCommand(FXCGEntity* entity, zk_uint32 value, bool last) = 0;
    // position: four floats; false when the entity is not drawn.
    virtual bool DrawEntity(FXCGDrawEntity* entity, zk_int32 group, const Vector4* position, zk_float32 depth) = 0;
    // True when the bytes were copied into per-frame memory.
    virtual bool CopyData(const void* source, zk_uint32 size) = 0;
    // Per-frame memory, 16-byte aligned, or none.
    virtual void* Allocate(zk_uint32 size) = 0;
    // box: two points of four floats.
    virtual bool IsVisible(const Vector4* box) = 0;
    virtual bool QueryFlag() { return false; }
};

}  // namespace FX4CG
