// The effect passes: what the draw pass records where (set-up free pushes, routed draw entities,
// rejections, depth keys, exhausted memory) and what each entity's Draw receives at replay; the
// update pass's key order over the command buffer; the multithreaded pass's tasks and its count of
// lost updates.
#include <gtest/gtest.h>

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "Framework/Draw/GX/GXDrawPassTestSupport.h"
#include "Framework/Source/Draw/GX/GXDrawCommand.h"
#include "Framework/Source/Draw/System/MtTaskList.h"
#include "SfxFramework/SfxPassTestSupport.h"
#include "SfxFramework/Source/Command/SfxCommandBuffer.h"
#include "SfxFramework/Source/Pass/SfxFxDrawPass.h"
#include "SfxFramework/Source/Pass/SfxFxMtUpdatePass.h"
#include "SfxFramework/Source/Pass/SfxFxUpdateDrawPass.h"
#include "SfxFramework/Source/Shader/SfxFxDefaultShaderContext.h"

namespace SfxFxPassTestDetail {

using GXDrawPassTestSupport::Frame;
using GXDrawPassTestSupport::LoggingContext;
using SfxPassTestSupport::DrawCall;
using SfxPassTestSupport::FakeSystem;
using SfxPassTestSupport::RecordingEntity;

// Entities that log their Draw calls are recorded through the three passes and then run, and the
// logs are compared with what was pushed. For the draw pass, DrawWalk builds a frame and a command
// list; a test records, calls Keys to flush and merge the entries, and calls Replay to run them.
// The update pass writes into a plain memory block that a runner reads afterwards. The
// multithreaded pass fills a task list, which the test walks itself.
GXViewRecord MakeView() {
    GXViewRecord view{};
    view.world = Matrix44::Identity();
    view.fieldOfView = 0.75f;
    view.nearDistance = 0.1f;
    view.farDistance = 1000.0f;
    view.width = 1280;
    view.height = 720;
    return view;
}

// One draw walk over a frame's render context, replayed on demand.
struct DrawWalk {
    explicit DrawWalk(zk_uint32 frameSize = 1u << 20, zk_int32 drawArgument = 0, bool sceneSwitch = true,
                      bool detailSwitch = true)
        : frame(frameSize), buffer(&frame.manager, &frame.linear), view(MakeView()) {
        // The list must be begun before the pass is built on it. The 0 and 1 given here are also
        // the first two parts of the keys the tests expect.
        list.Begin(&buffer, 0, 1, &view);
        // The pass keeps working with the system after construction: tests change its bias and
        // switches later and expect the next draw to follow them. The scene and detail switches
        // are fixed here.
        pass = std::make_unique<SfxFxDrawPass>(&list, &drawContext, system.groupIds, drawArgument, &system,
                                               sceneSwitch, detailSwitch);
    }
    // The keys of the recorded entries other than Begin's own.
    std::vector<zk_uint32> Keys() {
        // Keys still held by the buffer have to reach the manager before the merge, or the merged
        // list would lack them.
        buffer.FlushKeys();
        frame.manager.Merge();
        std::vector<zk_uint32> keys;
        for (zk_uint32 i = 0; i < frame.manager.GetMergedCount(); ++i) {
            const zk_uint32 key = frame.manager.GetMergedEntries()[i].key;
            // Pass 0 marks the entries that Begin records, which the tests do not count.
            if (GXDrawCommand::PassOf(key) != 0) keys.push_back(key);
        }
        return keys;
    }
    void Replay() {
        LoggingContext context;
        GXDrawExecContext exec(&context);
        // The runner takes the merged entries, so a test has to call Keys after its last recording
        // for the new commands to be replayed.
        GXCommandRunner runner(frame.manager.GetMergedEntries(), frame.manager.GetMergedCount());
        runner.Run(&exec);
    }

