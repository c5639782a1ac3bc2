// Recording: the packed stream (headers, fill, jumps between chunks), the recording cache, the
// refused calls whose values do not fit their fields, the eight-deep push stacks, running out of
// command memory, and the copied block of recorded callbacks.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

#include "Framework/Source/Draw/Command/DrawCommandSystem.h"
#include "Framework/Source/Draw/Command/DrawDeferredContext.h"
#include "Framework/Source/Draw/Context/DrawCommandList.h"
#include "tests/Framework/Draw/Command/DrawCommandTestSupport.h"

namespace DrawDeferredContextTestDetail {

using namespace DrawCommandFormat;
using DrawCommandTestSupport::Body;
using DrawCommandTestSupport::Command;
using DrawCommandTestSupport::Decode;

template <typename T>
T* Fake(std::uintptr_t address) {
    return reinterpret_cast<T*>(address);
}

class DeferredRecording : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(system.Initialize(&allocator, nullptr, 0)); }
    void TearDown() override { system.Shutdown(); }

    // Ends the recording and keeps the list for the checks; TearDown-independent release.
    DrawCommandList* End(DrawDeferredContext& context) {
        DrawCommandList* list = context.EndRecording();
        lists.push_back(list);
        return list;
    }
    // Replays on no device (so nested lists are released) and frees the list.
    static void ReplayAndRelease(DrawCommandList* list) {
        {
            DrawCommandExecutor executor(nullptr);
            executor.Execute(list);
        }
        list->Release();
    }
    ~DeferredRecording() override {
        for (DrawCommandList* list : lists)
            if (list != nullptr) ReplayAndRelease(list);
    }

    DrawCommandTestSupport::SwitchableAllocator allocator;
    DrawCommandSystem system;
    std::vector<DrawCommandList*> lists;
};

TEST_F(DeferredRecording, AnEmptyRecordingIsTheStartAndTheEnd) {
    DrawDeferredContext context(&system, nullptr);
    const auto commands = Decode(End(context));
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(commands[0].opcode, kOpNop);
    EXPECT_EQ(commands[0].size, 4u);
    EXPECT_EQ(commands[1].opcode, kOpEnd);
    EXPECT_EQ(commands[1].size, 4u);
}

TEST_F(DeferredRecording, HeadersPackTheirFieldsAndAlignedPayloadsSitBehindTheirFill) {
    EXPECT_EQ(MakeHeader(0xAB, 0xCD, 12, 511), 0xABu | 0xCDu << 8 | 12u << 16 | 511u << 21);
    DrawDeferredContext context(&system, nullptr);
    // Commands of 8 and 16 bytes before each clip plane move its header through every 4-byte slot
    // of 16, so all four fills occur.
    const zk_float32 plane[4] = {1.0f, 2.0f, 3.0f, 4.0f};
    for (zk_uint32 i = 0; i < 8; ++i) {
        context.SetRenderState(9, 2 + i);
        context.SetClipPlane(static_cast<zk_int32>(i), plane);
    }
    bool fills[13] = {};
    for (const Command& c : Body(End(context))) {
        if (c.opcode != kOpSetClipPlane) continue;
        ASSERT_LE(c.fill, 12u);
        fills[c.fill] = true;
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(c.payload()) % 16, 0u);
        EXPECT_EQ(c.size, 32u);
        EXPECT_EQ(c.Read<zk_float32>(), 1.0f);
    }
    for (zk_uint32 fill : {0u, 4u, 8u, 12u}) EXPECT_TRUE(fills[fill]) << fill;
}

TEST_F(DeferredRecording, AFullChunkEndsWithAJumpAndTheListGoesOnInTheNext) {
    DrawDeferredContext context(&system, nullptr);
    for (zk_uint32 i = 0; i < 600; ++i) context.SetRenderState(9, 2 + (i & 1));
    const auto commands = Decode(End(context));
    zk_uint32 jumps = 0, states = 0;
    for (const Command& c : commands) {
        if (c.opcode == kOpJump) {
            ++jumps;
            EXPECT_EQ(c.size, kJumpSize);
        }
        if (c.opcode == kOpSetRenderState) {
            EXPECT_EQ(c.Read<zk_uint32>(), 2 + (states++ & 1));
        }
    }
    EXPECT_EQ(states, 600u);
    EXPECT_GE(jumps, 2u);
    EXPECT_EQ(commands.back().opcode, kOpEnd);
    // Replay follows the same jumps: it runs the opening no-operation and every state, nothing else.
    DrawCommandExecutor executor(nullptr);
    executor.Execute(lists.back());
    EXPECT_EQ(executor.GetCommandCount(), 601u);
    EXPECT_EQ(executor.GetSkippedCount(), 0u);
}

