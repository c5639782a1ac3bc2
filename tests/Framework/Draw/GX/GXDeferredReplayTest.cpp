// Stage groups of a merged frame replayed each on its own deferred context, as the framework draw
// system does when it records the groups in parallel.
#include <gtest/gtest.h>

#include "Framework/Draw/GX/GXDrawPassTestSupport.h"
#include "Framework/Source/Draw/Command/DrawCommandSystem.h"
#include "Framework/Source/Draw/Command/DrawDeferredContext.h"
#include "tests/Framework/Draw/Command/DrawCommandTestSupport.h"

namespace GXDeferredReplayTestDetail {
using namespace GXDrawPassTestSupport;

TEST(GXCommandRunner, StageGroupsReplayIntoTheirOwnDeferredLists) {
    DrawCommandTestSupport::SwitchableAllocator allocator;
    DrawCommandSystem system;
    ASSERT_TRUE(system.Initialize(&allocator, nullptr, 0));
    Frame frame;
    GXDrawCommandBuffer buffer(&frame.manager, &frame.linear);
    for (zk_uint32 stage : {3u, 2u}) {
        GXDrawCommandList list;
        list.Begin(&buffer, 0, stage, nullptr);
        for (zk_uint32 i = 0; i < stage; ++i) {
            list.SetCommandKey(1, i);
            list.DrawPrimitive(DrawContextEnums::kTriangleList, i, 3);
            list.CloseCommand();
        }
    }
    buffer.FlushKeys();
    ASSERT_TRUE(frame.manager.Merge());
    ASSERT_EQ(frame.manager.GetGroups().size(), 2u);

    std::vector<size_t> drawsPerGroup;
    for (const GXDrawKeyBatch& group : frame.manager.GetGroups()) {
        DrawDeferredContext context(&system, nullptr);
        GXDrawExecContext exec(&context);
        GXCommandRunner(group.entries, group.count).Run(&exec);
        DrawCommandList* recorded = context.EndRecording();
        ASSERT_NE(recorded, nullptr);
        size_t draws = 0;
        for (const auto& command : DrawCommandTestSupport::Body(recorded))
            if (command.opcode == DrawCommandFormat::kOpDrawPrimitive) ++draws;
        drawsPerGroup.push_back(draws);
        {
            DrawCommandExecutor executor(nullptr);
            executor.Execute(recorded);
        }
        recorded->Release();
    }
    // Stage 2 replays first with its two draws, then stage 3 with three.
    EXPECT_EQ(drawsPerGroup, (std::vector<size_t>{2, 3}));
    system.Shutdown();
}

}  // namespace GXDeferredReplayTestDetail
