// Map TimeAct: the handler chain (first track wins, empty chain enabled, destruction heard by
// every link), the handlers' track types, and the tracks' events through recording services:
// attack hits and their 16 slots, the sound states and the shared emitter serial, fades capped at
// their target, effect slot numbers, rumble, bullets by entity kind, and short parameter blocks.
#include "Title/Source/Game/Map/Animation/MapTimeActTracks.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "Title/Source/Game/Map/Animation/MapAnimationComponents.h"
#include "Title/Source/Game/Map/Object/MapBulletSlotComponent.h"
#include "Title/Source/Game/Map/Entity/MapEntity.h"
#include "Title/Source/Game/Map/Object/MapObjSupportComponents.h"
#include "Title/Source/Game/Map/MapStandIns.h"
#include "Title/Source/Game/Map/Animation/MapTimeActEventHandler.h"
#include "Title/Source/Game/Map/Animation/MapTimeActServices.h"
#include "Title/Source/Graphics/Animation/TimeAct/TimeActData.h"

namespace MapTimeActTracksTest {

// Keeps every call as a line of text and answers from its fields.
class RecordingServices : public MapTimeActServices {
public:
    // The line reads kind, value, dummy polygon, follow, last. Handles are counted up from 1 and
    // shared with PlaySoundDirect, so 0 is free to mean that no sound plays, and a stop line shows
    // which sound was meant.
    zk_uint32 PlaySound(MapSoundComponent*, zk_int32 kind, zk_int32 value, zk_int32 dummyPoly, zk_uint8 follow,
                        zk_int32 last) override {
        Log("play " + Str(kind) + " " + Str(value) + " " + Str(dummyPoly) + " " + Str(follow) + " " + Str(last));
        return ++nextSound;
    }
    zk_uint32 PlaySoundDirect(MapSoundComponent*, zk_int32 soundId, zk_int32 dummyPoly) override {
        Log("direct " + Str(soundId) + " " + Str(dummyPoly));
        return ++nextSound;
    }
    void StopSound(MapSoundComponent*, zk_uint32 handle) override { Log("stop " + Str(handle)); }
    void SetSoundParameter(MapSoundComponent*, zk_uint32, zk_float32 value) override { parameters.push_back(value); }
    bool IsSoundLayerReady() const override { return soundReady; }
    // The serial is left out of the log on purpose of comparison: it comes from a counter shared
    // by all sound tracks, so its value depends on the tests that ran before.
    zk_uint32 CreateSoundEmitter(MapSoundComponent*, zk_uint16 serial, zk_int32 dummyPoly, zk_int32 soundId,
                                 zk_uint8 keep) override {
        (void)serial;
        Log("emitter " + Str(dummyPoly) + " " + Str(soundId) + " " + Str(keep));
        return 77;
    }
    // Hands out hits numbered from 100, as many as hitsMade says, so slot i should end up holding
    // 100 + i. With hitsMade 0 it still answers true but adds nothing.
    bool CreateDamageAtDummyPolys(MapObjGimmickComponent*, zk_int32 attackId, zk_int32 dummyPoly, zk_int32,
                                  std::vector<zk_uint32>* hits) override {
        Log("damage " + Str(attackId) + " " + Str(dummyPoly));
        for (zk_int32 i = 0; i < hitsMade; ++i) hits->push_back(static_cast<zk_uint32>(100 + i));
        return true;
    }
    // Counts one per hit moved, not one per event.
    void MoveDamageToDummyPoly(MapObjGimmickComponent*, zk_uint32) override { ++moves; }
    void EndDamage(MapObjGimmickComponent*, zk_uint32 hit) override { ended.push_back(hit); }
    void FireBullet(MapBulletSlotComponent*, zk_int32 attackId, zk_int32 bulletId, zk_int32 mode) override {
        Log("fire " + Str(attackId) + " " + Str(bulletId) + " " + Str(mode));
    }
    zk_int32 CreateSlotSfx(MapSfxSlotComponent*, zk_int32 slot, zk_int32 effectId, zk_int32 dummyPoly) override {
        Log("sfx " + Str(slot) + " " + Str(effectId) + " " + Str(dummyPoly));
        return 1;
    }
    bool CreateSlotSfxAtDummyPolys(MapSfxSlotComponent*, zk_int32 slot, zk_int32 effectId, zk_int32 dummyPoly) override {
        Log("sfx-all " + Str(slot) + " " + Str(effectId) + " " + Str(dummyPoly));
        return true;
    }
    void DeleteSlotSfx(MapSfxSlotComponent*, zk_int32 slot) override { Log("delete " + Str(slot)); }
    const zk_uint8* GetInstanceRow(GameEntity*) override { return hasRow ? row : nullptr; }
    // Answers false and leaves the output alone when there is no model, as a track has to check
    // before it reads the value.
    bool GetModelFade(GameEntity*, zk_float32* out) override {
        if (!hasModel) return false;
        *out = fade;
        return true;
    }
    void SetModelFade(GameEntity*, zk_float32 value) override { fade = value; }
    // Polygon 5 is the one polygon with a position; a request for another must fall back on the
    // track's own default.
    bool GetDummyPolyPosition(GameEntity*, zk_int32 dummyPoly, Vector4* out) override {
        if (dummyPoly != 5) return false;
        *out = Vector4{1.0f, 2.0f, 3.0f, 1.0f};
        return true;
    }
    void PostAiSound(const Vector4&, zk_int32 type, zk_float32 value) override {
        Log("noise " + Str(type) + " " + std::to_string(value));
    }
    // Of the position just x is logged. The floats come out with six decimals, so 1.5 appears as
    // 1.500000 in the expected lines.
    void RequestRumble(zk_int32 id, zk_float32 duration, const Vector4& position, zk_float32 a, zk_float32 b,
                       zk_int32 mode) override {
        Log("rumble " + Str(id) + " " + std::to_string(duration) + " " + std::to_string(position.x) + " " +
            std::to_string(a) + " " + std::to_string(b) + " " + Str(mode));
    }

