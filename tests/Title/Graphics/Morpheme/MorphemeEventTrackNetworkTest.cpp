// A character's network events reach its event track handler through the motion control.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "Framework/Source/Memory/AppMemoryManager.h"
#include "Title/Graphics/Morpheme/MorphemeMotionTestSupport.h"
#include "Title/Source/Graphics/Morpheme/MorphemeAllocator.h"
#include "Title/Source/Graphics/Morpheme/MorphemeEventTrackCtrl.h"

namespace MorphemeEventTrackNetworkTests {

using namespace MorphemeMotionTestSupport;
using Log = std::vector<std::string>;

class LoggingAction : public MorphemeEventTrackAction {
public:
    explicit LoggingAction(Log* log) : m_log(log) {}
    void Execute(const MorphemeEventTrackExecuteParams* p) override {
        char line[128];
        std::snprintf(line, sizeof line, "exec (%d,%d,%d) %.3f %.3f %d %d", GetKeyA(), GetUserData(), GetKeyB(),
                      p->firstValue, p->secondValue, p->begin, p->end);
        m_log->push_back(line);
    }

private:
    Log* m_log;
};

class LoggingHandler : public MorphemeEventTrackHandler {
public:
    explicit LoggingHandler(Log* log) : m_log(log) {}
    MorphemeEventTrackAction* CreateAction(MorphemeEventTrackCtrl*, zk_int32, zk_int32) override {
        ++live;
        return new LoggingAction(m_log);
    }
    void DestroyAction(MorphemeEventTrackAction* action) override {
        m_log->push_back("destroy");
        --live;
        delete action;
    }
    int live = 0;

private:
    Log* m_log;
};

void Step(MorphemeMotionCtrl& motion, float dt) {
    ZKKR::ZKAllocator* heap = GetHeapAllocator(MorphemeMotionCtrl::kTempHeapId);
    NMP::TempMemoryAllocator* temp = CreateMorphemeTempAllocator(heap, 0x100000);
    ASSERT_NE(temp, nullptr);
    motion.StartUpdate(dt, temp, true, true, true);
    motion.FinishUpdate();
    heap->Free(temp->destroy());
}

// Idle plays instant events at 0.25 s (user data 7) and 0.75 s (8) on track (100, 1); Walk one
// from 0.2 s to 0.6 s (9) on track (200, 2). Values: the source's weight, then the share of the
// event still to come.
TEST(MorphemeEventTrackNetworkTest, SampledEventsOfTheLastUpdateBecomeActions) {
    MotionWorld world;
    ASSERT_NE(world.definition(), nullptr);
    std::unique_ptr<MorphemeMotionCtrl> motion = world.Make();
    ASSERT_NE(motion, nullptr);
    Log log;
    LoggingHandler handler(&log);
    motion->SetEventTrackHandler(&handler, false);
    EXPECT_EQ(motion->GetEventTrackHandler(), &handler);
    auto frame = [&](float dt) {
        log.clear();
        Step(*motion, dt);
        motion->ProcessEventTracks();
        return log;
    };

    EXPECT_EQ(frame(0.3f), (Log{"exec (100,7,1) 1.000 1.000 1 1", "destroy"}));
    EXPECT_EQ(frame(0.3f), Log{});
    EXPECT_EQ(frame(0.3f), (Log{"exec (100,8,1) 1.000 1.000 1 1", "destroy"}));

    ASSERT_TRUE(motion->SendRequest(kMove, 1));
    EXPECT_EQ(frame(0.1f), Log{});
    EXPECT_EQ(frame(0.15f), (Log{"exec (200,9,2) 1.000 0.875 1 0"}));
    EXPECT_EQ(handler.live, 1);
    EXPECT_EQ(frame(0.2f), (Log{"exec (200,9,2) 1.000 0.375 0 0"}));
    EXPECT_EQ(frame(0.2f), (Log{"exec (200,9,2) 0.000 0.000 0 1", "destroy"}));
    EXPECT_EQ(handler.live, 0);
}

// A frame whose update was skipped (time step 0, as in a pause) samples nothing new: the instant
// event of the last update is not acted on again, and an event with a duration goes on unchanged
// rather than ending.
TEST(MorphemeEventTrackNetworkTest, AFrameWithoutAnUpdateActsOnNoInstantEventAgain) {
    MotionWorld world;
    ASSERT_NE(world.definition(), nullptr);
    std::unique_ptr<MorphemeMotionCtrl> motion = world.Make();
    ASSERT_NE(motion, nullptr);
    Log log;
    LoggingHandler handler(&log);
    motion->SetEventTrackHandler(&handler, false);
    auto frame = [&](float dt) {
        log.clear();
        Step(*motion, dt);
        motion->ProcessEventTracks();
        return log;
    };

    EXPECT_EQ(frame(0.3f), (Log{"exec (100,7,1) 1.000 1.000 1 1", "destroy"}));
    EXPECT_EQ(frame(0.0f), Log{});
    EXPECT_EQ(frame(-1.0f), Log{});
    log.clear();
    motion->ProcessEventTracks();  // asked twice after one update
    EXPECT_EQ(log, Log{});
    EXPECT_EQ(frame(0.3f), Log{});
    EXPECT_EQ(frame(0.3f), (Log{"exec (100,8,1) 1.000 1.000 1 1", "destroy"}));

    ASSERT_TRUE(motion->SendRequest(kMove, 1));
    EXPECT_EQ(frame(0.1f), Log{});
    EXPECT_EQ(frame(0.15f), (Log{"exec (200,9,2) 1.000 0.875 1 0"}));
    EXPECT_EQ(frame(0.0f), (Log{"exec (200,9,2) 1.000 0.875 0 0"}));
    EXPECT_EQ(handler.live, 1);
    EXPECT_EQ(frame(0.2f), (Log{"exec (200,9,2) 1.000 0.375 0 0"}));
    // The handler is the test's: the control hands the live action back while both exist.
    motion.reset();
    EXPECT_EQ(handler.live, 0);
}

}  // namespace MorphemeEventTrackNetworkTests
