/*
 * Takes a draw pass from recording to replay and checks what comes out at the far end. A pass
 * records into the fixture's command buffer, the frame merges the commands in key order, and a
 * runner replays them on a context. Most checks need that order: finish the pass, merge, then read
 * the merged entries or replay them. The helpers at the top walk the merged command chains and
 * pick out the batch payloads, so that a test can compare keys and contents. The remaining tests
 * use the pass, the runner or the contexts directly, with no merge between.
 */
#include "Title/Source/Graphics/AppModel/RaveloDrawPassContext.h"

#include <gtest/gtest.h>

#include <cstring>
#include <new>
#include <vector>

#include "Framework/Draw/GX/GXDrawPassTestSupport.h"
#include "Framework/Source/Draw/GX/GXDrawCommandPayloads.h"

namespace RaveloDrawPassContextTest {

using GXDrawPassTestSupport::Frame;
using GXDrawPassTestSupport::LoggingContext;

// One command as the merged frame holds it.
struct Recorded {
    zk_uint32 key;
    zk_uint8 opcode;
    void* payload;
    zk_uint32 payloadSize;
};

// Every command of every merged entry, following the chunk jumps, in replay order.
std::vector<Recorded> Commands(const GXDrawSceneManager& manager) {
    // A chain ends at a null pointer or an end command. Neither the end command nor a jump is put
    // in the result, so callers see just the commands that do something.
    std::vector<Recorded> out;
    const GXDrawKeyEntry* entries = manager.GetMergedEntries();
    for (zk_uint32 i = 0; i < manager.GetMergedCount(); ++i) {
        GXDrawCommand::Header* command = entries[i].command;
        while (command != nullptr && command->opcode != GXDrawCommand::kEnd) {
            if (command->opcode == GXDrawCommand::kJump) {
                // The address of the next chunk lies four bytes into the jump command, which need
                // not be aligned for a pointer, so it is copied out byte by byte. The loop then
                // tests the new address like any other and may meet another jump or an end there.
                std::memcpy(&command, reinterpret_cast<zk_uint8*>(command) + 4, sizeof command);
                continue;
            }
            // Each command gets the key of the entry whose chain it was found in, so several
            // commands can share one key. The payload pointer still points into the frame's
            // memory, so the result must not be used after the frame has gone.
            out.push_back(Recorded{entries[i].key, command->opcode, command->Payload(), command->PayloadSize()});
            // The size is added to the address of the header itself, so it counts the whole
            // command in bytes, header included.
            command = reinterpret_cast<GXDrawCommand::Header*>(reinterpret_cast<zk_uint8*>(command) + command->size);
        }
    }
    return out;
}

// The batch payloads recorded in the frame, with their keys.
std::vector<std::pair<zk_uint32, const RaveloDrawPassContext::BatchPayload*>> Batches(
    const GXDrawSceneManager& manager) {
    std::vector<std::pair<zk_uint32, const RaveloDrawPassContext::BatchPayload*>> out;
    for (const Recorded& r : Commands(manager)) {
        // Batches are recorded as two-argument calls, and other opcodes are passed over before the
        // payload is read as such a call.
        if (r.opcode != GXDrawCommand::kCall2) continue;
        GXDrawCommandPayloads::Call2 call;
        std::memcpy(&call, r.payload, sizeof call);
        // Only batch callbacks carry a payload address in their first argument and nothing in the second.
        if (call.a != 0 && call.b == 0) {
            // The address is turned back into a payload pointer without a copy. The tests read it
            // after the pass that recorded it has been destroyed, so the payload must live in the
            // frame's memory and not in the pass.
            out.emplace_back(r.key, reinterpret_cast<const RaveloDrawPassContext::BatchPayload*>(call.a));
        }
    }
    return out;
}

// The defaults are filled in first so that the values below replace them. The fixed 1280 by 720
// keeps the matrices independent of the current screen size, and the x position and half-texel
// switch let a test tell two views apart.
ViewParam MakeView(float x, zk_uint8 halfTexel) {
    ViewParam view;
    view.InitDefault();
    view.width = 1280;
    view.height = 720;
    view.world.row[3] = Vector4{x, 2.0f, -30.0f, 1.0f};
    view.halfTexel = halfTexel;
    view.trailing = 0.25f;
    return view;
}

// The model address is a made-up number such as 0x1000, with no model behind it. It can be
// compared and sorted but must not be followed. Clear runs first, since it would otherwise wipe
// the three values set here.
ModelInstanceKey MakeKey(zk_uintptr model, zk_uint64 hash, zk_uint32 passNumber) {
    ModelInstanceKey key;
    key.Clear();
    key.model = reinterpret_cast<const AppFlverModelData*>(model);
    key.key = hash;
    key.passNumber = passNumber;
    return key;
}

// The rest of the record is zero, and the distance repeats the sort value, so a record can be
// recognised by its sort value alone.
ModelInstanceRecord MakeRecord(zk_int32 sortValue) {
    ModelInstanceRecord record{};
    record.sortValue = sortValue;
    record.distance = static_cast<zk_float32>(sortValue);
    return record;
}

// Each element may differ by a few units in the last place, as the matrices can be computed along
// different paths. The checks don't stop at the first mismatch, so one run reports each wrong row.
void ExpectMatrix(const Matrix44& a, const Matrix44& b, const char* what) {
    for (int r = 0; r < 4; ++r) {
        EXPECT_FLOAT_EQ(a.row[r].x, b.row[r].x) << what << " row " << r;
        EXPECT_FLOAT_EQ(a.row[r].y, b.row[r].y) << what << " row " << r;
        EXPECT_FLOAT_EQ(a.row[r].z, b.row[r].z) << what << " row " << r;
        EXPECT_FLOAT_EQ(a.row[r].w, b.row[r].w) << what << " row " << r;
    }
}

// One frame with one thread's command buffer; passes record into it, then the frame is merged.
class PassContextTest : public ::testing::Test {
protected:
    // The buffer's keys have to reach the manager before it merges, and the pass must have
    // finished before either step. A failed assertion leaves this helper only; the calling test
    // carries on.
    void Merge() {
        buffer.FlushKeys();
        ASSERT_TRUE(frame.manager.Merge());
    }
    // Replays the merged frame with the framework runner on the given runner context.
    void Replay(RaveloDrawRunnerContext& runnerContext) {
        RaveloDrawCommandRunner runner(frame.manager.GetMergedEntries(), frame.manager.GetMergedCount());
        runner.Run(&runnerContext);
    }

