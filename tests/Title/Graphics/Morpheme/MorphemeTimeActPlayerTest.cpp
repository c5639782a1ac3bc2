// The TimeAct player over network-driven animations: binding, selecting and stopping an
// animation's tracks, windows rounded to whole frames, and syncing across the animation's end.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "Fixtures/TimeActWriter.h"
#include "Title/Source/Graphics/Animation/TimeAct/TimeActData.h"
#include "Title/Source/Graphics/Animation/TimeAct/TimeActEventHandler.h"
#include "Title/Source/Graphics/Morpheme/MorphemeTimeActPlayer.h"

namespace MorphemeTimeActPlayerTests {

using Log = std::vector<std::string>;

class RecordingTrack : public MorphemeTimeActTrack {
public:
    RecordingTrack(const TimeActTrackRecord* record, Log* log) : MorphemeTimeActTrack(record), m_log(log) {}
    void BeginFrame() override { m_log->push_back("begin"); }
    void OnEvent(const MorphemeTimeActEventInfo& info) override {
        char line[96];
        std::snprintf(line, sizeof line, "ev %d %.4f-%.4f e%d l%d n%d", info.type, info.from, info.to, info.entered,
                      info.left, info.newEvent);
        m_log->push_back(line);
    }

private:
    Log* m_log;
};

class RecordingHandler : public TimeActEventHandler {
public:
    explicit RecordingHandler(Log* log, int* liveHandlers = nullptr) : m_log(log), m_liveHandlers(liveHandlers) {
        if (m_liveHandlers != nullptr) ++*m_liveHandlers;
    }
    ~RecordingHandler() override {
        if (m_liveHandlers != nullptr) --*m_liveHandlers;
    }
    TimeActTrack* CreateTrack(TimeActPlayerBase*, const TimeActTrackRecord* track) override {
        m_log->push_back("create");
        ++live;
        return new (GetSystemHeapAllocator()) RecordingTrack(track, m_log);
    }
    void DestroyTrack(TimeActTrack* track) override {
        m_log->push_back("destroy");
        --live;
        ZKKR::DeleteObject(track, GetSystemHeapAllocator());
    }
    bool IsEnabled(const TimeActAnimationRecord*) override { return enabled; }
    void OnEvent(const TimeActAnimationRecord*) override { m_log->push_back("released"); }

    bool enabled = true;
    int live = 0;

private:
    Log* m_log;
    int* m_liveHandlers;
};

// Ids 10 and 11 at 30 frames per second, 60 frames (2 s), one track with events of type 100
// (0.5 to 1.0), 101 (1.9 to 2.0) and 102 (0.1 to 0.15); id 12 without a timing block, id 13 with
// a frame rate of 0.
ZKTest::Bytes MakeFile() {
    ZKTest::TimeActDescription d = ZKTest::MakeTimeActSample(10, 4, {{0.5f, 1.0f}, {1.9f, 2.0f}, {0.1f, 0.15f}});
    d.animations[2].hasTiming = false;
    d.animations[3].frameRate = 0;
    return ZKTest::WriteTimeAct(d);
}

class MorphemeTimeActPlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        const ZKTest::Bytes file = MakeFile();
        ASSERT_TRUE(data.Load(file.data(), static_cast<zk_uint32>(file.size())));
        ASSERT_TRUE(player.Bind(&data, &handler, false));
    }
    Log Take() {
        Log taken;
        taken.swap(log);
        return taken;
    }

    Log log;
    RecordingHandler handler{&log};
    TimeActData data{GetSystemHeapAllocator()};
    MorphemeTimeActPlayer player{GetSystemHeapAllocator()};
};

TEST_F(MorphemeTimeActPlayerTest, BindRefusesMissingPiecesAndKeepsNothing) {
    TimeActData empty(GetSystemHeapAllocator());
    struct Case {
        const char* name;
        TimeActData* data;
        bool withHandler;
    };
    for (const Case& c : {Case{"no data", nullptr, true}, Case{"data not loaded", &empty, true},
                          Case{"no handler", &data, false}}) {
        SCOPED_TRACE(c.name);
        MorphemeTimeActPlayer other(GetSystemHeapAllocator());
        EXPECT_FALSE(other.Bind(c.data, c.withHandler ? &handler : nullptr, false));
        EXPECT_FALSE(other.IsReady());
        EXPECT_FALSE(other.Start(10));
    }

    // An owned handler is destroyed by Reset, after its tracks are handed back.
    int liveHandlers = 0;
    Log ownedLog;
    MorphemeTimeActPlayer owner(GetSystemHeapAllocator());
    ASSERT_TRUE(owner.Bind(&data, new (GetSystemHeapAllocator()) RecordingHandler(&ownedLog, &liveHandlers), true));
    ASSERT_TRUE(owner.Start(10));
    owner.Reset();
    EXPECT_EQ(ownedLog, (Log{"create", "destroy", "released"}));
    EXPECT_EQ(liveHandlers, 0);
    EXPECT_FALSE(owner.IsReady());
}