    static std::string Str(zk_int32 v) { return std::to_string(v); }
    void Log(const std::string& line) { calls.push_back(line); }

    // Calls of different kinds share one list, so a comparison of the whole list checks their
    // order as well as their number.
    std::vector<std::string> calls;
    std::vector<zk_float32> parameters;
    std::vector<zk_uint32> ended;
    zk_int32 hitsMade = 0;
    zk_int32 moves = 0;
    zk_uint32 nextSound = 0;
    bool soundReady = true;
    bool hasRow = false;
    zk_uint8 row[12] = {};
    bool hasModel = true;
    zk_float32 fade = 0.0f;
};

// A parameter block built from words, bytes and floats at their offsets.
struct Params {
    std::vector<zk_uint8> bytes;
    explicit Params(size_t size) : bytes(size, 0) {}
    // The type is spelled out at each call because it decides how many bytes are written:
    // At<zk_int8> writes one, At<zk_int32> four. The caller must keep offset plus that size within
    // the block, since nothing is checked here. Returning the block lets the writes be chained.
    template <class T>
    Params& At(size_t offset, T value) {
        std::memcpy(bytes.data() + offset, &value, sizeof(T));
        return *this;
    }
};

// The event points into the bytes of params and copies nothing. A temporary Params is fine while
// the event is used within the same statement, as in the OnEvent calls below, but an event kept
// longer needs a block that outlives it. Each step covers the 0.1 seconds before its time.
TimeActEventInfo Event(zk_int32 type, const Params& params, float to, bool entered, bool left, float start = 0.0f,
                       float end = 1.0f) {
    TimeActEventInfo info{};
    info.type = type;
    info.parameters = params.bytes.data();
    info.parameterBytes = static_cast<zk_uint32>(params.bytes.size());
    info.from = to - 0.1f;
    info.to = to;
    info.start = start;
    info.end = end;
    info.entered = entered ? 1 : 0;
    info.left = left ? 1 : 0;
    return info;
}

class MapTimeActTracksTest : public ::testing::Test {
protected:
    // The tracks find their services through this global setting. Tracks made in a test body are
    // gone before TearDown runs, so what they do on destruction is still recorded; the setting
    // must then be dropped because the recorder dies with the fixture.
    void SetUp() override { SetMapTimeActServices(&services); }
    void TearDown() override { SetMapTimeActServices(nullptr); }
    TimeActTrackRecord Record(zk_int32 type) { return TimeActTrackRecord{type, nullptr, 0, 0, nullptr}; }