    // Declaration order matters: the buffer is built from the frame and the list uses the buffer
    // and the view. The pass comes last, so it is destroyed before everything it points to.
    FakeSystem system;
    Frame frame;
    GXDrawCommandBuffer buffer;
    GXViewRecord view;
    GXDrawCommandList list;
    FX4CG::FXCGDrawContext drawContext;
    std::unique_ptr<SfxFxDrawPass> pass;
};

const Vector4 kOrigin{0.0f, 0.0f, 0.0f, 1.0f};
// This point lies 2 units from kOrigin, the distance that the limits in the routing cases are
// measured against.
const Vector4 kReference{0.0f, 0.0f, 2.0f, 1.0f};

TEST(SfxFxDrawPass, PushesRecordUnderTheReplayGroupAndHandTheValueToTheEntity) {
    std::vector<DrawCall> calls;
    RecordingEntity entity(&calls);
    DrawWalk walk;
    walk.pass->Begin();
    // The request is for 20 bytes, which is no multiple of 16, yet the block must start on a
    // 16-byte boundary.
    zk_uint8* block = static_cast<zk_uint8*>(walk.pass->PushEntity(&entity, 77, 20));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(reinterpret_cast<zk_uintptr>(block) % 16, 0u);
    walk.pass->End();
    // The true flag asks for the last place: the command gets sub key 0xFFFF, while the ordinary
    // push has 0, so it sorts behind it within group 38.
    walk.pass->PushEntityCommand(&entity, 88, true);
    EXPECT_EQ(walk.Keys(), (std::vector<zk_uint32>{GXDrawCommand::MakeKey(0, 1, 38, 0),
                                                   GXDrawCommand::MakeKey(0, 1, 38, 0xFFFF)}));
    walk.Replay();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].headerValue, 77u);
    EXPECT_EQ(calls[1].headerValue, 88u);
    EXPECT_TRUE(calls[0].hasRenderContext);
    EXPECT_TRUE(calls[0].hasShaderRecord);
    EXPECT_EQ(calls[0].drawGroupId, 38);
    // Pushes leave the entity's current group alone.
    EXPECT_EQ(entity.currentGroup, 0);
}

// The defaults describe a draw that is accepted in group 39, so a case names just the values that
// differ and the group it expects.
struct RouteCase {
    const char* what;
    zk_int32 drawArgument = 0;
    zk_float32 bias = 0.0f;
    // In the first entry the middle number is the distance limit. In the second the last number is
    // a selector: 1 leads to group 49, 2 to group 27, and 3 leaves the group as asked.
    FX4CG::FXCGDrawParamView params[2] = {};
    zk_int32 paramCount = 0;
    bool detailSwitch = true;
    bool sceneSwitch = true;
    zk_uint8 switchB = 0;
    // For draw argument 1, an effect without a record is drawn, while one with a record needs a
    // nonzero second view byte or high quality. Groups 49 and 54 are refused there even when that
    // test is passed.
    bool hasRecord = false;
    zk_uint8 secondView = 0;
    zk_uint8 highQuality = 0;
    zk_int32 group = 39;
    zk_int32 kind = 18;
    zk_int32 expected = 0;  // the group drawn in, 0: rejected
};