TEST_F(DeferredRecording, ACommandThatOpensAChunkLeavesRoomForTheJumpThatEndsIt) {
    // Payloads close to the size limit open chunks that just hold them; the next command must
    // still find room for the jump behind the previous one.
    DrawCommandListBuilder builder(&allocator, &system);
    ASSERT_TRUE(builder.Begin());
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        void* payload = builder.AppendCommand(kOpSkip8, static_cast<zk_uint32>(i), 500, 4, &ok);
        ASSERT_TRUE(ok);
        std::memset(payload, 0xEE, 500);
    }
    DrawCommandList* list = builder.End();
    ASSERT_NE(list, nullptr);
    lists.push_back(list);
    std::vector<zk_uint32> arguments;
    for (const Command& c : Decode(list)) {
        ASSERT_TRUE(c.opcode == kOpNop || c.opcode == kOpSkip8 || c.opcode == kOpJump || c.opcode == kOpEnd)
            << c.opcode;
        if (c.opcode == kOpSkip8) arguments.push_back(c.argument);
    }
    EXPECT_EQ(arguments, (std::vector<zk_uint32>{0, 1, 2, 3}));
}

TEST_F(DeferredRecording, TheCacheLeavesOutStateAlreadySet) {
    DrawDeferredContext context(&system, nullptr);
    context.SetRenderState(9, 1);
    context.SetRenderState(9, 1);
    context.SetRenderState(9, 2);
    auto body = Body(End(context));
    ASSERT_EQ(body.size(), 2u);
    EXPECT_EQ(body[0].opcode, kOpSetRenderStateBit);
    EXPECT_EQ(body[0].argument, 19u);
    EXPECT_EQ(body[1].opcode, kOpSetRenderState);
    EXPECT_EQ(body[1].argument, 9u);
    EXPECT_EQ(body[1].Read<zk_uint32>(), 2u);
}

TEST_F(DeferredRecording, BlendModesDrawsFromMemoryTextTheNullTextureAndNestedListsForgetWhatTheyChange) {
    auto* texture = Fake<ZKGR::ZKTextureBase>(0x1000);
    auto* buffer = Fake<ZKGR::ZKVertexBuffer>(0x2000);
    auto* indices = Fake<ZKGR::ZKIndexBuffer>(0x3000);
    DrawDeferredContext nested(&system, nullptr);
    DrawCommandList* nestedList = nested.EndRecording();
    ASSERT_NE(nestedList, nullptr);

    DrawDeferredContext context(&system, nullptr);
    const zk_float32 vertices[3][4] = {};
    context.SetRenderState(25, 1);
    context.SetBlendMode(2);
    context.SetRenderState(25, 1);  // again: the blend mode made 25 unknown
    context.SetStreamSource(0, buffer, 0, 16);
    context.SetIndices(indices);
    context.DrawPrimitiveUP(4, 3, vertices, 16);
    context.SetStreamSource(0, buffer, 0, 16);  // again: the device unbinds after a draw from memory
    context.SetIndices(indices);
    context.SetTexture(3, texture);
    context.SetTexture(3, nullptr);
    context.SetTexture(3, texture);
    context.SetTexture(3, texture);
    context.ExecuteCommandList(nestedList);
    context.SetTexture(3, texture);  // again: the nested list may have bound anything
    const std::vector<zk_uint32> expected = {
        kOpSetRenderStateBit, kOpSetBlendMode,    kOpSetRenderStateBit, kOpSetStreamSource, kOpSetIndices,
        kOpDrawPrimitiveUP,   kOpSetStreamSource, kOpSetIndices,        kOpSetTexture,      kOpClearTexture,
        kOpSetTexture,        kOpExecuteList,     kOpSetTexture};
    std::vector<zk_uint32> opcodes;
    const auto body = Body(End(context));
    for (const Command& c : body) opcodes.push_back(c.opcode);
    EXPECT_EQ(opcodes, expected);
    EXPECT_EQ(body[9].argument, 3u);
    // The draw's vertices were copied into the list's data, 16-byte aligned.
    const auto draw = body[5].Read<DrawUPPayload>();
    EXPECT_NE(static_cast<const void*>(draw.vertices), static_cast<const void*>(vertices));
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(draw.vertices) % 16, 0u);
    EXPECT_EQ(draw.vertexCount, 3u);
    EXPECT_EQ(draw.stride, 16u);
}

