// Pixel counts of what a view draws between two recorded commands, read back a few frames later
// without stalling: the item records its begin and end as draw items into a pass, and at replay
// the begin reads the slot of the ring it comes back to and begins that slot's occlusion query,
// the end ends it. The result therefore lags the measured draws by up to four begins. Replay-side
// calls run on the thread that replays the pass; the owner reads GetResult between frames.
//
// GXMSAAScaleRender: a draw item whose draw does nothing; the draw state creates and destroys one.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Framework/Source/Draw/GX/GXCommandRunner.h"
#include "Title/Source/Graphics/Draw/DrawPixelQuery.h"

class GXDrawCommandList;

class GXDrawPixelQueryItem : public GXDrawItem {
public:
    // Pass record kinds (word 0 of the recorded pass record).
    static constexpr zk_uint32 kKindBegin = 0;
    static constexpr zk_uint32 kKindEnd = 1;

    GXDrawPixelQueryItem() = default;
    ~GXDrawPixelQueryItem() override;

    // Creates the four occlusion queries; true.
    bool Initialize();
    // Releases them.
    void Finalize();

    // Record a draw of the item at the list's current command key; false when nothing could be
    // recorded.
    bool RecordBegin(GXDrawCommandList* list);
    bool RecordEnd(GXDrawCommandList* list);

    // Kind 0 begins (weight 1), kind 1 ends; other kinds do nothing.
    void Draw(GXDrawExecContext* context, const zk_uint32* passRecord) override;

    zk_int32 GetResult() const { return m_query.GetResult(); }
    const DrawPixelQuery& GetQuery() const { return m_query; }

private:
    bool Record(GXDrawCommandList* list, zk_uint32 kind);

    DrawPixelQuery m_query;
};

class GXMSAAScaleRender : public GXDrawItem {
public:
    void Draw(GXDrawExecContext* /*context*/, const zk_uint32* /*passRecord*/) override {}
};