TEST(SfxFxDrawPass, RoutesAndRejectsDrawEntitiesByTheirRules) {
    // Worked distances, with the reference point 2 units away: a limit of 3 is enough and moves
    // the draw to group 44, while 1.5 is not and it stays in 39. A bias of -10 takes 3 below zero,
    // where it is clamped to 0, so the draw stays in 39. A limit of -1 counts as 9999 and gives
    // 44.
    const RouteCase cases[] = {
        {.what = "plain", .expected = 39},
        {.what = "near", .params = {{4, 3.0f, 0}}, .paramCount = 1, .expected = 44},
        {.what = "the bias clamps the limit to 0", .bias = -10.0f, .params = {{4, 3.0f, 0}}, .paramCount = 1,
         .expected = 39},
        {.what = "a negative distance means 9999", .params = {{4, -1.0f, 0}}, .paramCount = 1, .expected = 44},
        {.what = "too far", .params = {{4, 1.5f, 0}}, .paramCount = 1, .expected = 39},
        {.what = "scene switch", .params = {{0, 0, 0}, {1, 0, 1}}, .paramCount = 2, .expected = 49},
        {.what = "scene switch off", .params = {{0, 0, 0}, {1, 0, 1}}, .paramCount = 2, .sceneSwitch = false,
         .expected = 0},
        {.what = "detail switch", .params = {{0, 0, 0}, {1, 0, 2}}, .paramCount = 2, .expected = 27},
        {.what = "detail switch false", .params = {{0, 0, 0}, {1, 0, 2}}, .paramCount = 2, .detailSwitch = false,
         .expected = 0},
        {.what = "switch B rejects group 6", .params = {{0, 0, 0}, {1, 0, 2}}, .paramCount = 2, .switchB = 1,
         .expected = 0},
        {.what = "other selectors change nothing", .params = {{0, 0, 0}, {1, 0, 3}}, .paramCount = 2, .expected = 39},
        {.what = "three parts", .paramCount = 3, .kind = 3, .expected = 34},
        {.what = "second view without a record draws", .drawArgument = 1, .expected = 39},
        {.what = "second view without a record is still kept out of group 5", .drawArgument = 1, .group = 49,
         .expected = 0},
        {.what = "second view byte 0 and no high quality", .drawArgument = 1, .hasRecord = true, .expected = 0},
        {.what = "second view byte set", .drawArgument = 1, .hasRecord = true, .secondView = 1, .expected = 39},
        {.what = "high quality", .drawArgument = 1, .hasRecord = true, .highQuality = 1, .expected = 39},
        {.what = "second view never draws group 2", .drawArgument = 1, .hasRecord = true, .secondView = 1,
         .group = 54, .expected = 0},
    };
    for (const RouteCase& c : cases) {
        std::vector<DrawCall> calls;
        RecordingEntity entity(&calls, c.kind);
        // The 100 is the id under which the system looks up the second view byte, and the
        // reference point supplies the distance. The entity holds a pointer to this local, which
        // lives past the replay.
        FX4CG::FXCGEffectResourceView resource{100, 0, &kReference};
        entity.resource = &resource;
        entity.params[0] = c.params[0];
        entity.params[1] = c.params[1];
        entity.paramCount = c.paramCount;
        DrawWalk walk(1u << 20, c.drawArgument, c.sceneSwitch, c.detailSwitch);
        walk.system.bias = c.bias;
        walk.system.switchB = c.switchB;
        walk.system.highQuality = c.highQuality;
        // The entry is added just for cases that have a record, because a missing record and a
        // record with byte 0 give different results.
        if (c.hasRecord) walk.system.secondViewBytes[100] = c.secondView;
        EXPECT_EQ(walk.pass->DrawEntity(&entity, c.group, &kOrigin, 0.0f), c.expected != 0) << c.what;
        const std::vector<zk_uint32> keys = walk.Keys();
        if (c.expected == 0) {
            // A rejected draw must leave no command at all, so there is nothing to replay.
            EXPECT_TRUE(keys.empty()) << c.what;
            continue;
        }
        ASSERT_EQ(keys.size(), 1u) << c.what;
        EXPECT_EQ(GXDrawCommand::PassOf(keys[0]), static_cast<zk_uint32>(c.expected)) << c.what;
        walk.Replay();
        ASSERT_EQ(calls.size(), 1u) << c.what;
        // Unlike a push, a draw updates the entity's current group, and to the routed group, not
        // the one asked for: the "near" case asks for 39 and ends with 44.
        EXPECT_EQ(entity.currentGroup, c.expected) << c.what;
    }
}

TEST(SfxFxDrawPass, ADepthBelowTheNoDepthValueSortsLastInItsGroup) {
    std::vector<DrawCall> calls;
    RecordingEntity entity(&calls);
    DrawWalk walk;
    // The three depths lie below, exactly at and above the no-depth value. The first two must both
    // give sub key 0xFFFF.
    EXPECT_TRUE(walk.pass->DrawEntity(&entity, 39, &kOrigin, -1000000.5f));
    EXPECT_TRUE(walk.pass->DrawEntity(&entity, 40, &kOrigin, SfxFxDrawPass::GetNoDepthValue()));
    EXPECT_TRUE(walk.pass->DrawEntity(&entity, 44, &kOrigin, -999998.0f));
    // The group outranks the depth in a key, so the entries come back as 39, 40, 44 although the
    // first two have the highest sub key.
    const std::vector<zk_uint32> keys = walk.Keys();
    ASSERT_EQ(keys.size(), 3u);
    EXPECT_EQ(keys[0], GXDrawCommand::MakeKey(0, 1, 39, 0xFFFF));
    EXPECT_EQ(keys[1], GXDrawCommand::MakeKey(0, 1, 40, 0xFFFF));
    EXPECT_NE(GXDrawCommand::SubKeyOf(keys[2]), 0xFFFFu);
}