TEST_F(DeferredRecording, ABlendModeForgetsExactlyTheBlendStates) {
    DrawDeferredContext context(&system, nullptr);
    const zk_int32 states[] = {24, 25, 26, 27, 28, 29, 30, 31};
    for (zk_int32 state : states) context.SetRenderState(state, 1);
    context.SetBlendMode(3);
    for (zk_int32 state : states) context.SetRenderState(state, 1);
    std::vector<zk_uint32> afterBlend;
    bool blended = false;
    for (const Command& c : Body(End(context))) {
        if (c.opcode == kOpSetBlendMode) {
            EXPECT_EQ(c.argument, 3u);
            blended = true;
        } else if (blended) {
            ASSERT_EQ(c.opcode, kOpSetRenderStateBit);
            afterBlend.push_back(c.argument / 2);
        }
    }
    EXPECT_TRUE(blended);
    EXPECT_EQ(afterBlend, (std::vector<zk_uint32>{25, 27, 29, 30}));
}

TEST_F(DeferredRecording, ABlendModeBeyondTheArgumentByteIsRefusedNotRecordedAsAnother) {
    DrawDeferredContext context(&system, nullptr);
    context.SetBlendMode(0x103);  // would replay as mode 3
    context.SetBlendMode(-1);
    EXPECT_EQ(context.GetRefusedCount(), 2u);
    EXPECT_TRUE(Body(End(context)).empty());
}

TEST_F(DeferredRecording, APopLeavesTheStateUnknownSoTheNextSetIsRecorded) {
    DrawDeferredContext context(&system, nullptr);
    context.SetRenderState(9, 2);
    context.PushRenderState(9);
    context.SetRenderState(9, 3);
    context.PopRenderState(9);  // the device holds 2 again after replay
    context.SetRenderState(9, 3);
    std::vector<zk_uint32> opcodes;
    for (const Command& c : Body(End(context))) opcodes.push_back(c.opcode);
    const std::vector<zk_uint32> expected = {kOpSetRenderState, kOpPushRenderState, kOpSetRenderState,
                                             kOpPopRenderState, kOpSetRenderState};
    EXPECT_EQ(opcodes, expected);
}

TEST_F(DeferredRecording, ValuesThatDoNotFitTheirPackedFieldsAreRefusedNotTruncated) {
    DrawDeferredContext context(&system, nullptr);
    auto* buffer = Fake<ZKGR::ZKVertexBuffer>(0x2000);
    const std::vector<zk_uint8> data(256 * 70001);
    const zk_uint16 indices[3] = {0, 1, 2};
    void* out = nullptr;
    void* outIndices = nullptr;
    EXPECT_FALSE(context.SetStreamSource(0, buffer, 0, 128));
    EXPECT_FALSE(context.SetStreamSource(0, buffer, 32u << 20, 16));
    EXPECT_FALSE(context.DrawPrimitiveUP(3, 70000, data.data(), 16));
    EXPECT_FALSE(context.DrawPrimitiveUP(3, 3, data.data(), 256));
    EXPECT_FALSE(context.DrawPrimitiveUPNoCopy(3, 65536, data.data(), 4));
    EXPECT_FALSE(context.AllocDrawPrimitiveUP(3, 3, 300, &out));
    EXPECT_EQ(out, nullptr);
    EXPECT_FALSE(context.DrawIndexedPrimitiveUP(3, 0, 70000, 3, indices, 0, data.data(), 16));
    EXPECT_FALSE(context.AllocDrawIndexedPrimitiveUP(3, 0, 2, 70000, 0, 16, &outIndices, &out));
    EXPECT_FALSE(context.SetScissorRect(0, 0, 40000, 10));
    EXPECT_EQ(context.GetRefusedCount(), 9u);
    // The largest values that fit are recorded as given.
    EXPECT_TRUE(context.SetStreamSource(1, buffer, (32u << 20) - 1, 127));
    const auto body = Body(End(context));
    ASSERT_EQ(body.size(), 1u);
    const auto stream = body[0].Read<StreamPayload>();
    EXPECT_EQ(stream.packed & 0x1FFFFFFu, (32u << 20) - 1);
    EXPECT_EQ(stream.packed >> 25, 127u);
}