    RecordingServices services;
};

// Makes a track of one type and counts what it hears.
class Link : public MapTimeActEventHandler {
public:
    explicit Link(zk_int32 type) : m_type(type) {}
    TimeActTrack* CreateTrack(TimeActPlayerBase*, const TimeActTrackRecord* track) override {
        // Null for another type is what lets the list go on to the next link.
        return track->type == m_type ? new (ZKKR::GetDefaultHeap()) TimeActTrack(track) : nullptr;
    }
    // Just counts; the call comes to each link, whether or not it made the track.
    void DestroyTrack(TimeActTrack*) override { ++destroyed; }
    zk_int32 destroyed = 0;

private:
    zk_int32 m_type;
};

TEST_F(MapTimeActTracksTest, TheFirstLinkThatMakesATrackWinsAndEveryLinkHearsItsDestruction) {
    MapTimeActEventHandlerList list;
    // No handler means no refusal, so an empty list allows every animation.
    EXPECT_TRUE(list.IsEnabled(nullptr));
    // The first link cannot make type 2, which shows that a null answer does not end the search.
    // The last one could make it too, but must not be needed.
    Link none(1), maker(2), later(2);
    list.Add(&none);
    list.Add(&maker);
    list.Add(&later);
    TimeActTrackRecord record = Record(2);
    TimeActTrack* track = list.CreateTrack(nullptr, &record);
    ASSERT_NE(track, nullptr);
    EXPECT_EQ(track->GetTrackType(), 2);
    list.DestroyTrack(track);
    // One call for each of the three links, including the one that makes no track of this type.
    EXPECT_EQ(none.destroyed + maker.destroyed + later.destroyed, 3);
    TimeActTrackRecord other = Record(9);
    EXPECT_EQ(list.CreateTrack(nullptr, &other), nullptr);
}

TEST_F(MapTimeActTracksTest, HandlersMakeTheTracksOfTheirTypes) {
    MapObjGimmickComponent gimmick;
    MapObjExtraComponent extra;
    MapGimmickTimeActEventHandler gimmicks(nullptr, &gimmick);
    MapSoundTimeActEventHandler sounds(nullptr, nullptr);
    MapObjExtraTimeActEventHandler extras(nullptr, &extra);
    MapSfxSlotTimeActEventHandler effects(nullptr, nullptr);
    MapBulletSlotTimeActEventHandler bullets(nullptr, nullptr);
    MapTimeActEventHandlerList list;
    for (MapTimeActEventHandler* h :
         std::vector<MapTimeActEventHandler*>{&gimmicks, &sounds, &extras, &effects, &bullets})
        list.Add(h);
    // Eight types over five handlers, so some handlers answer for more than one type.
    for (zk_int32 type : {1100, 500000, 502000, 300, 1500, 503000, 2100, 1150}) {
        TimeActTrackRecord record = Record(type);
        TimeActTrack* track = list.CreateTrack(nullptr, &record);
        ASSERT_NE(track, nullptr) << type;
        list.DestroyTrack(track);
    }
    // 2200 is no track type although it is an event type that a damage track handles further down;
    // the two kinds of number must not be mixed up.
    TimeActTrackRecord unknown = Record(2200);
    EXPECT_EQ(list.CreateTrack(nullptr, &unknown), nullptr);
}

TEST_F(MapTimeActTracksTest, DamageHoldsUpToSixteenHitsMovesThemAndEndsThem) {
    TimeActTrackRecord record = Record(1100);
    services.hitsMade = 16;
    {
        MapTimeActTrackDamage track(&record, nullptr);
        // The block of event 2202 is a single word, the attack id.
        Params p = Params(4).At<zk_int32>(0, 4100);
        track.OnEvent(Event(2202, p, 0.1f, true, false));
        EXPECT_EQ(services.calls, (std::vector<std::string>{"damage 4100 100"}));
        EXPECT_EQ(track.GetSlot(15).hit, 115u);
        EXPECT_EQ(track.GetSlot(15).word, -1);
        track.OnEvent(Event(2202, p, 0.5f, false, false));
        // The entering event already moves its 16 hits, and the next step moves them again: 16 +
        // 16 = 32.
        EXPECT_EQ(services.moves, 32);
        track.OnEvent(Event(2202, p, 1.0f, false, true));
        EXPECT_EQ(services.ended.size(), 16u);
        // The slots are cleared when the event is left. That is why destroying the track right
        // after ends nothing a second time, and the count stays at 16.
        EXPECT_EQ(track.GetSlot(0).hit, 0u);
    }
    EXPECT_EQ(services.ended.size(), 16u);

    // Seventeen hits keep none; the instance row's attack id drives event 2200.
    services.hitsMade = 17;
    // Event 2200 carries no block of its own: the attack id is read from the instance row, four
    // bytes at offset 8.
    services.hasRow = true;
    const zk_int32 attack = 777;
    std::memcpy(services.row + 8, &attack, 4);
    {
        MapTimeActTrackDamage track(&record, nullptr);
        track.OnEvent(Event(2200, Params(0), 0.1f, true, false));
        EXPECT_EQ(services.calls.back(), "damage 777 100");
        // More hits than slots is all or nothing: the first 16 of the 17 are not kept either. With
        // empty slots the track's destruction also ends nothing.
        for (zk_int32 i = 0; i < MapTimeActTrackDamage::kHitSlots; ++i) EXPECT_EQ(track.GetSlot(i).hit, 0u);
    }
    EXPECT_EQ(services.ended.size(), 16u);
}

TEST_F(MapTimeActTracksTest, TheEmitterSerialStartsAgainAtZeroAfter32766) {
    zk_uint16 serial = MapTimeActTrackSound::TakeEmitterSerial();
    // The counter is shared and may stand anywhere, so the test walks it up to its last value. The
    // guard of 70000 is above the 65536 values a 16-bit serial can take: if the last value were
    // never reached, the loop would still stop and the check below would fail.
    for (zk_int32 guard = 0; serial != MapTimeActTrackSound::kLastSerial && guard < 70000; ++guard)
        serial = MapTimeActTrackSound::TakeEmitterSerial();
    ASSERT_EQ(serial, MapTimeActTrackSound::kLastSerial);
    EXPECT_EQ(MapTimeActTrackSound::TakeEmitterSerial(), 0);
    EXPECT_EQ(MapTimeActTrackSound::TakeEmitterSerial(), 1);
}

// Lays out the nine bytes of event 502000: sound id at 0, kind at 4, keep at 5, dummy polygon 12
// as a 16-bit value at 6 and the follow flag 1 at 8. The 12 and the 1 turn up again in the
// expected lines.
Params SoundParams(zk_int32 id, zk_int8 kind, zk_uint8 keep) {
    return Params(9).At<zk_int32>(0, id).At<zk_int8>(4, kind).At<zk_uint8>(5, keep).At<zk_int16>(6, 12).At<zk_uint8>(8, 1);
}

TEST_F(MapTimeActTracksTest, AKindSevenSoundSurvivesBeginFrameAndAKindThreeStopsAtItsEnd) {
    TimeActTrackRecord record = Record(502000);
    {
        MapTimeActTrackSound track(&record, nullptr);
        track.OnEvent(Event(502000, SoundParams(5000, 7, 1), 0.1f, true, false));
        // For kind 7 the keep byte stays with the track, as IsKept shows, and the emitter gets 0;
        // for kind 2 further down the same byte is passed on to the emitter as 1.
        EXPECT_EQ(services.calls, (std::vector<std::string>{"play 7 0 12 1 0", "emitter 12 5000 0"}));
        EXPECT_TRUE(track.IsKept());
        track.BeginFrame();
        EXPECT_EQ(track.GetState(), MapTimeActTrackSound::kPlaying);
        EXPECT_EQ(track.GetPlaying(), 1u);
        // Cleared while the track is still alive, so the list afterwards holds just what its
        // destruction does.
        services.calls.clear();
    }
    // Destroying the track stops even a kept sound.
    EXPECT_EQ(services.calls, (std::vector<std::string>{"stop 1"}));
    services.calls.clear();

    MapTimeActTrackSound track(&record, nullptr);
    const Params p = SoundParams(5000, 3, 0);
    track.OnEvent(Event(502000, p, 0.1f, true, false));
    // A later step of the same event starts nothing: the sound plays once, on the entering step.
    track.OnEvent(Event(502000, p, 0.5f, false, false));
    EXPECT_EQ(services.calls, (std::vector<std::string>{"play 3 0 12 1 -1", "emitter 12 5000 0"}));
    track.OnEvent(Event(502000, p, 1.0f, false, true));
    // The handle is 2 because clearing the list does not reset the recorder's counter; the kind 7
    // sound had handle 1.
    EXPECT_EQ(services.calls.back(), "stop 2");
    EXPECT_EQ(track.GetState(), MapTimeActTrackSound::kIdle);
    EXPECT_EQ(track.GetPlaying(), 0u);

    // A sound that keeps playing past its event is neither stopped by BeginFrame nor by the
    // track's end.
    services.calls.clear();
    {
        MapTimeActTrackSound playsOn(&record, nullptr);
        playsOn.OnEvent(Event(502000, SoundParams(5001, 2, 1), 0.1f, true, false));
        // Leaving the event makes the track idle without a stop, so the track's destruction finds
        // nothing to stop either.
        playsOn.OnEvent(Event(502000, SoundParams(5001, 2, 1), 1.0f, false, true));
        playsOn.BeginFrame();
        EXPECT_EQ(playsOn.GetState(), MapTimeActTrackSound::kIdle);
    }
    EXPECT_EQ(services.calls, (std::vector<std::string>{"play 2 0 12 1 -1", "emitter 12 5001 1"}));
}

TEST_F(MapTimeActTracksTest, SoundKindsChooseHowTheSoundPlays) {
    TimeActTrackRecord record = Record(502000);
    const struct {
        zk_int8 kind;
        const char* call;
    } cases[] = {{0, "play 0 0 12 1 -1"}, {100, "play 100 5000 12 1 -1"}, {-1, "direct 5000 12"}, {50, "emitter 12 5000 1"}};
    for (const auto& c : cases) {
        // The previous pass's track is destroyed at the end of that pass and may log a stop, so
        // the list is cleared before each new one.
        services.calls.clear();
        MapTimeActTrackSound track(&record, nullptr);
        track.OnEvent(Event(502000, SoundParams(5000, c.kind, 1), 0.1f, true, false));
        ASSERT_FALSE(services.calls.empty());
        // The kind is a one-byte type, which a stream would print as a character; the cast makes a
        // failure show its number.
        EXPECT_EQ(services.calls.front(), c.call) << int(c.kind);
        EXPECT_EQ(track.GetState(), MapTimeActTrackSound::kPlaying);
    }
}

TEST_F(MapTimeActTracksTest, ARampFollowsTheEventAndEndsAtItsEndValueWhenTheLayerIsReady) {
    TimeActTrackRecord record = Record(502000);
    MapTimeActTrackSound track(&record, nullptr);
    // Two floats: the value at the event's start and the value at its end.
    const Params p = Params(8).At<zk_float32>(0, 0.0f).At<zk_float32>(4, 10.0f);
    track.OnEvent(Event(502001, p, 0.5f, true, false, 0.0f, 2.0f));
    EXPECT_EQ(track.GetState(), MapTimeActTrackSound::kRamping);
    track.OnEvent(Event(502001, p, 1.9f, false, true, 0.0f, 2.0f));
    // The ramp is linear over the event's two seconds: 10 * 0.5 / 2 = 2.5 and 10 * 1.9 / 2 = 9.5.
    // The leaving step comes before the real end, so the end value 10 is sent after it; otherwise
    // the parameter would stay at 9.5.
    EXPECT_EQ(services.parameters, (std::vector<zk_float32>{2.5f, 9.5f, 10.0f}));
    EXPECT_EQ(track.GetState(), MapTimeActTrackSound::kIdle);

    track.OnEvent(Event(502001, p, 0.5f, true, false, 0.0f, 2.0f));
    // The ramp was entered but not left. BeginFrame closes it, sending 0 and making the track
    // idle, so the parameter does not stay at 2.5.
    track.BeginFrame();
    EXPECT_EQ(services.parameters.back(), 0.0f);
    EXPECT_EQ(track.GetState(), MapTimeActTrackSound::kIdle);
}

TEST_F(MapTimeActTracksTest, AFadeStaysAtItsTargetAfterItsEnd) {
    MapObjExtraComponent extra;
    TimeActTrackRecord record = Record(503000);
    MapTimeActTrackExtra track(&record, &extra);
    services.fade = 0.2f;
    // The word picks the target: 0 fades towards 1.0, 1 fades towards 0.0.
    const Params in = Params(4).At<zk_int32>(0, 0);
    track.OnEvent(Event(503002, in, 0.1f, true, false, 0.0f, 1.0f));
    // The fade starts from the model's current value, not from 0: a tenth of the way from 0.2 to
    // 1.0 is 0.2 + 0.8 * 0.1 = 0.28.
    EXPECT_NEAR(services.fade, 0.28f, 1e-5f);
    // This step ends at 1.5, past the event's end at 1.0. The share is capped at 1; a share of 1.5
    // would push the fade beyond its target.
    track.OnEvent(Event(503002, in, 1.5f, false, true, 0.0f, 1.0f));
    EXPECT_FLOAT_EQ(services.fade, 1.0f);

    const Params out = Params(4).At<zk_int32>(0, 1);
    // Entered and left in a single step, as happens when a long frame jumps over the whole event.
    // The fade must still arrive at its target: from 1.0, an uncapped share of 3 would give -2.
    track.OnEvent(Event(503002, out, 3.0f, true, true, 0.0f, 1.0f));
    EXPECT_FLOAT_EQ(services.fade, 0.0f);

    // Without a model control nothing changes.
    services.hasModel = false;
    services.fade = 0.5f;
    track.OnEvent(Event(503002, in, 0.5f, true, false));
    EXPECT_FLOAT_EQ(services.fade, 0.5f);

    // Needs no parameter block; its effect is a flag bit on the extra component.
    track.OnEvent(Event(503001, Params(0), 0.1f, true, false));
    EXPECT_NE(extra.GetFlags() & MapTimeActTrackExtra::kEventFlagBit, 0u);
}

TEST_F(MapTimeActTracksTest, ExtraRumbleEvents) {
    MapObjExtraComponent extra;
    TimeActTrackRecord record = Record(503000);
    MapTimeActTrackExtra track(&record, &extra);
    // At dummy polygon 5 with the event's length for a duration not above 0.
    track.OnEvent(Event(503003,
                        Params(20).At<zk_int32>(0, 5).At<zk_int32>(4, 30).At<zk_float32>(8, 0.0f).At<zk_float32>(12, 2.0f).At<zk_float32>(16, 4.0f),
                        0.1f, true, false, 0.0f, 1.5f));
    // The block holds polygon, rumble id, duration and two more floats. The duration 0 is replaced
    // by the event's length, 1.5 - 0 = 1.5, and the x of 1 comes from polygon 5.
    EXPECT_EQ(services.calls.back(), "rumble 30 1.500000 1.000000 2.000000 4.000000 2");
    track.OnEvent(Event(503003, Params(20).At<zk_int32>(0, -1).At<zk_int32>(4, 30).At<zk_float32>(8, 3.0f), 0.1f,
                        true, false));
    // Polygon -1 has no position, so x is 0 here, and a duration above 0 is taken as it is. The
    // last two floats were not written and stay 0.
    EXPECT_EQ(services.calls.back(), "rumble 30 3.000000 0.000000 0.000000 0.000000 2");
    // An object without an animation has no snap record: the event changes nothing.
    track.OnEvent(Event(503004, Params(12).At<zk_int32>(0, 1).At<zk_float32>(4, 0.5f).At<zk_float32>(8, 1.0f), 0.2f,
                        true, false));
    EXPECT_EQ(extra.GetSnapRecord(), nullptr);
}

TEST_F(MapTimeActTracksTest, EffectEventsPassTheLow16BitsOfTheirSlotAndDummyPolygon) {
    TimeActTrackRecord record = Record(2100);
    MapTimeActTrackSfx track(&record, nullptr);
    // The low half of 0x00050003 is 3, and the low half of 0x0007FFFF is 0xFFFF, which is -1 as a
    // signed 16-bit value. Without the cut both would be large numbers.
    const Params p = Params(12).At<zk_int32>(0, 0x00050003).At<zk_int32>(4, 4000).At<zk_int32>(8, 0x0007FFFF);
    track.OnEvent(Event(2100, p, 0.1f, true, false));
    // With a slot of 0 or above the effect is requested on each step, not just on the entering
    // one.
    track.OnEvent(Event(2100, p, 0.2f, false, false));
    EXPECT_EQ(services.calls, (std::vector<std::string>{"sfx 3 4000 -1", "sfx 3 4000 -1"}));

    // A negative slot word creates only when the event begins.
    services.calls.clear();
    const Params negative = Params(12).At<zk_int32>(0, -2).At<zk_int32>(4, 4000).At<zk_int32>(8, 10);
    track.OnEvent(Event(2100, negative, 0.1f, true, false));
    track.OnEvent(Event(2100, negative, 0.2f, false, false));
    // The deletion cuts its slot in the same way: the low half of 0x10009 is 9.
    track.OnEvent(Event(2101, Params(4).At<zk_int32>(0, 0x10009), 0.3f, true, false));
    EXPECT_EQ(services.calls, (std::vector<std::string>{"sfx -2 4000 10", "delete 9"}));

    // A kept effect is asked for once per frame.
    services.calls.clear();
    // The byte at offset 13 marks the effect as kept.
    Params kept = Params(16).At<zk_int32>(0, 3).At<zk_int32>(4, 4001).At<zk_int32>(8, 20).At<zk_uint8>(13, 1);
    track.OnEvent(Event(2104, kept, 0.1f, true, false));
    track.OnEvent(Event(2104, kept, 0.2f, false, false));
    // BeginFrame opens the next frame. The two steps before it give one request together and the
    // step after it gives a second, so three events make two calls.
    track.BeginFrame();
    track.OnEvent(Event(2104, kept, 0.3f, false, false));
    EXPECT_EQ(services.calls, (std::vector<std::string>{"sfx-all 3 4001 20", "sfx-all 3 4001 20"}));
}

TEST_F(MapTimeActTracksTest, BulletsFireOnlyFromObjectsAndAiNoiseAndCameraRumbleReadTheirParameters) {
    TimeActTrackRecord record = Record(1150);
    const Params p = Params(8).At<zk_int32>(0, 11).At<zk_int32>(4, 22);
    for (zk_uint8 kind : {MapEntity::kKindObject, MapEntity::kKindPrefabPart, MapEntity::kKindCollision}) {
        services.calls.clear();
        MapEntity entity(nullptr, kind);
        auto* bullets = new (ZKKR::GetDefaultHeap()) MapBulletSlotComponent();
        entity.AddComponent(bullets);
        // Declared after the entity, so the track is destroyed first, while the component it was
        // given still exists.
        MapTimeActTrackBullet track(&record, bullets);
        track.OnEvent(Event(2301, p, 0.1f, true, false));
        track.OnEvent(Event(2301, p, 0.2f, false, false));
        if (kind == MapEntity::kKindCollision)
            EXPECT_TRUE(services.calls.empty());
        else
            EXPECT_EQ(services.calls, (std::vector<std::string>{"fire 22 11 3"}));
    }

    TimeActTrackRecord ai = Record(300);
    MapTimeActTrackAi noise(&ai, nullptr);
    noise.OnEvent(Event(301, Params(8).At<zk_int32>(0, 4).At<zk_float32>(4, 1.5f), 0.1f, true, false));
    EXPECT_EQ(services.calls.back(), "noise 4 1.500000");
    TimeActTrackRecord camera = Record(1500);
    MapTimeActTrackCamera rumble(&camera, nullptr);
    // The camera's block has no duration, so the event's own length is used: 3.0 - 1.0 = 2.0. The
    // track has no entity, and the position stays at 0.
    rumble.OnEvent(Event(1502, Params(12).At<zk_int32>(0, 8).At<zk_float32>(4, 1.0f).At<zk_float32>(8, 5.0f), 0.1f,
                         true, false, 1.0f, 3.0f));
    EXPECT_EQ(services.calls.back(), "rumble 8 2.000000 0.000000 1.000000 5.000000 2");
}

TEST_F(MapTimeActTracksTest, ShortParameterBlocksAreIgnored) {
    TimeActTrackRecord sfx = Record(2100), sound = Record(502000), extraRecord = Record(503000), damage = Record(1100);
    MapObjExtraComponent extra;
    MapTimeActTrackSfx effects(&sfx, nullptr);
    MapTimeActTrackSound sounds(&sound, nullptr);
    MapTimeActTrackExtra extras(&extraRecord, &extra);
    MapTimeActTrackDamage hits(&damage, nullptr);
    // One hit is on offer, so a damage event that got past the length check would be seen.
    services.hitsMade = 1;
    // Three bytes are less than one word, the smallest block among the events tried here. Events
    // 2200 and 503001 are left out because they work without a block.
    const Params shortBlock(3);
    // All of these events enter, which is the step on which effects, sounds and hits would be
    // created.
    for (zk_int32 type : {2100, 2101, 2104}) effects.OnEvent(Event(type, shortBlock, 0.1f, true, false));
    for (zk_int32 type : {502000, 502001}) sounds.OnEvent(Event(type, shortBlock, 0.1f, true, false));
    for (zk_int32 type : {503002, 503003, 503004}) extras.OnEvent(Event(type, shortBlock, 0.1f, true, false));
    hits.OnEvent(Event(2202, shortBlock, 0.1f, true, false));
    EXPECT_TRUE(services.calls.empty());
    EXPECT_TRUE(services.parameters.empty());
}

}  // namespace MapTimeActTracksTest
