// The draw context as the application's query users see it: the begin and end of an occlusion
// query in the frame being recorded, and callbacks that run where the recorded commands execute
// (at once on the immediate context; on the device's thread, later, on a deferred one). The full
// draw contexts come with the draw command system; until then this is the whole interface.
#pragma once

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
};

// The immediate context's behaviour: queries are issued and callbacks run at once.
class ImmediateQueryContext : public IDrawContext {
public:
    void BeginQuery(ZKGR::ZKQuery* query) override;
    void EndQuery(ZKGR::ZKQuery* query) override;
    void RecordCallback(Callback callback, void* data) override;
};