TEST(SfxFxDrawPass, ExhaustedPerFrameMemoryRecordsNothing) {
    std::vector<DrawCall> calls;
    RecordingEntity entity(&calls);
    // A small frame keeps the draining loop short; it takes 256 bytes at a time until the list
    // returns null.
    DrawWalk walk(4096);
    // Use up the frame's data memory.
    while (walk.list.CopyToData(nullptr, 256, 16) != nullptr) {
    }
    // A refusal shows as false from DrawEntity and CopyData, and as null from the calls that hand
    // out a block.
    EXPECT_FALSE(walk.pass->DrawEntity(&entity, 39, &kOrigin, 0.0f));
    EXPECT_EQ(walk.pass->DrawEntityWithParams(&entity, 39, &kOrigin, 0.0f, 32), nullptr);
    walk.pass->Begin();
    EXPECT_EQ(walk.pass->PushEntity(&entity, 1, 16), nullptr);
    walk.pass->End();
    walk.pass->PushEntityCommand(&entity, 1, false);
    EXPECT_FALSE(walk.pass->CopyData(&calls, 8));
    EXPECT_EQ(walk.pass->Allocate(8), nullptr);
    walk.Replay();
    EXPECT_TRUE(calls.empty());
}

TEST(SfxFxDrawPass, FrameParamsReachTheEntityThatWasRecorded) {
    std::vector<DrawCall> calls;
    RecordingEntity entity(&calls);
    DrawWalk walk;
    auto* params = static_cast<zk_uint32*>(walk.pass->DrawEntityWithParams(&entity, 40, &kOrigin, 0.0f, 32));
    ASSERT_NE(params, nullptr);
    // The block is filled after the draw was recorded. The entity reads it at replay, so writes
    // made before then still count.
    params[0] = 1234;
    // The switch is set after the first draw, which stays recorded, and makes the draw in group 49
    // fail. One call is therefore left to replay.
    walk.system.switchB = 1;
    EXPECT_EQ(walk.pass->DrawEntityWithParams(&entity, 49, &kOrigin, 0.0f, 32), nullptr);
    // Called for its merge; the returned keys are not needed.
    walk.Keys();
    walk.Replay();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].headerValue, 1234u);
}

// What an entity's Draw finds in its draw context's shader context.
struct ShaderContextSeen {
    // The pointer is kept for comparison with the manager's context and is not followed after the
    // replay.
    const SfxFxDefaultShaderContext* context;
    SfxSystem* system;
    SfxFxShaderManager* shaders;
    IDrawContext* drawContext;
    // Taken from the pair handed to Draw, this is the draw context that is really replaying,
    // against which the shader context's own is compared.
    IDrawContext* replayDrawContext;
    zk_int32 drawArgument;
};

class ShaderContextEntity : public FX4CG::FXCGDrawEntity {
public:
    explicit ShaderContextEntity(std::vector<ShaderContextSeen>* seen)
        : FX4CG::FXCGDrawEntity(nullptr, nullptr), m_seen(seen) {}
    void Draw(FX4CG::FXCGDrawContext* context, void* data, SfxDrawPair* pair) override {
        (void)data;
        const auto* shader = static_cast<const SfxFxDefaultShaderContext*>(context->shaderContext);
        // A failed assertion returns from Draw before anything is logged, so the test's check on
        // the number of entries fails as well.
        ASSERT_NE(shader, nullptr);
        m_seen->push_back(ShaderContextSeen{shader, shader->GetSystem(), shader->GetShaderManager(),
                                            shader->GetDrawContext(), pair->renderContext->drawContext,
                                            shader->GetDrawArgument()});
    }

private:
    std::vector<ShaderContextSeen>* m_seen;
};

