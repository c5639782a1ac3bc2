// The draw context as the application's query users see it: the begin and end of an occlusion
// query in the frame being recorded, and callbacks that run where the recorded commands execute
// (at once on the immediate context; on the device's thread, later, on a deferred one). The full
// draw contexts come with the draw command system; until then this is the whole interface.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKGR {
class ZKQuery;
}

class IDrawContext {
public:
    using Callback = void (*)(void* data);

    virtual ~IDrawContext() {}
    // Issue the begin and the end of the query's occlusion count (null: nothing).
    virtual void BeginQuery(ZKGR::ZKQuery* query) = 0;
    virtual void EndQuery(ZKGR::ZKQuery* query) = 0;
    // Records callback(data) to run when the context's commands execute.
    virtual void RecordCallback(Callback callback, void* data) = 0;
    // Render states by the draw context's numbering, the sprite shaders, and a coloured quad in
    // screen units (the fade). A context that draws nothing ignores them.
    virtual void SetRenderState(zk_int32 id, zk_uint32 value) { (void)id, (void)value; }
    virtual void BindSpriteShaders() {}
    virtual void DrawQuad(zk_float32 x0, zk_float32 y0, zk_float32 x1, zk_float32 y1,
                          const zk_float32 (&colour)[4]) {
        (void)x0, (void)y0, (void)x1, (void)y1, (void)colour;
    }
};

// The immediate context's behaviour: queries are issued and callbacks run at once.
class ImmediateQueryContext : public IDrawContext {
public:
    void BeginQuery(ZKGR::ZKQuery* query) override;
    void EndQuery(ZKGR::ZKQuery* query) override;
    void RecordCallback(Callback callback, void* data) override;
};
