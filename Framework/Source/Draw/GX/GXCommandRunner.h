// Replays merged key entries on any draw context in key order. Run is O(commands); opcodes 0-13
// go to a fixed handler table, higher ones to HandleCustomCommand.
#pragma once

#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "Framework/Source/Draw/GX/GXDrawChunkAllocator.h"
#include "Framework/Source/Draw/GX/GXDrawCommand.h"
#include "Framework/Source/Draw/GX/GXViewRecord.h"

class IDrawContext;
class GXDrawExecContext;

// Something a pass records to be drawn at replay (op 4): passRecord points at two 32-bit words.
class GXDrawItem {
public:
    virtual ~GXDrawItem() = default;
    virtual void Draw(GXDrawExecContext* context, const zk_uint32* passRecord) = 0;
};

// The replay state a runner hands every handler: the draw context, where in the key space the
// replay stands, the view and camera last set, and the pass values.
class GXDrawExecContext {
public:
    // The unit light-volume meshes a replay can draw.
    enum SHAPE_TYPE : zk_uint32 { SHAPE_BOX = 0, SHAPE_SPHERE = 1, SHAPE_CYLINDER = 2, SHAPE_COUNT = 3 };

    explicit GXDrawExecContext(IDrawContext* drawContext);
    // The replay state over a frame: replay-time memory comes from the frame's linear allocator in
    // chunks of at least 512 bytes.
    GXDrawExecContext(IDrawContext* drawContext, ZKKR::ZKAllocator* linearAllocator);

    // The view is copied, so the replay never reads the recorder's memory for it.
    void SetView(const GXViewRecord& view);
    // The draw context's matrices first, then the replay camera (camera = inverse view).
    void SetMatrices(const Matrix44& view, const Matrix44& projection);

    IDrawContext* drawContext;
    zk_uint32 layer = 0;
    zk_uint32 stage = 0;
    zk_uint32 pass = 0;
    zk_uint32 subKey = 0;
    GXViewRecord view{};
    Matrix44 viewMatrix{};
    Matrix44 projectionMatrix{};
    Matrix44 viewProjectionMatrix{};
    Matrix44 cameraMatrix{};
    void* passUserValue = nullptr;
    zk_uint8 passFlag = 0;
    // 0 while a shadow pass that draws its casters flipped replays; materials pick their caster
    // program by it.
    zk_uint8 shadowFlip = 1;
    GXDrawChunkAllocator chunks;
    zk_uint8 enabled = 1;
};

class GXCommandRunner {
public:
    using Function = void (*)(GXDrawExecContext* context, zk_uintptr userValue);
    using Function2 = void (*)(GXDrawExecContext* context, zk_uintptr a, zk_uintptr b);

    GXCommandRunner(const GXDrawKeyEntry* entries, zk_uint32 count) : m_entries(entries), m_count(count) {}
    virtual ~GXCommandRunner() = default;
    // Answer not used; the base knows no custom opcode.
    virtual bool HandleCustomCommand(GXDrawExecContext* context, zk_uint8 opcode, void* payload,
                                     zk_uint32 payloadSize);
    void Run(GXDrawExecContext* context);

private:
    const GXDrawKeyEntry* m_entries;
    zk_uint32 m_count;
};