TEST_F(DeferredRecording, PushStacksHoldEightAndANinthPushRecordsNothing) {
    DrawDeferredContext context(&system, nullptr);
    for (int i = 0; i < 8; ++i) {
        EXPECT_TRUE(context.PushRenderTarget(2, nullptr)) << i;
        EXPECT_TRUE(context.PushDepthStencil(nullptr)) << i;
    }
    const zk_uint32 refusedBefore = context.GetRefusedCount();
    EXPECT_FALSE(context.PushRenderTarget(2, nullptr));
    EXPECT_FALSE(context.PushDepthStencil(nullptr));
    EXPECT_EQ(context.GetRefusedCount(), refusedBefore + 2);
    for (int i = 0; i < 8; ++i) {
        EXPECT_TRUE(context.PopRenderTarget(2)) << i;
        EXPECT_TRUE(context.PopDepthStencil()) << i;
    }
    EXPECT_FALSE(context.PopRenderTarget(2));
    EXPECT_FALSE(context.PopDepthStencil());
    EXPECT_EQ(Body(End(context)).size(), 32u);
}

TEST_F(DeferredRecording, RunningOutOfCommandMemoryDropsAndCountsCommandsAndTheListStaysWhole) {
    DrawDeferredContext context(&system, nullptr);
    for (zk_uint32 i = 0; i < 10; ++i) context.SetRenderState(9, 100 + i);
    allocator.dry = true;
    const zk_float32 vertices[3][4] = {};
    for (zk_uint32 i = 0; i < 600; ++i) context.SetRenderState(9, 1000 + i);
    EXPECT_FALSE(context.DrawPrimitiveUP(3, 3, vertices, 16));  // the copy cannot be had either
    allocator.dry = false;
    for (zk_uint32 i = 0; i < 5; ++i) context.SetRenderState(9, 5000 + i);
    const zk_uint32 dropped = context.GetDroppedCount();
    EXPECT_GT(dropped, 0u);
    DrawCommandList* list = End(context);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(system.GetDroppedCommands(), dropped);
    std::vector<zk_uint32> values;
    for (const Command& c : Body(list)) values.push_back(c.Read<zk_uint32>());
    ASSERT_GE(values.size(), 15u);
    EXPECT_EQ(values.front(), 100u);
    EXPECT_EQ(values.back(), 5004u);
    EXPECT_EQ(values.size(), 615u - dropped + 1u);  // the draw's copy failed before its command
    EXPECT_EQ(Decode(list).back().opcode, kOpEnd);
    // The frame's report clears the count.
    system.UpdateLoadLevel(0.016f);
    EXPECT_EQ(system.GetDroppedCommands(), 0u);
}