TEST_F(MorphemeTimeActPlayerTest, SelectingStopsThePreviousAnimationAndAnUnknownIdLeavesNoTracks) {
    ASSERT_TRUE(player.Start(10));
    EXPECT_TRUE(player.IsPlaying());
    EXPECT_EQ(player.GetCurrentAnimationId(), 10);
    EXPECT_EQ(player.GetTrackCount(), 1u);
    EXPECT_FLOAT_EQ(player.GetLength(), 2.0f);
    EXPECT_FLOAT_EQ(player.GetFrameRate(), 30.0f);
    player.SetTime(1.0f);

    ASSERT_TRUE(player.Start(11));
    EXPECT_EQ(Take(), (Log{"create", "destroy", "released", "create"}));
    EXPECT_FLOAT_EQ(player.GetTime(), 0.0f);  // the stop cleared it

    EXPECT_FALSE(player.Start(99));
    EXPECT_EQ(Take(), (Log{"destroy", "released"}));
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_EQ(player.GetTrackCount(), 0u);
    EXPECT_EQ(player.GetCurrentAnimationId(), -1);
    EXPECT_EQ(handler.live, 0);

    handler.enabled = false;
    EXPECT_FALSE(player.Start(10));
    EXPECT_FALSE(player.IsPlaying());
    handler.enabled = true;

    // Without a usable rate the default one stands in rather than a division by 0.
    ASSERT_TRUE(player.Start(12));
    EXPECT_FLOAT_EQ(player.GetFrameRate(), MorphemeTimeActPlayer::kDefaultFrameRate);
    EXPECT_FLOAT_EQ(player.GetLength(), 0.0f);
    ASSERT_TRUE(player.Start(13));
    EXPECT_FLOAT_EQ(player.GetFrameRate(), MorphemeTimeActPlayer::kDefaultFrameRate);
    EXPECT_FLOAT_EQ(player.GetLength(), 1.0f);  // 60 frames
}

TEST_F(MorphemeTimeActPlayerTest, WindowsCoverWholeFramesAndAZeroLengthWindowCoversOne) {
    struct Case {
        float from, to;
        Log expected;
    };
    const Case cases[] = {
        // Zero length: one frame; not running forward, so neither entered nor left.
        {0.5f, 0.5f, {"ev 100 0.5000-0.5333 e0 l0 n1"}},
        {0.5f, 1.0f, {"ev 100 0.5000-1.0000 e1 l1 n1"}},
        {0.4f, 0.6f, {"ev 100 0.4000-0.6000 e1 l0 n1"}},
        // Backwards: a new frame first, then one frame at the start.
        {0.5f, 0.2f, {"begin", "ev 100 0.5000-0.5333 e0 l0 n1"}},
        // At the end: the frame leading up to it.
        {2.0f, 2.0f, {"ev 101 1.9667-2.0000 e0 l0 n1"}},
        // Wholly after the end or before the start: nothing.
        {3.0f, 3.5f, {}},
        {-1.0f, -0.5f, {}},
        // Times that are no frame at all.
        {std::nanf(""), 1.0f, {}},
        {0.0f, 1.0e30f, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.to));
        ASSERT_TRUE(player.Start(10));
        Take();
        player.PlayRange(c.from, c.to);
        EXPECT_EQ(Take(), c.expected);
        EXPECT_FLOAT_EQ(player.GetTime(), c.to);
    }
}

TEST_F(MorphemeTimeActPlayerTest, SyncingFollowsTheAnimationAcrossItsEnd) {
    ASSERT_TRUE(player.Start(10));
    Take();
    player.SetTime(1.5f);
    // Wrapped from 1.5 to 0.2: (1.5, 0.2 + 2), a new frame, then (1.5 - 2, 0.2).
    player.SetTimeFromLocalTime(0.2f);
    EXPECT_EQ(Take(), (Log{"ev 101 1.5000-2.2000 e1 l1 n1", "begin", "ev 102 -0.4667-0.2000 e1 l1 n1"}));
    EXPECT_FLOAT_EQ(player.GetTime(), 0.2f);

    // Forward, then the same time again (its frame once more, time kept), then on: the event
    // stays the track's last one until a window finds none.
    player.SetTimeFromLocalTime(0.6f);
    player.SetTimeFromLocalTime(0.60005f);
    EXPECT_FLOAT_EQ(player.GetTime(), 0.6f);
    player.SetTimeFromLocalTime(1.2f);
    player.SetTimeFromLocalTime(1.4f);
    player.PlayRange(0.5f, 0.5f);
    EXPECT_EQ(Take(), (Log{"ev 100 0.2000-0.6000 e1 l0 n1", "ev 100 0.6000-0.6333 e0 l0 n0",
                           "ev 100 0.6000-1.2000 e0 l1 n0", "ev 100 0.5000-0.5333 e0 l0 n1"}));
}

TEST_F(MorphemeTimeActPlayerTest, AdvanceMovesTheTimeOnlyWhileIdle) {
    player.Advance(0.5f);
    EXPECT_FLOAT_EQ(player.GetTime(), 0.5f);
    ASSERT_TRUE(player.Start(10));
    player.SetTime(0.25f);
    Take();
    player.Advance(0.5f);
    EXPECT_FLOAT_EQ(player.GetTime(), 0.25f);
    EXPECT_TRUE(Take().empty());
}

}  // namespace MorphemeTimeActPlayerTests