TEST(SfxFxDrawPass, EachReplayedDrawGetsItsOwnShaderContextOnTheManagersPrograms) {
    // The manager's context: its system and programs are shared, its (absent) draw context is not.
    auto* shaders = reinterpret_cast<SfxFxShaderManager*>(0x520);
    // The address is a marker that is compared and never followed. The null draw context makes it
    // visible if a draw writes its own into this shared object.
    SfxFxDefaultShaderContext managers(nullptr, shaders);
    for (zk_int32 drawArgument : {0, 1}) {
        std::vector<ShaderContextSeen> seen;
        ShaderContextEntity entity(&seen);
        DrawWalk walk(1u << 20, drawArgument);
        // The context must be in the system before the replay, where the draw takes the shared
        // values from it.
        walk.system.defaultShaderContext = &managers;
        walk.pass->Begin();
        ASSERT_NE(walk.pass->PushEntity(&entity, 1, 4), nullptr);
        walk.pass->End();
        walk.Keys();
        walk.Replay();
        ASSERT_EQ(seen.size(), 1u);
        // The draw has to use a context of its own that carries over the manager's system, here
        // null, and its programs.
        EXPECT_NE(seen[0].context, &managers);
        EXPECT_EQ(seen[0].system, nullptr);
        EXPECT_EQ(seen[0].shaders, shaders);
        EXPECT_NE(seen[0].drawContext, nullptr);
        EXPECT_EQ(seen[0].drawContext, seen[0].replayDrawContext);
        EXPECT_EQ(seen[0].drawArgument, drawArgument);
        // The shared context must come out unchanged, or one draw could leave its draw context
        // behind for another.
        EXPECT_EQ(managers.GetDrawContext(), nullptr);
    }
    // Without a manager the draw still gets a context on the replaying draw context.
    std::vector<ShaderContextSeen> seen;
    // This walk's system is left without a default shader context, so the programs must come out
    // null while the draw context is still filled in.
    ShaderContextEntity entity(&seen);
    DrawWalk walk;
    walk.pass->Begin();
    walk.pass->PushEntity(&entity, 1, 4);
    walk.pass->End();
    walk.Keys();
    walk.Replay();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].shaders, nullptr);
    EXPECT_EQ(seen[0].drawContext, seen[0].replayDrawContext);
}

TEST(SfxFxDrawPass, VisibilityIsTheRenderContextsViewVolumeTest) {
    DrawWalk walk;
    // A box is given by its lowest and highest corner. These two are 2 units wide and centred at z
    // 10 and -10, well inside the view's range of 0.1 to 1000.
    const Vector4 ahead[2] = {{-1.0f, -1.0f, 9.0f, 1.0f}, {1.0f, 1.0f, 11.0f, 1.0f}};
    const Vector4 behind[2] = {{-1.0f, -1.0f, -11.0f, 1.0f}, {1.0f, 1.0f, -9.0f, 1.0f}};
    // At 4000 units on each axis, the box is beyond the far distance of 1000 whichever way the
    // view looks.
    const Vector4 far[2] = {{4000.0f, 4000.0f, 4000.0f, 1.0f}, {4001.0f, 4001.0f, 4001.0f, 1.0f}};
    // The view looks along one of the z directions: exactly one of the two boxes is in it.
    EXPECT_NE(walk.pass->IsVisible(ahead), walk.pass->IsVisible(behind));
    EXPECT_FALSE(walk.pass->IsVisible(far));
    EXPECT_FALSE(walk.pass->QueryFlag());
}

// The alignment gives the command buffer a start on a 16-byte boundary.
struct alignas(16) CommandBlock {
    zk_uint8 bytes[4096];
};

TEST(SfxFxUpdateDrawPass, LastCommandsRunAfterTheWalksOtherWorkAndDrawsRecordNothing) {
    std::vector<DrawCall> calls;
    RecordingEntity first(&calls), second(&calls), third(&calls);
    FakeSystem system;
    FX4CG::FXCGDrawContext drawContext;
    // The null render context is what the entities should see in this pass, and the log confirms
    // it for the first call.
    SfxDrawPair pair{&system, nullptr};
    drawContext.SetPair(&pair);
    CommandBlock block;
    {
        SfxCommandBuffer buffer(block.bytes, sizeof(block.bytes));
        SfxFxUpdateDrawPass pass(&buffer, &drawContext, system.groupIds);
        pass.Begin();
        // Pushed first but flagged as last, this command must run after the two that follow it:
        // the replay order is 2, 3, 1.
        pass.PushEntityCommand(&first, 1, true);
        auto* data = static_cast<zk_uint32*>(pass.PushEntity(&second, 2, 8));
        ASSERT_NE(data, nullptr);
        pass.PushEntityCommand(&third, 3, false);
        // The draw is reported as accepted though nothing is stored, so a caller's walk goes on as
        // usual. The three logged calls all come from the pushes.
        EXPECT_TRUE(pass.DrawEntity(&first, 39, &kOrigin, 0.0f));
        EXPECT_TRUE(pass.IsVisible(nullptr));
        EXPECT_FALSE(pass.QueryFlag());
        pass.End();
    }
    // The buffer and the pass are gone by now, so the block alone must hold all the runner needs.
    SfxCommandRunner(block.bytes).Run();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].headerValue, 2u);
    EXPECT_EQ(calls[1].headerValue, 3u);
    EXPECT_EQ(calls[2].headerValue, 1u);
    EXPECT_FALSE(calls[0].hasRenderContext);
}