// Every way a list can end without being replayed takes the lists nested into it along, and a
// replay past the nesting cap still releases the lists it does not run.
TEST_F(DeferredRecording, NestedListsAreReleasedWithTheirOuterListEvenWhenNeverReplayed) {
    const zk_int32 before = allocator.live.load();
    auto nestedList = [&] {
        DrawDeferredContext nested(&system, nullptr);
        nested.SetRenderState(9, 3);
        return nested.EndRecording();
    };
    {  // released unreplayed
        DrawDeferredContext outer(&system, nullptr);
        outer.ExecuteCommandList(nestedList());
        DrawCommandList* list = outer.EndRecording();
        ASSERT_NE(list, nullptr);
        list->Release();
    }
    EXPECT_EQ(allocator.live.load(), before);
    {  // released unreplayed, the nested list late in the list, past a jump to a later chunk
        DrawDeferredContext outer(&system, nullptr);
        for (zk_uint32 i = 0; i < 300; ++i) outer.SetRenderState(9, 10 + i);
        outer.ExecuteCommandList(nestedList());
        outer.SetRenderState(9, 1);
        DrawCommandList* list = outer.EndRecording();
        ASSERT_NE(list, nullptr);
        list->Release();
    }
    EXPECT_EQ(allocator.live.load(), before);
    {  // the recording is never ended
        DrawDeferredContext outer(&system, nullptr);
        outer.ExecuteCommandList(nestedList());
        for (zk_uint32 i = 0; i < 300; ++i) outer.SetRenderState(9, 10 + i);  // a jump to a later chunk
        outer.ExecuteCommandList(nestedList());
    }
    EXPECT_EQ(allocator.live.load(), before);
    {  // the list object cannot be had
        DrawDeferredContext outer(&system, nullptr);
        outer.ExecuteCommandList(nestedList());
        allocator.dry = true;
        EXPECT_EQ(outer.EndRecording(), nullptr);
        allocator.dry = false;
    }
    EXPECT_EQ(allocator.live.load(), before);
    {  // a chain deeper than the replay runs
        DrawCommandList* list = nestedList();
        for (int depth = 0; depth < 20; ++depth) {
            DrawDeferredContext outer(&system, nullptr);
            outer.ExecuteCommandList(list);
            list = outer.EndRecording();
            ASSERT_NE(list, nullptr);
        }
        ReplayAndRelease(list);
    }
    EXPECT_EQ(allocator.live.load(), before);
}

// Lists recorded on four threads at once, every other one holding a list nested on the same
// thread, all released unreplayed by another thread (the frame's calling thread does so): each
// list knows whether it holds a nested one, and nothing is left allocated.
TEST_F(DeferredRecording, ListsRecordedOnSeveralThreadsAreReleasedWholeByAnother) {
    const zk_int32 before = allocator.live.load();
    constexpr int kThreads = 4;
    constexpr int kListsPerThread = 40;
    std::vector<DrawCommandList*> made[kThreads];
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kListsPerThread; ++i) {
                DrawDeferredContext outer(&system, nullptr);
                for (zk_uint32 c = 0; c < 20u + 30u * (i % 7); ++c) outer.SetRenderState(9, c + 1);
                if (i % 2 == 0) {
                    DrawDeferredContext nested(&system, nullptr);
                    nested.SetRenderState(7, 1);
                    outer.ExecuteCommandList(nested.EndRecording());
                }
                outer.DrawPrimitive(4, 0, 3);
                made[t].push_back(outer.EndRecording());
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    for (auto& lists : made) {
        ASSERT_EQ(lists.size(), static_cast<size_t>(kListsPerThread));
        for (DrawCommandList* list : lists) {
            ASSERT_NE(list, nullptr);
            list->Release();
        }
    }
    EXPECT_EQ(allocator.live.load(), before);
}

namespace CallbackCopy {
zk_uint32 seen[4];
void Read(const DrawDeviceRecord* record, void*) {
    std::memcpy(seen, record->data, sizeof(seen));
}
}  // namespace CallbackCopy

TEST_F(DeferredRecording, ARecordedCallbackReadsTheBlockAsItWasWhenRecorded) {
    DrawDeferredContext context(&system, nullptr);
    zk_uint32 live[4] = {1, 2, 3, 4};
    ASSERT_TRUE(context.CallWithDeviceContextCopy(&CallbackCopy::Read, nullptr, live, sizeof(live)));
    live[0] = 99;  // the main thread moves on to the next frame
    DrawCommandList* list = context.EndRecording();
    ASSERT_NE(list, nullptr);
    ReplayAndRelease(list);
    EXPECT_EQ(CallbackCopy::seen[0], 1u);
    EXPECT_EQ(CallbackCopy::seen[3], 4u);

    allocator.dry = true;
    DrawDeferredContext dry(&system, nullptr);
    EXPECT_FALSE(dry.CallWithDeviceContextCopy(&CallbackCopy::Read, nullptr, live, sizeof(live)));
    allocator.dry = false;
}

}  // namespace DrawDeferredContextTestDetail
