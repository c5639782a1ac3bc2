// TimeAct data: lookup by id, event stepping, refusal of malformed files; the player's start,
// stop and time moves as its tracks see them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "Fixtures/TimeActWriter.h"
#include "Title/Source/Graphics/Animation/Playback/MdlDefaultAnimationControl.h"
#include "Title/Source/Graphics/Animation/TimeAct/TimeActData.h"
#include "Title/Source/Graphics/Animation/TimeAct/TimeActEventHandler.h"
#include "Title/Source/Graphics/Animation/TimeAct/TimeActPlayer.h"
#include "Title/Source/Graphics/Animation/TimeAct/TimeActTrack.h"

namespace TimeActTests {

using ZKTest::Bytes;

// A track that writes what it is told into a shared log.
class RecordingTrack : public TimeActTrack {
public:
    // The log is borrowed, not owned, and is shared by the tracks and their handler, so the order
    // of entries across them can be checked.
    RecordingTrack(const TimeActTrackRecord* record, std::vector<std::string>* log) : TimeActTrack(record), m_log(log) {}
    void BeginFrame() override { m_log->push_back("begin"); }
    void OnEvent(const TimeActEventInfo& info) override {
        // std::to_string prints a float with six decimals, so 0.5 appears as 0.500000 in the
        // expected strings. The two flags come last, entered before left.
        m_log->push_back("event " + std::to_string(info.type) + " " + std::to_string(info.from) + "-" + std::to_string(info.to) +
                         (info.entered ? " entered" : "") + (info.left ? " left" : ""));
    }

private:
    std::vector<std::string>* m_log;
};

// Stands between the player and its tracks and logs each creation, destruction and stop. The
// `live` count shows whether every track created was also destroyed.
class RecordingHandler : public TimeActEventHandler {
public:
    explicit RecordingHandler(std::vector<std::string>* log) : m_log(log) {}
    TimeActTrack* CreateTrack(TimeActPlayerBase*, const TimeActTrackRecord* track) override {
        m_log->push_back("create");
        ++live;
        // Allocated with plain new, which the delete in DestroyTrack matches. The two have to be
        // changed together.
        return new RecordingTrack(track, m_log);
    }
    void DestroyTrack(TimeActTrack* track) override {
        m_log->push_back("destroy");
        --live;
        delete track;
    }
    // Lets a test refuse an animation that the file does contain, which makes Start fail.
    bool IsEnabled(const TimeActAnimationRecord*) override { return enabled; }
    // Logged once for each animation record the player hands back, so a start across two files is
    // followed by two entries on stop.
    void OnEvent(const TimeActAnimationRecord*) override { m_log->push_back("stopped"); }