TEST(SfxFxUpdateDrawPass, AFullBufferRefusesPushesAndCopies) {
    std::vector<DrawCall> calls;
    RecordingEntity entity(&calls);
    FakeSystem system;
    FX4CG::FXCGDrawContext drawContext;
    CommandBlock block;
    {
        // The buffer is told of 128 bytes, although the block is larger, so that it fills up
        // quickly.
        SfxCommandBuffer buffer(block.bytes, 128);
        SfxFxUpdateDrawPass pass(&buffer, &drawContext, system.groupIds);
        EXPECT_NE(pass.PushEntity(&entity, 1, 16), nullptr);  // 64 bytes
        // An equal push no longer fits after the first, and the refusal must not use up the space
        // that the next copy still needs.
        EXPECT_EQ(pass.PushEntity(&entity, 2, 16), nullptr);
        EXPECT_TRUE(pass.CopyData(&calls, 16));
        EXPECT_FALSE(pass.CopyData(&calls, 16));
        // By now not even one byte can be had.
        EXPECT_EQ(pass.Allocate(1), nullptr);
    }
    SfxCommandRunner(block.bytes).Run();
    // The refused push leaves no partial command behind, so the block still runs and gives exactly
    // one call.
    EXPECT_EQ(calls.size(), 1u);
}

TEST(SfxFxMtUpdatePass, PushesBecomeTasksAndLostTaskItemsAreCounted) {
    std::vector<DrawCall> calls;
    RecordingEntity entity(&calls);
    FakeSystem system;
    MtTaskList list;
    // Room for a few items only.
    ASSERT_TRUE(list.Init(GetSystemHeapAllocator(), 256));
    zk_uint32 pushed = 0;
    {
        // The work space of 4096 bytes lasts for all 16 pushes, while the 256-byte task list runs
        // out earlier. That separates a lost task from a refused block.
        SfxFxMtUpdatePass pass(&system, &list, 4096, system.groupIds, GetSystemHeapAllocator());
        for (zk_uint32 i = 0; i < 16; ++i) {
            void* block = pass.PushEntity(&entity, 100 + i, 16);
            ASSERT_NE(block, nullptr);  // the block is handed out whether or not a task could be had
            ++pushed;
        }
        const zk_uint32 queued = list.GetCount();
        EXPECT_GT(queued, 0u);
        // The two counts must add up: if 5 of the 16 pushes were queued, 11 would have to be
        // reported as dropped.
        EXPECT_EQ(pass.GetDroppedTasks(), pushed - queued);
        MtTaskContext context{0, 0};
        // The items are run here one after another in list order, without worker threads, so the
        // first call must be the first push, with value 100.
        for (MtTaskNode* node = list.GetFirst(); node != nullptr; node = node->next) node->item->Run(&context, 0);
        ASSERT_EQ(calls.size(), queued);
        EXPECT_EQ(calls[0].headerValue, 100u);
        EXPECT_EQ(calls[0].drawGroupId, 38);
        EXPECT_FALSE(calls[0].hasShaderRecord);
        // The list is emptied while the pass still exists, so it never holds items of a pass that
        // is gone.
        list.Reset();
    }
    list.Release();
}

TEST(SfxFxMtUpdatePass, AnExhaustedWorkSpaceRefusesPushes) {
    std::vector<DrawCall> calls;
    RecordingEntity entity(&calls);
    FakeSystem system;
    MtTaskList list;
    ASSERT_TRUE(list.Init(GetSystemHeapAllocator(), 4096));
    {
        // Here the work space is the tight resource and the task list has room: 64 bytes hold the
        // first push, but not a further block of 64.
        SfxFxMtUpdatePass pass(&system, &list, 64, system.groupIds, GetSystemHeapAllocator());
        EXPECT_NE(pass.PushEntity(&entity, 1, 16), nullptr);
        EXPECT_EQ(pass.PushEntity(&entity, 2, 64), nullptr);
        EXPECT_FALSE(pass.CopyData(&calls, 64));
        // The refused push must not queue a task, since there is no block for that task to work
        // on.
        EXPECT_EQ(list.GetCount(), 1u);
        list.Reset();
    }
    list.Release();
}

}  // namespace SfxFxPassTestDetail