    // The frame is declared before the buffer because the buffer is built with pointers to the
    // frame's manager and linear memory. Members are destroyed in reverse order, so the buffer
    // also goes first.
    Frame frame;
    GXDrawCommandBuffer buffer{&frame.manager, &frame.linear};
    LoggingContext log;
};

TEST_F(PassContextTest, APassWithoutInstancesOrPreviousViewRecordsNeitherBatchNorViewCommand) {
    const ViewParam view = MakeView(0.0f, 0);
    {
        RaveloDrawPassContext pass(&buffer, 0, 34, nullptr, view, nullptr, 0xFFu);
        EXPECT_EQ(pass.previousView, nullptr);
        pass.Finish();
    }
    Merge();
    for (const Recorded& r : Commands(frame.manager)) EXPECT_NE(r.opcode, RaveloDrawCommand::kPreviousView);
    EXPECT_TRUE(Batches(frame.manager).empty());

    // So the runner keeps the previous view it had.
    RaveloDrawRunnerContext runnerContext(&log);
    // Position 7 and the half-texel switch differ from the recorded view's 0 and 0, so a replay
    // that touched the previous view would show.
    const ViewParam kept = MakeView(7.0f, 1);
    runnerContext.SetPreviousView(kept);
    Replay(runnerContext);
    EXPECT_EQ(runnerContext.previousView.world.row[3].x, 7.0f);
    EXPECT_EQ(runnerContext.previousView.halfTexel, 1);
}

TEST_F(PassContextTest, APreviousViewTravelsWholeToTheRunnerWithItsMatrices) {
    const ViewParam view = MakeView(0.0f, 0);
    // The two views differ in position and half-texel switch, so recording the current view in
    // place of the previous one would fail the checks below.
    const ViewParam previous = MakeView(-4.0f, 1);
    {
        RaveloDrawPassContext pass(&buffer, 0, 34, nullptr, view, &previous, 0xFFu);
        pass.Finish();
    }
    Merge();
    zk_int32 viewCommands = 0;
    for (const Recorded& r : Commands(frame.manager)) {
        if (r.opcode != RaveloDrawCommand::kPreviousView) continue;
        ++viewCommands;
        // Pass 0 with sub-key 0 is the lowest key within the stage, which puts the view command
        // ahead of the batches that read the previous view at replay. Stage 34 is the
        // constructor's third argument.
        EXPECT_EQ(GXDrawCommand::PassOf(r.key), 0u);
        EXPECT_EQ(GXDrawCommand::SubKeyOf(r.key), 0u);
        EXPECT_EQ(GXDrawCommand::StageOf(r.key), 34u);
    }
    EXPECT_EQ(viewCommands, 1);

    RaveloDrawRunnerContext runnerContext(&log);
    EXPECT_EQ(runnerContext.previousView.fieldOfView, MakeView(0, 0).fieldOfView);  // the default view
    Replay(runnerContext);
    // The whole record arrives, the half-texel switch and the trailing value included.
    EXPECT_EQ(runnerContext.previousView.world.row[3].x, -4.0f);
    EXPECT_EQ(runnerContext.previousView.halfTexel, 1);
    EXPECT_EQ(runnerContext.previousView.trailing, 0.25f);
    ExpectMatrix(runnerContext.previousViewMatrix, previous.GetViewMatrix(), "view");
    ExpectMatrix(runnerContext.previousProjectionMatrix, previous.GetProjectionMatrix(), "projection");
    ExpectMatrix(runnerContext.previousViewProjectionMatrix, previous.GetViewProjectionMatrix(), "view-projection");
    // The camera matrix is the view's world matrix as it stands, while the view matrix checked
    // above is computed from the view.
    ExpectMatrix(runnerContext.previousCameraMatrix, previous.world, "camera");
}

TEST_F(PassContextTest, InstancesAreBatchedByKeySortedAndRecordedAtTheSmallestSortValue) {
    const ViewParam view = MakeView(0.0f, 0);
    {
        RaveloDrawPassContext pass(&buffer, 0, 34, nullptr, view, nullptr, 0xFFu);
        // Key A: three instances out of order; key B shares A's model but not its hash; key C
        // has a lower model address; key D starts below the sub-key range.
        const ModelInstanceKey a = MakeKey(0x2000, 7, 2);
        const ModelInstanceKey b = MakeKey(0x2000, 3, 28);
        const ModelInstanceKey c = MakeKey(0x1000, 9, 28);
        const ModelInstanceKey d = MakeKey(0x3000, 1, 2);
        // Three records with one key make one batch. It must come out sorted as 40, 120, 300 and
        // be recorded at sub-key 40, its smallest value.
        for (zk_int32 v : {300, 40, 120}) pass.AddInstance(a, MakeRecord(v));
        pass.AddInstance(b, MakeRecord(900));
        pass.AddInstance(c, MakeRecord(500));
        pass.AddInstance(d, MakeRecord(-70));
        pass.AddInstance(d, MakeRecord(60));

        // Batches in key order: model address first, then the 64-bit key.
        std::vector<zk_uint64> order;
        for (const auto& [id, batch] : pass.GetBatches()) order.push_back(batch.key.key);
        // C has the lowest address, 0x1000, so hash 9 leads. A and B share 0x2000 and are ordered
        // by hash, 3 before 7, and D at 0x3000 comes last.
        EXPECT_EQ(order, (std::vector<zk_uint64>{9, 3, 7, 1}));
        pass.Finish();
        // Finish records the batches and empties the list, so this check has to follow it and the
        // order check has to come before it.
        EXPECT_TRUE(pass.GetBatches().empty());
        EXPECT_EQ(pass.droppedRequests, 0u);
    }
    Merge();
    const auto batches = Batches(frame.manager);
    ASSERT_EQ(batches.size(), 4u);
    struct Expected {
        zk_uint64 hash;
        zk_uint32 pass;
        zk_uint32 subKey;
        std::vector<zk_int32> sortValues;
    };
    // After the merge the order is by pass, then by sub-key, and no longer by model. Pass 2 gives
    // 0 and 40, pass 28 gives 500 and 900. D's smallest value, -70, is held at 0 in the key, but
    // its record keeps -70.
    const Expected expected[] = {
        {1, 2, 0, {-70, 60}},  // held at sub-key 0, still first in its pass
        {7, 2, 40, {40, 120, 300}},
        {9, 28, 500, {500}},
        {3, 28, 900, {900}},
    };
    for (size_t i = 0; i < batches.size(); ++i) {
        const auto& [key, payload] = batches[i];
        const Expected& e = expected[i];
        EXPECT_EQ(payload->key.key, e.hash) << i;
        EXPECT_EQ(GXDrawCommand::PassOf(key), e.pass) << i;
        EXPECT_EQ(GXDrawCommand::SubKeyOf(key), e.subKey) << i;
        EXPECT_EQ(reinterpret_cast<zk_uintptr>(payload) % 16u, 0u);
        ASSERT_EQ(payload->count, e.sortValues.size()) << i;
        // The records follow the payload header directly, so the address one payload further on is
        // the first record.
        const auto* records = reinterpret_cast<const ModelInstanceRecord*>(payload + 1);
        for (zk_uint32 k = 0; k < payload->count; ++k) EXPECT_EQ(records[k].sortValue, e.sortValues[k]) << i;
    }
}

TEST_F(PassContextTest, BatchesThatFindNoPassMemoryAreDroppedAndCounted) {
    Frame small(4096);
    GXDrawCommandBuffer smallBuffer(&small.manager, &small.linear);
    RaveloDrawPassContext pass(&smallBuffer, 0, 34, nullptr, MakeView(0, 0), nullptr, 0xFFu);
    const ModelInstanceKey key = MakeKey(0x1000, 1, 2);
    // All 200 instances share one key and form a single batch, which doesn't fit in the 4096-byte
    // frame. The counter below counts instances, not batches, so it reads 200 and not 1.
    for (zk_int32 i = 0; i < 200; ++i) pass.AddInstance(key, MakeRecord(i));
    pass.Finish();
    EXPECT_EQ(pass.droppedRequests, 200u);
    EXPECT_TRUE(pass.GetBatches().empty());
}

TEST_F(PassContextTest, BackToFrontPassesReverseTheirDepthSubKeys) {
    RaveloDrawPassContext pass(&buffer, 0, 34, nullptr, MakeView(0.0f, 0), nullptr, 0xFFu);
    const Vector4 near{0.0f, 2.0f, -20.0f, 1.0f};
    // The key is read while the command is still open, between setting it and closing it, because
    // it is the key of the current command that matters here.
    auto subKey = [&](zk_uint32 passNumber) {
        pass.SetCommandKeyByDepth(passNumber, near, 0.0f);
        const zk_uint32 value = GXDrawCommand::SubKeyOf(pass.CurrentKey());
        pass.CloseCommand();
        return value;
    };
    const zk_uint32 frontToBack = subKey(2);
    // Sub-keys are 16 bits wide, so subtracting from 65535 reverses the order: a front-to-back
    // value of 1000 becomes 64535, and farther surfaces then sort first.
    for (zk_uint32 p : RaveloDrawPassContext::kBackToFrontPasses) EXPECT_EQ(subKey(p), 65535u - frontToBack) << p;
    // Pass 28 is asked after the reversed passes to show that it isn't one of them and that the
    // reversal doesn't carry over to the next command.
    EXPECT_EQ(subKey(28), frontToBack);
    pass.Finish();
}

TEST_F(PassContextTest, ThePassRegistersItsVelocityMatricesForTheModelConstants) {
    const ViewParam view = MakeView(0.0f, 0);
    const ViewParam previous = MakeView(3.0f, 0);
    const GXDrawCommandList* address = nullptr;
    {
        RaveloDrawPassContext pass(&buffer, 0, 34, nullptr, view, &previous, 0x0Fu);
        address = &pass;
        EXPECT_EQ(pass.drawMask, 0x0Fu);
        // The state is looked up by the address of the pass, which is how code holding only a
        // command list can reach the matrices.
        const ModelDrawPassState& state = ModelDrawPassState::ForPass(&pass);
        EXPECT_EQ(&state, &pass.GetModelPassState());
        // Slot 0 holds the current view and projection multiplied together, while the previous
        // frame's view and projection stay apart in slots 1 and 2.
        ExpectMatrix(state.velocity[0], view.GetViewProjectionMatrix(), "current");
        ExpectMatrix(state.velocity[1], previous.GetViewMatrix(), "previous view");
        ExpectMatrix(state.velocity[2], previous.GetProjectionMatrix(), "previous projection");
        EXPECT_EQ(RaveloDrawPassContext::FromList(&pass), &pass);
        pass.Finish();
    }
    // Gone with the pass: a later list at the same address is a plain one.
    EXPECT_EQ(ModelDrawPassState::ForPass(address).velocity[0].row[0].x, 0.0f);
    GXDrawCommandList plain;
    // A command list that isn't a pass context gives null, so callers have to test the result
    // before using it.
    EXPECT_EQ(RaveloDrawPassContext::FromList(&plain), nullptr);
}

TEST(RaveloDrawCommandRunner, HandlesOnlyTheFrameworkTypes) {
    LoggingContext log;
    RaveloDrawRunnerContext context(&log);
    const ViewParam kept = MakeView(5.0f, 1);
    context.SetPreviousView(kept);
    // The runner gets no entries because the test calls the command handler directly and never
    // runs it.
    RaveloDrawCommandRunner runner(nullptr, 0);

    // Type 16 changes nothing and counts as handled.
    EXPECT_TRUE(runner.HandleCustomCommand(&context, RaveloDrawCommand::kNoOperation, nullptr, 0));
    // A view payload too short for a view record is ignored, though handled.
    zk_uint8 shortPayload[64] = {};
    // The payload is all zeros, so had any of it been copied, the position would read 0 and not 5.
    // True only means that the type was recognised, not that anything changed.
    EXPECT_TRUE(runner.HandleCustomCommand(&context, RaveloDrawCommand::kPreviousView, shortPayload,
                                           sizeof shortPayload));
    EXPECT_EQ(context.previousView.world.row[3].x, 5.0f);
    EXPECT_EQ(context.previousView.halfTexel, 1);
    EXPECT_TRUE(log.log.empty());
    // Other types are not the framework's.
    EXPECT_FALSE(runner.HandleCustomCommand(&context, 14, nullptr, 0));
    EXPECT_FALSE(runner.HandleCustomCommand(&context, 17, nullptr, 0));

    // On a plain execution context a view command is handled without a place to go.
    GXDrawExecContext plain(&log);
    ViewParam view = MakeView(1.0f, 0);
    EXPECT_TRUE(runner.HandleCustomCommand(&plain, RaveloDrawCommand::kPreviousView, &view, sizeof view));
}

// Built over memory that still holds another object's bytes, both contexts start every framework
// field at its initial value: nothing a model reads at replay is left to whatever was there.
TEST_F(PassContextTest, ContextsBuiltOverDirtyMemoryStartFromTheirInitialValues) {
    const ViewParam view = MakeView(0.0f, 0);
    alignas(RaveloDrawRunnerContext) unsigned char runnerBytes[sizeof(RaveloDrawRunnerContext)];
    // The fill makes a field that the constructor forgets read as a repeated 0xBE pattern instead
    // of a zero that would pass by luck.
    std::memset(runnerBytes, 0xBE, sizeof runnerBytes);
    auto* runner = new (runnerBytes) RaveloDrawRunnerContext(&log);
    ViewParam defaultView;
    defaultView.InitDefault();
    EXPECT_EQ(runner->drawState, nullptr);
    EXPECT_EQ(runner->reflectionFound, 0);
    // The distance starts at the largest finite float, so the first reported surface is nearer and
    // replaces it.
    EXPECT_EQ(runner->nearestReflectiveDistance, 3.4028235e38f);
    EXPECT_EQ(runner->nearestReflectionPlane.x, 0.0f);
    EXPECT_EQ(runner->nearestReflectionPlane.y, 1.0f);
    EXPECT_EQ(runner->nearestReflectionPlane.z, 0.0f);
    EXPECT_EQ(runner->nearestReflectionPlane.w, 0.0f);
    EXPECT_EQ(runner->sceneCopyRequest, 0);
    EXPECT_EQ(runner->reflectionMask, 0u);
    EXPECT_EQ(runner->previousView.halfTexel, 0);
    EXPECT_EQ(runner->previousView.trailing, 0.0f);
    ExpectMatrix(runner->previousCameraMatrix, defaultView.world, "camera");
    ExpectMatrix(runner->previousViewProjectionMatrix, defaultView.GetViewProjectionMatrix(), "view-projection");
    // Placement new has no matching delete, so each object is destroyed by hand before its bytes
    // go out of scope.
    runner->~RaveloDrawRunnerContext();

    alignas(RaveloDrawPassContext) unsigned char passBytes[sizeof(RaveloDrawPassContext)];
    std::memset(passBytes, 0xBE, sizeof passBytes);
    auto* pass = new (passBytes) RaveloDrawPassContext(&buffer, 0, 34, nullptr, view, nullptr, 0x0Fu);
    EXPECT_EQ(pass->renderKind, 0);
    // Of the flags checked here this is the one that starts at 1, so clearing the whole object to
    // zero would not give the right initial state.
    EXPECT_EQ(pass->firstByte, 1);
    EXPECT_EQ(pass->motionOutput, 0);
    EXPECT_EQ(pass->countDisabled, 0);
    EXPECT_EQ(pass->cullingDisabled, 0);
    EXPECT_EQ(pass->droppedRequests, 0u);
    EXPECT_EQ(pass->previousView, nullptr);
    EXPECT_EQ(pass->drawState, nullptr);
    EXPECT_EQ(pass->drawMask, 0x0Fu);
    EXPECT_TRUE(pass->GetBatches().empty());
    EXPECT_EQ(pass->GetModelPassState().depthOnly, 0);
    pass->Finish();
    pass->~RaveloDrawPassContext();
}

TEST(RaveloDrawRunnerContext, KeepsTheNearestReflectiveSurfaceAndEveryMask) {
    LoggingContext log;
    RaveloDrawRunnerContext context(&log);
    EXPECT_EQ(context.reflectionFound, 0);
    EXPECT_EQ(context.nearestReflectionPlane.y, 1.0f);
    // The distances arrive as 30, 10, 20. The second replaces the first and the third is farther
    // than 10, so the plane with w = -5 stays. The masks are combined whatever the distance: 0x2,
    // 0x8 and 0x10 give 0x1A.
    context.ReportReflectiveSurface(30.0f, Vector4{0, 1, 0, -2}, 0x2u);
    context.ReportReflectiveSurface(10.0f, Vector4{0, 1, 0, -5}, 0x8u);
    context.ReportReflectiveSurface(20.0f, Vector4{0, 1, 0, -9}, 0x10u);
    EXPECT_EQ(context.reflectionFound, 1);
    EXPECT_EQ(context.nearestReflectiveDistance, 10.0f);
    EXPECT_EQ(context.nearestReflectionPlane.w, -5.0f);
    EXPECT_EQ(context.reflectionMask, 0x1Au);
    context.RequestSceneCopy();
    EXPECT_EQ(context.sceneCopyRequest, 1);
    EXPECT_EQ(RaveloDrawRunnerContext::FromExec(&context), &context);
}

}  // namespace RaveloDrawPassContextTest
