/*
 * Records draw commands into lists, merges their sorted keys and replays them, checking the logged
 * calls and the final execution state. Each test follows the same path: Begin opens a list on a
 * buffer, SetCommandKey opens a keyed group, the calls up to CloseCommand join that group, then
 * FlushKeys and Merge make the entries a runner can walk. The buffer draws on the manager and
 * linear memory of one Frame, so allocation counts and drop counts can be read from outside the
 * list. Replay must come after Merge, because the runner reads the merged entries.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "Framework/Draw/GX/GXDrawPassTestSupport.h"

namespace GXDrawCommandListTestDetail {
using namespace GXDrawPassTestSupport;

// Builds a view with an identity world matrix, so a test can put the wanted depth straight into a
// point's z. Only the far distance varies between callers.
GXViewRecord MakeView(zk_float32 farDistance) {
    GXViewRecord view{};
    view.world = Matrix44{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
    view.fieldOfView = 0.75f;
    view.nearDistance = 0.1f;
    view.farDistance = farDistance;
    view.width = 1280;
    view.height = 720;
    return view;
}

// The expected key shows the layout: 1 << 28 for the layer, 2 << 22 for the stage, 3 << 16 for the
// pass, and 4 in the low 16 bits.
TEST(GXDrawKeys, KeyPacksLayerStagePassAndSubKey) {
    EXPECT_EQ(GXDrawCommand::MakeKey(1, 2, 3, 4), 0x10830004u);
    // Oversized fields are masked to their width, so they can't spill into a neighbour: 0x1F keeps
    // 4 bits and gives 15, 0x41 and 0x42 keep 6 bits and give 1 and 2, and 0x1FFFF keeps 16 bits.
    EXPECT_EQ(GXDrawCommand::MakeKey(0x1F, 0x41, 0x42, 0x1FFFF), GXDrawCommand::MakeKey(15, 1, 2, 0xFFFF));
    EXPECT_EQ(GXDrawCommand::StageOf(0x10830004u), 2u);
    EXPECT_EQ(GXDrawCommand::PassOf(0x10830004u), 3u);
}

// Back to front mirrors the sub key within 65535: depth 400 gives 29779 one way and 65535 - 29779
// = 35756 the other. Depths far outside the range clamp to 10 or 65525, so they still sort at the
// correct end. NaN needs a defined result of its own, here 0, because converting it to an integer
// is undefined in C++.
TEST(GXDrawKeys, DepthSubKeys) {
    const zk_float32 nan = std::numeric_limits<zk_float32>::quiet_NaN();
    struct Case {
        zk_float32 depth;
        zk_uint8 backToFront;
        zk_uint32 expected;
    } cases[] = {{400.0f, 0, 29779}, {400.0f, 1, 35756}, {-100.0f, 1, 65525}, {-5000.0f, 0, 10},
                 {5000.0f, 0, 65525}, {nan, 0, 0}};
    Frame frame;
    GXDrawCommandBuffer buffer(&frame.manager, &frame.linear);
    const GXViewRecord view = MakeView(1000.0f);
    for (const Case& c : cases) {
        GXDrawCommandList list;
        list.Begin(&buffer, 1, 2, &view);
        // The direction has to be set before the key is made, since the key is read back right
        // after SetCommandKeyByDepth. Both name pass 5.
        list.SetBackToFront(5, c.backToFront);
        list.SetCommandKeyByDepth(5, Vector4{0, 0, c.depth, 1}, 0.0f);
        EXPECT_EQ(GXDrawCommand::SubKeyOf(list.CurrentKey()), c.expected) << c.depth << " " << int(c.backToFront);
        list.CloseCommand();
    }
}

TEST(GXDrawCommandList, KeyWithoutCommandAddsNothing) {
    Frame frame;
    GXDrawCommandBuffer buffer(&frame.manager, &frame.linear);
    GXDrawCommandList list;
    list.Begin(&buffer, 0, 1, nullptr);
    // Taken after Begin, which records something itself, so the later comparison measures the
    // empty key alone.
    const zk_uint32 commands = buffer.GetCommandAllocator().GetAllocationCount();
    list.SetCommandKey(3, 9);
    list.CloseCommand();
    EXPECT_EQ(buffer.GetCommandAllocator().GetAllocationCount(), commands);
    buffer.FlushKeys();
    frame.manager.Merge();
    ASSERT_EQ(frame.manager.GetMergedCount(), 1u);  // Begin's own entry only
    EXPECT_EQ(frame.manager.GetMergedEntries()[0].key, GXDrawCommand::MakeKey(0, 1, 0, 0));
}

// A runner that sees the custom opcodes the base one skips.
class CustomRunner : public GXCommandRunner {
public:
    using GXCommandRunner::GXCommandRunner;
    bool HandleCustomCommand(GXDrawExecContext*, zk_uint8 opcode, void*, zk_uint32 payloadSize) override {
        // Packs opcode and size into one number that a single comparison can check: opcode 20 with
        // 12 bytes gives 20012. The size seen is the rounded one, not the 10 bytes asked for.
        seen.push_back(opcode * 1000 + payloadSize);
        return true;
    }
    std::vector<zk_uint32> seen;
};

// Groups are recorded out of order, as pass 2 sub key 7, pass 2 sub key 3, pass 1, then pass 4.
// Sorting by key gives tags 5, 10, then 20 and 21, which share a group and keep their recording
// order.
TEST(GXCommandRunner, ReplaysInKeyOrderSkippingUnknownOpcodes) {
    Frame frame;
    GXDrawCommandBuffer buffer(&frame.manager, &frame.linear);
    GXDrawCommandList list;
    list.Begin(&buffer, 0, 1, nullptr);
    list.SetCommandKey(2, 7);
    list.SetRenderState(1, 20);
    list.AppendCommand(20, 10, 4);  // payload 10 -> 12 bytes
    list.SetRenderState(1, 21);
    list.CloseCommand();
    RecordSequence(list, 2, 3, 10);
    RecordSequence(list, 1, 0, 5);
    const zk_float32 vertices[8] = {2.5f, 0, 0, 0, 1, 1, 1, 1};
    list.SetCommandKey(4, 0);
    list.DrawPrimitiveUP(3, 2, vertices, 16);
    list.PushRenderTarget(1, nullptr);
    list.CloseCommand();
    buffer.FlushKeys();
    ASSERT_TRUE(frame.manager.Merge());

    EXPECT_EQ(ReplayTags(frame.manager), (std::vector<zk_uint32>{5, 10, 20, 21}));
    LoggingContext context;
    GXDrawExecContext exec(&context);
    // This is a second replay of the same entries, after ReplayTags, so running them must not
    // consume or alter them.
    CustomRunner runner(frame.manager.GetMergedEntries(), frame.manager.GetMergedCount());
    runner.Run(&exec);
    EXPECT_EQ(runner.seen, std::vector<zk_uint32>{20012});
    // Pass 4 has the highest key, so its two calls end the log, the draw before the push.
    EXPECT_EQ(context.log.back(), "push rt 1");
    EXPECT_EQ(context.log[context.log.size() - 2], "drawup 3 2 16 2.500000");
    EXPECT_EQ(exec.stage, 1u);
    EXPECT_EQ(exec.pass, 4u);
}

// Built-in opcodes appended by hand with a payload shorter than the one they read are skipped by
// their size; the commands around them still replay.
TEST(GXCommandRunner, BuiltInCommandsWithShortPayloadsAreSkipped) {
    // Bytes each built-in opcode reads, indexed by opcode. The table must have an entry for each
    // one below kFirstCustom: a missing entry would be zero, and the subtraction of 4 below would
    // wrap to a huge size.
    const zk_uint32 readSizes[GXDrawCommand::kFirstCustom] = {
        8, 12, 4, sizeof(GXViewRecord), 16, 12, 12, 12, 12, 20, 24, 40, 16, 24};
    Frame frame;
    GXDrawCommandBuffer buffer(&frame.manager, &frame.linear);
    GXDrawCommandList list;
    list.Begin(&buffer, 0, 1, nullptr);
    list.SetCommandKey(2, 7);
    for (zk_uint8 op = 0; op < GXDrawCommand::kFirstCustom; ++op) {
        void* payload = list.AppendCommand(op, readSizes[op] - 4, 4);
        // Opcode 2 reads 4 bytes, so its short payload is 0 bytes long, and even that must return
        // a non-null pointer.
        ASSERT_NE(payload, nullptr) << int(op);
        std::memset(payload, 0xEE, readSizes[op] - 4);
        // A marker after each short command proves that the runner stepped over it by the right
        // distance and found the next header.
        list.SetRenderState(1, op);
    }
    list.CloseCommand();
    buffer.FlushKeys();
    ASSERT_TRUE(frame.manager.Merge());
    LoggingContext context;
    GXDrawExecContext exec(&context);
    GXCommandRunner runner(frame.manager.GetMergedEntries(), frame.manager.GetMergedCount());
    runner.Run(&exec);
    std::vector<std::string> expected;
    for (zk_uint32 op = 0; op < GXDrawCommand::kFirstCustom; ++op)
        expected.push_back("rs 1=" + std::to_string(op));
    EXPECT_EQ(context.log, expected);
}

// 600 commands of 12 bytes make 7200 bytes under one key. One merged entry therefore has to lead
// through several chunks with no command lost, repeated or reordered.
TEST(GXCommandRunner, ChainContinuesAcrossChunks) {
    Frame frame;
    GXDrawCommandBuffer buffer(&frame.manager, &frame.linear);
    GXDrawCommandList list;
    list.Begin(&buffer, 0, 0, nullptr);
    list.SetCommandKey(1, 1);
    for (zk_uint32 i = 0; i < 600; ++i) list.SetRenderState(1, i);  // 12 bytes each: about four chunks
    list.CloseCommand();
    buffer.FlushKeys();
    frame.manager.Merge();
    EXPECT_GE(buffer.GetCommandAllocator().GetChunkCount(), 4u);
    const std::vector<zk_uint32> tags = ReplayTags(frame.manager);
    ASSERT_EQ(tags.size(), 600u);
    for (zk_uint32 i = 0; i < 600; ++i) EXPECT_EQ(tags[i], i);
}

TEST(GXCommandRunner, BeginRecordsLayerStageAndView) {
    Frame frame;
    GXDrawCommandBuffer buffer(&frame.manager, &frame.linear);
    GXViewRecord view = MakeView(500.0f);
    view.world.row[3] = Vector4{1, 2, 3, 1};
    GXDrawCommandList list;
    list.Begin(&buffer, 3, 9, &view);
    view.farDistance = 1.0f;  // replay must use the recorded copy
    list.SetCommandKey(1, 0);
    // The frame's address merely serves as a recognisable pointer to compare after replay.
    list.SetPassUserValue(&frame);
    list.SetPassFlag(7);
    list.CloseCommand();
    buffer.FlushKeys();
    frame.manager.Merge();
    LoggingContext context;
    GXDrawExecContext exec(&context);
    GXCommandRunner(frame.manager.GetMergedEntries(), frame.manager.GetMergedCount()).Run(&exec);
    EXPECT_EQ(exec.layer, 3u);
    EXPECT_EQ(exec.stage, 9u);
    EXPECT_EQ(exec.view.farDistance, 500.0f);
    EXPECT_EQ(exec.cameraMatrix.row[3].y, 2.0f);
    // The view matrix is the inverse of the camera matrix. With no rotation that just negates the
    // translation, so y goes from 2 to -2.
    EXPECT_EQ(exec.viewMatrix.row[3].y, -2.0f);
    EXPECT_EQ(exec.passUserValue, &frame);
    EXPECT_EQ(exec.passFlag, 7);
}

TEST(GXDrawPass_DrawContext, RecordsWhatPassesReplayAndNothingElse) {
    Frame frame;
    GXDrawCommandBuffer buffer(&frame.manager, &frame.linear);
    GXDrawCommandList list;
    list.Begin(&buffer, 0, 0, nullptr);
    IDrawContext* pass = list.GetDrawContext();
    list.SetCommandKey(1, 0);
    // Counted after the key is set, so any growth could come only from the three calls below,
    // which this context must leave unrecorded.
    const zk_uint32 before = buffer.GetCommandAllocator().GetAllocationCount();
    pass->SetVertexShader(nullptr);
    pass->SetBlendMode(2);
    pass->SetViewport(0, 0, 10, 10, 0, 1);
    EXPECT_EQ(buffer.GetCommandAllocator().GetAllocationCount(), before);
    const zk_uint32 pairs[4] = {7, 1, 8, 2};
    const zk_float32 constants[8] = {4.0f};
    // Two pairs replay as two separate calls, 7=1 and 8=2. The sampler call below passes a count
    // of 1, so it uses only the first pair.
    pass->SetRenderStates(pairs, 2);
    pass->SetSamplerStates(3, pairs, 1);
    pass->PushRenderState(5);
    pass->SetVertexShaderConstantF(2, 2, constants);
    RECT rect{1, 2, 3, 4};
    pass->Clear(3, 0xFF00FF00u, 1.0f, 0, &rect);
    pass->PopRenderState(5);
    list.CloseCommand();
    buffer.FlushKeys();
    frame.manager.Merge();
    LoggingContext context;
    GXDrawExecContext exec(&context);
    GXCommandRunner(frame.manager.GetMergedEntries(), frame.manager.GetMergedCount()).Run(&exec);
    EXPECT_EQ(context.log, (std::vector<std::string>{"rs 7=1", "rs 8=2", "ss 3/7=1", "push rs 5", "vsc 2 2 4.000000",
                                                     "clear 3 4278255360 rect", "pop rs 5"}));
}

// The records are copies: changing the caller's values after recording changes nothing replayed.
TEST(GXDrawCommandList, ViewportClipPlaneAndRegionReplayFromTheirCopies) {
    Frame frame;
    GXDrawCommandBuffer buffer(&frame.manager, &frame.linear);
    GXDrawCommandList list;
    list.Begin(&buffer, 0, 0, nullptr);
    list.SetCommandKey(1, 0);
    RECT rect{10, 20, 110, 220};
    zk_float32 plane[4] = {1.0f, 0.0f, 0.0f, -5.0f};
    // No resource object lives at this address, so recording and replay may pass the pointer on
    // but must not read through it.
    auto* resource = reinterpret_cast<ZKGR::ZKGPUResource*>(&plane);
    ASSERT_TRUE(list.SetViewportAndScissor(rect));
    ASSERT_TRUE(list.SetClipPlane(2, plane));
    ASSERT_TRUE(list.PrepareResourceRegion(resource, &rect));
    // A null resource with a null region is still a valid command and replays as its own entry.
    ASSERT_TRUE(list.PrepareResourceRegion(nullptr, nullptr));
    rect = RECT{};
    plane[0] = plane[3] = 9.0f;
    list.CloseCommand();
    buffer.FlushKeys();
    frame.manager.Merge();
    LoggingContext context;
    GXDrawExecContext exec(&context);
    GXCommandRunner(frame.manager.GetMergedEntries(), frame.manager.GetMergedCount()).Run(&exec);
    EXPECT_EQ(context.log, (std::vector<std::string>{"viewport 10 20 110 220 0.000000 1.000000", "scissor 10 20 110 220",
                                                     "clip 2 1.000000 -5.000000", "prepare resource 10 220",
                                                     "prepare null"}));
}

// 0x10000 is the first value that 16 bits can't hold and would be stored as 0. The calls must
// refuse it before allocating, which the unchanged count confirms, and before touching the null
// data pointers.
TEST(GXDrawCommandList, ValuesThatWouldTruncateAreRefused) {
    Frame frame;
    GXDrawCommandBuffer buffer(&frame.manager, &frame.linear);
    GXDrawCommandList list;
    list.Begin(&buffer, 0, 0, nullptr);
    list.SetCommandKey(1, 0);
    const zk_uint32 before = buffer.GetCommandAllocator().GetAllocationCount();
    EXPECT_FALSE(list.SetVertexShaderConstantF(0, 0x10000, nullptr));
    EXPECT_FALSE(list.SetPixelShaderConstantF(0x10000, 1, nullptr));
    EXPECT_FALSE(list.SetSamplerStates(0x10000, nullptr, 0));
    EXPECT_FALSE(list.SetSamplerStates(0, nullptr, 0x10000));
    EXPECT_EQ(buffer.GetCommandAllocator().GetAllocationCount(), before);
}

TEST(GXDrawCommandList, ExhaustedFrameMemoryDropsAndCountsCommands) {
    // A small frame, so that memory runs out well before the 400 commands are recorded.
    Frame frame(4096);
    GXDrawCommandBuffer buffer(&frame.manager, &frame.linear);
    GXDrawCommandList list;
    list.Begin(&buffer, 0, 0, nullptr);
    zk_uint32 recorded = 0;
    for (zk_uint32 i = 0; i < 400; ++i) {
        list.SetCommandKey(1, i);
        if (list.SetRenderState(1, i)) ++recorded;
        list.CloseCommand();
    }
    EXPECT_GT(buffer.GetDroppedCount(), 0u);
    EXPECT_LT(recorded, 400u);
    buffer.FlushKeys();
    frame.manager.Merge();
    EXPECT_EQ(frame.manager.GetLastDroppedCommandCount(), buffer.GetDroppedCount());
    // Whatever was kept replays; nothing is followed through a missing chunk.
    const std::vector<zk_uint32> tags = ReplayTags(frame.manager);
    // Fewer may replay than were recorded, but not more. Sub key and tag are both i, so surviving
    // tags must rise strictly, with gaps where commands were dropped.
    EXPECT_LE(tags.size(), recorded);
    for (size_t i = 1; i < tags.size(); ++i) EXPECT_LT(tags[i - 1], tags[i]);
}

}  // namespace GXDrawCommandListTestDetail