    bool enabled = true;
    int live = 0;

private:
    std::vector<std::string>* m_log;
};

// Steps the first track of an animation directly, without a player, so a result depends only on
// the times in the file and the step given.
std::vector<std::string> Events(const TimeActAnimationRecord* animation, float from, float to) {
    std::vector<std::string> log;
    RecordingTrack track(TimeActData::GetTrack(animation, 0), &log);
    track.Update(from, to);
    return log;
}

TEST(TimeActDataTest, FindsAnimationsByIdThroughTheFirstSetsRanges) {
    ZKTest::TimeActDescription d = ZKTest::MakeTimeActSample(100, 3, {{0.0f, 1.0f}});
    d.references.push_back(-1);              // id 200: a reference without an animation record
    // First id, last id and the index of the first reference. The sample's three animations use
    // references 0 to 2, so id 200 takes number 3, the one just added.
    d.ranges.push_back({200, 200, 3});
    d.ranges.push_back({300, 299, 0});       // first above last: holds no id
    // Gives id 101 a second track, of type 5 and without events. Track index 2 is then the first
    // one past the end and must yield null.
    d.animations[1].tracks.push_back({5, {}, true});
    const Bytes file = ZKTest::WriteTimeAct(d);
    TimeActData data(GetSystemHeapAllocator());
    ASSERT_TRUE(data.Load(file.data(), static_cast<zk_uint32>(file.size())));
    EXPECT_NE(data.FindAnimation(100), nullptr);
    EXPECT_EQ(TimeActData::GetTrackCount(data.FindAnimation(101)), 2u);
    EXPECT_EQ(TimeActData::GetTrack(data.FindAnimation(101), 1)->type, 5);
    EXPECT_EQ(TimeActData::GetTrack(data.FindAnimation(101), 2), nullptr);
    EXPECT_EQ(data.FindAnimation(103), nullptr);
    EXPECT_EQ(data.FindAnimation(99), nullptr);
    EXPECT_EQ(data.FindAnimation(200), nullptr);
    EXPECT_EQ(data.FindAnimation(300), nullptr);
    EXPECT_EQ(data.FindAnimation(-1), nullptr);
    EXPECT_EQ(data.FindAnimation(100)->frameRate, 30);
    EXPECT_EQ(data.FindAnimation(100)->frameCount, 60);

    // A file without an id index is still valid and loads, but no id can be found in it. Loading
    // it over the earlier file also shows that the old index does not live on.
    ZKTest::TimeActDescription noIndex = d;
    noIndex.hasIdIndex = false;
    const Bytes bare = ZKTest::WriteTimeAct(noIndex);
    ASSERT_TRUE(data.Load(bare.data(), static_cast<zk_uint32>(bare.size())));
    EXPECT_EQ(data.FindAnimation(100), nullptr);
    data.Unload();
    EXPECT_FALSE(data.IsLoaded());
    EXPECT_EQ(data.FindAnimation(100), nullptr);
}

TEST(TimeActDataTest, StepsReportEventsWithEnteredAndLeftFlags) {
    const Bytes file = ZKTest::WriteTimeAct(ZKTest::MakeTimeActSample(1, 1, {{1.0f, 2.0f}}));
    // An event that begins at time 0, so a step from 0 can be checked to enter it.
    const Bytes zero = ZKTest::WriteTimeAct(ZKTest::MakeTimeActSample(1, 1, {{0.0f, 1.0f}}));
    TimeActData spanOneTwo(GetSystemHeapAllocator());
    TimeActData spanZeroOne(GetSystemHeapAllocator());
    ASSERT_TRUE(spanOneTwo.Load(file.data(), static_cast<zk_uint32>(file.size())));
    ASSERT_TRUE(spanZeroOne.Load(zero.data(), static_cast<zk_uint32>(zero.size())));
    const TimeActAnimationRecord* a = spanOneTwo.FindAnimation(1);
    const TimeActAnimationRecord* b = spanZeroOne.FindAnimation(1);
    struct Case {
        const TimeActAnimationRecord* animation;
        float from, to;
        std::vector<std::string> expected;
    };
    // An event is entered when from <= start < to and left when from < end <= to. For the event
    // from 1 to 2, a step from 0 to 1 reports nothing and the entry falls to the step that begins
    // at 1, so adjoining steps do not report it twice. A step of no length inside an event reports
    // it without flags, and one at its end reports nothing.
    const Case cases[] = {
        {a, 0.5f, 1.5f, {"event 100 0.500000-1.500000 entered"}},
        {a, 1.5f, 2.5f, {"event 100 1.500000-2.500000 left"}},
        {a, 2.0f, 3.0f, {}},
        {a, 0.0f, 1.0f, {}},
        {a, 0.5f, 2.5f, {"event 100 0.500000-2.500000 entered left"}},
        {b, 0.0f, 0.5f, {"event 100 0.000000-0.500000 entered"}},
        {b, 0.5f, 1.0f, {"event 100 0.500000-1.000000 left"}},
        {b, 0.2f, 0.2f, {"event 100 0.200000-0.200000"}},
        {b, 1.0f, 1.0f, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(Events(c.animation, c.from, c.to), c.expected) << c.from << " to " << c.to;
}

TEST(TimeActDataTest, EventsWithoutBodyOrRecordAndTheFullWalk) {
    ZKTest::TimeActDescription d = ZKTest::MakeTimeActSample(1, 1, {{0.0f, 1.0f}});
    // Event 1 of this animation, with times but no body, so it has neither a type nor parameters
    // to offer.
    d.animations[0].events.push_back({0.25f, 0.5f, false, 0, {}});
    // The track lists event 1, then an entry without a record (-1), then the sample's event 0.
    d.animations[0].tracks.push_back({3, {1, -1, 0}, true});
    const Bytes file = ZKTest::WriteTimeAct(d);
    TimeActData data(GetSystemHeapAllocator());
    ASSERT_TRUE(data.Load(file.data(), static_cast<zk_uint32>(file.size())));
    const TimeActAnimationRecord* animation = data.FindAnimation(1);
    TimeActEventIterator it;
    std::vector<zk_int32> types;
    while (TimeActData::NextEvent(animation, &it) != nullptr) types.push_back(it.type);
    // The full walk goes track by track: the sample's event from track 0, then the three entries
    // of track 1. A missing body and a missing record both show up as type -1.
    EXPECT_EQ(types, (std::vector<zk_int32>{100, -1, -1, 100}));
    // After the walk has returned null, the iterator's index is back at 0.
    EXPECT_EQ(it.index, 0u);

    TimeActEventIterator step;
    // The step from 0.3 to 0.4 lies inside both event 1 (0.25 to 0.5) and event 0 (0 to 1). The
    // entry without a record has no times to compare and is passed over, so three entries yield
    // two events and then null.
    ASSERT_NE(TimeActData::NextEventInRange(TimeActData::GetTrack(animation, 1), 0.3f, 0.4f, &step), nullptr);
    EXPECT_EQ(step.type, -1);
    EXPECT_EQ(step.parameters, nullptr);
    ASSERT_NE(TimeActData::NextEventInRange(TimeActData::GetTrack(animation, 1), 0.3f, 0.4f, &step), nullptr);
    EXPECT_EQ(step.type, 100);
    ASSERT_NE(step.parameters, nullptr);
    EXPECT_EQ(step.parameters[3], 4);
    EXPECT_EQ(TimeActData::NextEventInRange(TimeActData::GetTrack(animation, 1), 0.3f, 0.4f, &step), nullptr);
}

TEST(TimeActDataTest, ManyAnimationsWithOddEventAndEntryCountsStayInsideTheRecordBlock) {
    // Each animation's event and track-entry arrays start on a 16-byte boundary; with one event
    // and one entry each, that padding adds up over the animations. The sanitizer build sees any
    // write past the block the records were sized for.
    const Bytes file = ZKTest::WriteTimeAct(ZKTest::MakeTimeActSample(1, 40, {{1.0f, 2.0f}}));
    TimeActData data(GetSystemHeapAllocator());
    ASSERT_TRUE(data.Load(file.data(), static_cast<zk_uint32>(file.size())));
    // Reading every animation back also shows that no record was overwritten by the one built
    // after it.
    for (zk_int32 id = 1; id <= 40; ++id) {
        const TimeActTrackRecord* track = TimeActData::GetTrack(data.FindAnimation(id), 0);
        ASSERT_NE(track, nullptr) << id;
        ASSERT_EQ(track->eventCount, 1u) << id;
        EXPECT_EQ(TimeActData::GetEventEnd(track->events[0]), 2.0f) << id;
    }
}

TEST(TimeActDataTest, RefusesFilesWhoseRecordsLeaveTheImage) {
    ZKTest::TimeActLayout layout;
    // The writer reports where it put each structure, so the cases below can aim at a single field
    // without fixed offsets.
    const Bytes good = ZKTest::WriteTimeAct(ZKTest::MakeTimeActSample(10, 2, {{0.0f, 1.0f}, {0.5f, 2.0f}}), &layout);
    // Works on a copy and stores the value as four bytes, lowest first: 0x10000000 becomes 00 00
    // 00 10. The good file stays intact for the next case.
    auto patched = [&](zk_uint32 at, zk_uint32 value) {
        Bytes b = good;
        for (int i = 0; i < 4; ++i) b[at + i] = static_cast<zk_uint8>(value >> (8 * i));
        return b;
    };
    const auto size = static_cast<zk_uint32>(good.size());
    const zk_uint32 event = layout.eventOffsets[0];
    const zk_uint32 track = layout.trackOffsets[0];
    struct Case {
        const char* what;
        Bytes file;
    };
    // Several values lie inside the file but leave too little room: a start time at size - 2 has
    // two bytes left of the four it needs. Others hit the middle of a record, such as an animation
    // offset plus 4. The last id 12 makes the range cover ids 10 to 12 while there are only two
    // references. The count 0x40000000 times four would wrap to 0 in 32 bits.
    const Case cases[] = {
        {"set count past the file", patched(0x14, 0x10000000)},
        {"set offset past the file", patched(0x18, size)},
        {"reference count past the file", patched(layout.setOffset + 4, 0x01000000)},
        {"reference between animation records", patched(layout.referencesOffset + 4, layout.animationOffsets[0] + 4)},
        {"range running past the references", patched(layout.rangesOffset + 4, 12)},
        {"range reference not a reference", patched(layout.rangesOffset + 8, layout.referencesOffset + 2)},
        {"event count past the file", patched(layout.animationOffsets[0], 0x40000000)},
        {"start time past the file", patched(event, size - 2)},
        {"body past the file", patched(event + 8, size - 4)},
        {"track event not an event of the animation", patched(ZKUT::LoadLittleEndian32(good.data() + track + 4), event + 4)},
        {"track event list past the file", patched(track, 0x3FFFFFFF)},
        {"track header past the file", patched(track + 8, size)},
        {"timing record past the file", patched(ZKUT::LoadLittleEndian32(good.data() + layout.animationOffsets[0] + 0x18) + 4, size - 11)},
        {"shorter than a header", Bytes(good.begin(), good.begin() + 0x1F)},
    };
    // One object takes all the files in turn, so state left over from a refused load would show up
    // in a later case.
    TimeActData data(GetSystemHeapAllocator());
    for (const Case& c : cases) {
        EXPECT_FALSE(data.Load(c.file.data(), static_cast<zk_uint32>(c.file.size()))) << c.what;
        EXPECT_FALSE(data.IsLoaded()) << c.what;
        EXPECT_EQ(data.FindAnimation(10), nullptr) << c.what;
    }
    // Every shorter prefix loads or is refused without reading past it.
    for (zk_size_t n = 0; n < good.size(); ++n) {
        // A copy of its own size, not a view into the good file, where reading too far would still
        // land on valid bytes and go unnoticed.
        const Bytes prefix(good.begin(), good.begin() + n);
        // Either result is accepted. When a prefix does load, the lookup runs too, since it
        // follows the records once more.
        if (data.Load(prefix.data(), static_cast<zk_uint32>(n))) data.FindAnimation(10);
    }
    // The same object still accepts the good file after all the refusals.
    EXPECT_TRUE(data.Load(good.data(), size));
}

TEST(TimeActDataTest, AnimationsMayShareArraysOnlyWhileTheirClaimsFitTheFile) {
    // Each claim of animation 0's arrays costs 8 * 16 + 32 + 8 * 4 bytes against the file size.
    auto sharing = [](zk_uint32 animations) { return ZKTest::WriteTimeAct(ZKTest::MakeTimeActSharing(animations)); };
    TimeActData data(GetSystemHeapAllocator());
    const Bytes two = sharing(2);
    // Two animations that point at the same arrays claim them twice, 2 * 192 = 384 bytes, which
    // still fits.
    ASSERT_TRUE(data.Load(two.data(), static_cast<zk_uint32>(two.size())));
    ASSERT_EQ(TimeActData::GetTrackCount(data.FindAnimation(2)), 1u);
    EXPECT_EQ(TimeActData::GetTrack(data.FindAnimation(2), 0)->eventCount, 8u);
    // The step crosses 7, where event 106 ends and event 107 begins, so exactly these two are
    // reported out of eight.
    EXPECT_EQ(Events(data.FindAnimation(2), 6.5f, 7.5f), (std::vector<std::string>{"event 106 6.500000-7.500000 left",
                                                                                   "event 107 6.500000-7.500000 entered"}));

    // Forty claims come to 7680 bytes, more than the file has. Without such a limit a small file
    // could demand far more record memory than its size suggests. The refusal also unloads the
    // file loaded before.
    const Bytes many = sharing(40);
    EXPECT_FALSE(data.Load(many.data(), static_cast<zk_uint32>(many.size())));
    EXPECT_FALSE(data.IsLoaded());
}

TEST(TimeActDataTest, LaterSetsMustLieInsideTheFileButTheirAnimationsAreNotWalked) {
    ZKTest::TimeActDescription d = ZKTest::MakeTimeActSample(10, 2, {{0.0f, 1.0f}});
    d.setCount = 3;
    ZKTest::TimeActLayout layout;
    const Bytes good = ZKTest::WriteTimeAct(d, &layout);
    auto patched = [&](Bytes b, zk_uint32 at, zk_uint32 value) {
        for (int i = 0; i < 4; ++i) b[at + i] = static_cast<zk_uint8>(value >> (8 * i));
        return b;
    };
    TimeActData data(GetSystemHeapAllocator());
    ASSERT_TRUE(data.Load(good.data(), static_cast<zk_uint32>(good.size())));  // every set shares the first's arrays
    // Sets are 32 bytes apart, so this is the second one and 64 bytes past the first is the third.
    const zk_uint32 second = layout.setOffset + 32;
    // The second set's one animation claims an event array at offset 0, which the first set would
    // refuse.
    Bytes unwalked = good;
    // Taken before the file grows: this is both the place of the appended record and, for the good
    // file in the cases below, the first offset past its end.
    const auto record = static_cast<zk_uint32>(unwalked.size());
    unwalked.resize(unwalked.size() + 48, 0);
    // Read from the inside out: the new record claims one event while its array offset stays 0,
    // then the second set gets an animation count of 1 and the offset of that record.
    unwalked = patched(patched(patched(unwalked, record, 1), second + 0x14, 1), second + 0x18, record);
    ASSERT_TRUE(data.Load(unwalked.data(), static_cast<zk_uint32>(unwalked.size())));
    // Id 11 comes from the first set, which is the one that lookups use.
    EXPECT_NE(data.FindAnimation(11), nullptr);

    // Each case damages one field of a later set, so a refusal proves that the extents of these
    // sets are checked although their animations are not walked.
    const Bytes cases[] = {
        patched(good, second + 0x14, 0x10000000),        // animation records past the file
        patched(good, second + 0x04, 0x10000000),        // references past the file
        patched(good, second + 0x0C, record),            // id index past the file
        patched(good, layout.setOffset + 64 + 0x18, 0),  // third set: animations at offset 0
    };
    for (const Bytes& c : cases) EXPECT_FALSE(data.Load(c.data(), static_cast<zk_uint32>(c.size())));
}

// Two loaded files that share id 5. The first has ids 5 and 6 with one track each; the second has
// only id 5, with two tracks. Starting 5 therefore spans both files, while 6 is missing from one.
class TimeActPlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        first = ZKTest::WriteTimeAct(ZKTest::MakeTimeActSample(5, 2, {{1.0f, 2.0f}}));
        ZKTest::TimeActDescription twoTracks = ZKTest::MakeTimeActSample(5, 1, {{0.0f, 3.0f}});
        // Pushes a copy of an element of the same vector, which push_back allows even when it has
        // to reallocate.
        twoTracks.animations[0].tracks.push_back(twoTracks.animations[0].tracks[0]);
        second = ZKTest::WriteTimeAct(twoTracks);
        // A fatal failure here makes gtest skip the test body, so the tests can rely on both files
        // being loaded.
        ASSERT_TRUE(a.Load(first.data(), static_cast<zk_uint32>(first.size())));
        ASSERT_TRUE(b.Load(second.data(), static_cast<zk_uint32>(second.size())));
    }

    // Members are destroyed in reverse order: the player goes first, while the handler, the log
    // and the data it was given still exist.
    Bytes first, second;
    TimeActData a{GetSystemHeapAllocator()};
    TimeActData b{GetSystemHeapAllocator()};
    std::vector<std::string> log;
    RecordingHandler handler{&log};
    TimeActPlayer player{GetSystemHeapAllocator()};
};

TEST_F(TimeActPlayerTest, StartsWhenEveryFileHasTheIdAndStops) {
    TimeActData* list[] = {&a, &b};
    // The last argument says whether the player owns the handler. It is false because the handler
    // is a fixture member that must not be destroyed by the player.
    ASSERT_TRUE(player.SetData(list, 2, &handler, false));
    EXPECT_TRUE(player.IsReady());
    ASSERT_TRUE(player.Start(5));
    EXPECT_TRUE(player.IsPlaying());
    EXPECT_EQ(player.GetCurrentAnimationId(), 5);
    // One track from the first file and two from the second.
    EXPECT_EQ(player.GetTrackCount(), 3u);
    // Steps from 0 to 1.5, which enters the first file's event (1 to 2) and the event on both
    // tracks of the second (0 to 3).
    player.Advance(1.5f);
    EXPECT_FLOAT_EQ(player.GetTime(), 1.5f);
    player.Stop();
    // The tracks are destroyed before the handler hears of the stop, which comes once for each
    // file's animation and not once per track.
    EXPECT_EQ(log, (std::vector<std::string>{"create", "create", "create", "event 100 0.000000-1.500000 entered",
                                             "event 100 0.000000-1.500000 entered", "event 100 0.000000-1.500000 entered",
                                             "destroy", "destroy", "destroy", "stopped", "stopped"}));
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_EQ(player.GetCurrentAnimationId(), -1);
    EXPECT_EQ(handler.live, 0);
}

TEST_F(TimeActPlayerTest, FailedStartLeavesThePlayerIdle) {
    // Only the first file has id 6: the animation accepted from it is handed back.
    TimeActData* list[] = {&a, &b};
    ASSERT_TRUE(player.SetData(list, 2, &handler, false));
    EXPECT_FALSE(player.Start(6));
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_EQ(player.GetCurrentAnimationId(), -1);
    // No create entry appears: tracks are made only once each file has supplied its animation, so
    // a failed start has none to destroy.
    EXPECT_EQ(log, (std::vector<std::string>{"stopped"}));

    log.clear();
    handler.enabled = false;
    EXPECT_FALSE(player.Start(5));
    EXPECT_FALSE(player.IsPlaying());
    // With the handler refusing, no animation was accepted, so none is handed back and the log
    // stays empty.
    EXPECT_EQ(log, (std::vector<std::string>{}));

    TimeActData empty(GetSystemHeapAllocator());
    // The second file was never loaded. Setting the list still succeeds, but the player is not
    // ready and refuses to start.
    TimeActData* withEmpty[] = {&a, &empty};
    handler.enabled = true;
    ASSERT_TRUE(player.SetData(withEmpty, 2, &handler, false));
    EXPECT_FALSE(player.IsReady());
    EXPECT_FALSE(player.Start(5));
}

TEST_F(TimeActPlayerTest, TimeMovesTellTracksInOrder) {
    // Two tracks, each with an event spanning [0, 3].
    TimeActData* list[] = {&b};
    ASSERT_TRUE(player.SetData(list, 1, &handler, false));
    ASSERT_TRUE(player.Start(5));
    // Drops the entries made by Start, so that the log holds only what the time move causes.
    log.clear();
    // A range that runs backwards: each track is told to begin before any track gets an event, and
    // the events carry neither flag.
    player.PlayRange(2.0f, 1.0f);
    EXPECT_EQ(log, (std::vector<std::string>{"begin", "begin", "event 100 2.000000-1.000000", "event 100 2.000000-1.000000"}));
    EXPECT_FLOAT_EQ(player.GetTime(), 1.0f);

    // Used only to carry a local time to the player.
    MdlDefaultAnimationControl control(GetSystemHeapAllocator(), nullptr, nullptr, 0);
    struct Case {
        float time;
        std::vector<std::string> expected;
    };
    // The cases build on each other, since each starts from the time the last one left. Staying at
    // 1.0 gives a step of no length. Going back to 0.5 begins the tracks anew and reports the
    // events at that instant. Moving on to 3.5 passes the end at 3, so the events are left, but
    // not entered again.
    const Case cases[] = {
        {1.0f, {"event 100 1.000000-1.000000", "event 100 1.000000-1.000000"}},
        {0.5f, {"begin", "begin", "event 100 0.500000-0.500000", "event 100 0.500000-0.500000"}},
        {3.5f, {"event 100 0.500000-3.500000 left", "event 100 0.500000-3.500000 left"}},
    };
    for (const Case& c : cases) {
        log.clear();
        control.m_localTime = c.time;
        player.SetTimeFrom(control);
        EXPECT_EQ(log, c.expected) << c.time;
        EXPECT_FLOAT_EQ(player.GetTime(), c.time);
    }
}

TEST_F(TimeActPlayerTest, ResetDestroysAnOwnedHandler) {
    // Comes from the heap because the player destroys a handler it owns, which rules out a fixture
    // member or a local here.
    auto* owned = new (GetSystemHeapAllocator()) RecordingHandler(&log);
    TimeActData* list[] = {&a};
    ASSERT_TRUE(player.SetData(list, 1, owned, true));
    ASSERT_TRUE(player.Start(5));
    // Moves the clock past the event from 1 to 2, yet the log below has no event entry: setting
    // the time does not step the tracks.
    player.SetTime(4.0f);
    player.Reset();
    // The log belongs to the fixture, so it can still be read after the handler that wrote to it
    // is gone.
    EXPECT_EQ(log, (std::vector<std::string>{"create", "destroy", "stopped"}));
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_FLOAT_EQ(player.GetTime(), 0.0f);
    // Reset also drops the data, so an id that started before is now refused.
    EXPECT_FALSE(player.Start(5));
}

TEST(TimeActEventHandlerTest, ReleasingAnEventObjectDestroysItAndFreesItToItsHeap) {
    // Counts in a variable outside the object, because the object no longer exists when the test
    // reads the result.
    struct CountedTrack : TimeActTrack {
        explicit CountedTrack(zk_int32* destroyed) : TimeActTrack(nullptr), destroyed(destroyed) {}
        ~CountedTrack() override { ++*destroyed; }
        zk_int32* destroyed;
    };
    zk_int32 destroyed = 0;
    // Null is accepted and ignored.
    TimeActEventHandler::ReleaseEventObject(nullptr);
    ZKKR::ZKAllocator* heap = ZKKR::GetFallbackHeap();
    void* block = heap->AllocateAligned(sizeof(CountedTrack), alignof(CountedTrack));
    ASSERT_NE(block, nullptr);
    // Builds the track in the block taken from the fallback heap. The release call gets nothing
    // but the pointer, so it has to work out by itself which heap the memory goes back to.
    TimeActEventHandler::ReleaseEventObject(::new (block) CountedTrack(&destroyed));
    EXPECT_EQ(destroyed, 1);
}

}  // namespace TimeActTests
