/*
 * Tests ghost replays from raw bytes to a finished ghost: the format check, storing into slots,
 * recording the player, exporting that recording and playing a stored replay. The fixture joins a
 * GhostReplaySystem to a fake world and a manual clock; a test sets the world's public fields,
 * calls Advance to run one update, then reads the system and the world back. Nothing moves between
 * updates, so a change to the world shows its effect at the next Advance. Durations are counted in
 * units of a tenth of a millisecond, so 35000 is 3.5 s. Replay kinds are ranked, but not by their
 * number: 7 ranks below 1, while 4 ranks above it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Core/Kernel/ZKClock.h"
#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "Fixtures/GhostReplayWriter.h"
#include "Title/Game/Ghost/GhostTestWorld.h"
#include "Title/Source/Game/Ghost/GhostReplayData.h"
#include "Title/Source/Game/Ghost/GhostReplaySystem.h"

namespace GhostReplayTestDetail {

namespace Writer = ZKTest::GhostReplayWriter;
using GhostReplayData::GhostReplayCheck;
typedef std::vector<zk_uint8> Bytes;

// Passes a null info by default, for the cases where only the verdict matters.
GhostReplayCheck Check(const Bytes& bytes, GhostReplayData::GhostReplayInfo* info = nullptr) {
    return GhostReplayData::CheckGhostReplay(bytes.data(), static_cast<zk_uint32>(bytes.size()), info);
}

// The system on a test world, stepped by a manual clock in whole milliseconds.
class GhostReplayFixture : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(system.Initialize(GetSystemHeapAllocator(), &world)); }

    // Runs exactly one update, however long the step, so Advance(1000) is one long frame and not
    // many short ones. The step is taken from the counter's real change divided by its frequency,
    // which keeps the system's time in line with the clock.
    void Advance(zk_uint64 milliseconds) {
        const zk_uint64 before = clock.GetCounter();
        clock.AdvanceMilliseconds(milliseconds);
        const zk_float32 dt = static_cast<zk_float32>(clock.GetCounter() - before) / clock.GetFrequency();
        system.Update(dt);
    }

    bool Store(zk_int32 kind, const Bytes& bytes, zk_uint32 id, zk_uint32 value = 0) {
        return system.Store(kind, bytes.data(), static_cast<zk_uint32>(bytes.size()), id, value);
    }

    // Stores one 4 s replay per kind, with ids 100, 101 and so on in list order; {2, 2, 2, 7}
    // gives the kind-7 replay id 103. The ids start again at 100 on each call, which matters for
    // kind 1, where a repeated id is refused. A failed assertion here leaves the helper but not
    // the calling test.
    void FillReady(std::initializer_list<zk_int32> kinds) {
        zk_uint32 id = 100;
        for (zk_int32 kind : kinds) ASSERT_TRUE(Store(kind, Writer::Build(Writer::Lasting(40000)), id++));
    }

    // The address of a plain int serves as the player's identity. The fake world ignores the
    // character pointers it is handed, so this one must be compared and never dereferenced.
    CharacterCtrl* Player() { return reinterpret_cast<CharacterCtrl*>(&playerStorage); }

    int playerStorage = 0;
    ZKKR::ZKManualClock clock;
    GhostTest::World world;
    GhostReplaySystem system;
};

// Starts from a replay of the greatest accepted length, 10240 bytes, then breaks one rule per case
// and expects the matching verdict.
TEST(GhostReplayData, ChecksEveryFrameAndRecordAgainstTheLength) {
    GhostReplayData::GhostReplayInfo info;
    const Bytes full = Writer::Build(Writer::Lasting(35000, 10240));
    ASSERT_EQ(full.size(), 10240u);
    EXPECT_EQ(Check(full, &info), GhostReplayCheck::kOk);
    EXPECT_EQ(info.durationUnits, 35000u);
    EXPECT_FLOAT_EQ(info.GetDurationSeconds(), 3.5f);

    Bytes tooLong = Writer::Build(Writer::Lasting(35000, 10241));
    ASSERT_EQ(tooLong.size(), 10241u);
    Bytes wrongTag = full;
    wrongTag[0] = 58;
    Bytes noFrames = Writer::Build(Writer::Replay());
    Writer::Replay badType = Writer::Lasting(35000);
    // Types run from 0 to 7, so 8 is the first one outside the range.
    badType.frames[1].records.push_back(Writer::Sized(8, 8));
    Writer::Replay bigFrame = Writer::Lasting(35000);
    // Three payloads of 400 bytes with 2 bytes of head each make 1206 bytes, above the 1024 a
    // frame may hold, while each record alone would fit.
    for (int i = 0; i < 3; ++i) bigFrame.frames[1].records.push_back(Writer::Sized(1, 400));
    const Bytes plain = Writer::Build(Writer::Lasting(35000));
    // The frame words start at byte 496, after 12 bytes and a 484-byte header. Cutting at 497
    // leaves half of the first two-byte word, so a reader that tested only for the start of the
    // index would run past the end.
    const Bytes shortIndex(plain.begin(), plain.begin() + 497);
    struct Case {
        const char* name;
        Bytes bytes;
        GhostReplayCheck expected;
    };
    // A frame word has four bits for its record count, so sixteen records cannot be written there
    // and the case is reported as a bad offset. The 100 zero bytes end before the index starts and
    // are reported as too short.
    const std::vector<Case> cases = {
        {"one byte long", Writer::OneByteLong(Writer::Lasting(35000)), GhostReplayCheck::kBadLength},
        {"one byte short", Writer::OneByteShort(Writer::Lasting(35000)), GhostReplayCheck::kBadPayloadSize},
        {"bad offset", Writer::BadOffset(Writer::Lasting(35000)), GhostReplayCheck::kBadOffset},
        {"sixteen records", Writer::SixteenRecordFrame(), GhostReplayCheck::kBadOffset},
        {"10241 bytes", tooLong, GhostReplayCheck::kTooLong},
        {"tag", wrongTag, GhostReplayCheck::kBadTag},
        {"no frames", noFrames, GhostReplayCheck::kNoFrames},
        {"type 8", Writer::Build(badType), GhostReplayCheck::kBadRecordType},
        {"frame over 1024 bytes", Writer::Build(bigFrame), GhostReplayCheck::kFrameTooLarge},
        {"index past the end", shortIndex, GhostReplayCheck::kTooShort},
        {"header only", Bytes(100, 0), GhostReplayCheck::kTooShort},
    };
    for (const Case& c : cases) EXPECT_EQ(Check(c.bytes), c.expected) << c.name;
    // A null pointer has a verdict of its own, separate from a replay that is too short.
    EXPECT_EQ(GhostReplayData::CheckGhostReplay(nullptr, 0, nullptr), GhostReplayCheck::kMissing);
}

// Tries each of the eight types with five payload lengths. Type 0, for example, passes at 12 bytes
// and fails at 0, 8, 24 and 30, while type 1 passes at all five.
TEST(GhostReplayData, PayloadSizesAreFixedPerType) {
    // type, the one size it takes (-1: any)
    const std::pair<zk_uint32, zk_int32> sizes[] = {{0, 12}, {1, -1}, {2, 8}, {3, 8}, {4, 12}, {5, 8}, {6, 8}, {7, 24}};
    for (const auto& [type, size] : sizes) {
        for (zk_uint32 length : {0u, 8u, 12u, 24u, 30u}) {
            Writer::Replay replay = Writer::Lasting(35000);
            replay.frames[1].records.push_back(Writer::Sized(type, length));
            // The negative size has to be tested first: cast to unsigned, -1 would be 4294967295
            // and match none of the lengths.
            const bool fits = size < 0 || static_cast<zk_uint32>(size) == length;
            EXPECT_EQ(Check(Writer::Build(replay)), fits ? GhostReplayCheck::kOk : GhostReplayCheck::kBadPayloadSize)
                << "type " << type << " length " << length;
        }
    }
}

// Pins single entries of both tables. A weapon category without a substitute gives -1, which tells
// the caller to leave the weapon alone, whereas body armour has a fallback: kinds 5 and -1 both
// give 19010101. The 0 for kind 4 is a real answer, not a failure.
TEST(GhostReplayData, NormalisationTables) {
    EXPECT_EQ(GhostReplayData::GetSubstituteWeapon(145), 6340000);
    EXPECT_EQ(GhostReplayData::GetSubstituteWeapon(9998), 6480000);
    EXPECT_EQ(GhostReplayData::GetSubstituteWeapon(0), 6430000);
    EXPECT_EQ(GhostReplayData::GetSubstituteWeapon(357), 6360000);
    EXPECT_EQ(GhostReplayData::GetSubstituteWeapon(480), 6460000);
    EXPECT_EQ(GhostReplayData::GetSubstituteWeapon(143), -1);
    EXPECT_EQ(GhostReplayData::GetGhostBodyArmour(0), 19000101);
    EXPECT_EQ(GhostReplayData::GetGhostBodyArmour(1), 19020101);
    EXPECT_EQ(GhostReplayData::GetGhostBodyArmour(4), 0);
    EXPECT_EQ(GhostReplayData::GetGhostBodyArmour(5), 19010101);
    EXPECT_EQ(GhostReplayData::GetGhostBodyArmour(-1), 19010101);
}

// Checks that every field of the slot comes back as given, that the bytes are the same, and that
// one of the four slots is used up.
TEST_F(GhostReplayFixture, StoresAFullValidReplay) {
    const Bytes full = Writer::Build(Writer::Lasting(35000, 10240));
    ASSERT_TRUE(Store(2, full, 7, 70));
    ASSERT_EQ(system.GetReadySlotCount(), 1);
    const GhostReplaySystem::Slot* slot = system.GetReadySlot(0);
    EXPECT_EQ(slot->length, 10240u);
    EXPECT_EQ(slot->id, 7u);
    EXPECT_EQ(slot->value, 70u);
    EXPECT_EQ(slot->kind, 2);
    EXPECT_FLOAT_EQ(slot->duration, 3.5f);
    EXPECT_EQ(std::memcmp(slot->data, full.data(), full.size()), 0);
    EXPECT_TRUE(system.HasReplayOfKind(2));
    EXPECT_EQ(system.GetFreeSlotCount(), 3);

    // Called on the system directly because the fixture's Store passes no duration. The given 9 s
    // wins over the 3.5 s in the replay; a value that is not finite falls back to the replay's
    // own, so a ghost cannot be left without an end.
    EXPECT_TRUE(system.Store(3, full.data(), 10240, 8, 0, 9.0f));
    EXPECT_FLOAT_EQ(system.GetReadySlot(1)->duration, 9.0f) << "a given duration is kept";
    EXPECT_TRUE(system.Store(3, full.data(), 10240, 9, 0, std::nanf("")));
    EXPECT_FLOAT_EQ(system.GetReadySlot(2)->duration, 3.5f) << "not a number: the replay's own";
    EXPECT_TRUE(system.Store(3, full.data(), 10240, 10, 0, INFINITY));
    EXPECT_FLOAT_EQ(system.GetReadySlot(3)->duration, 3.5f) << "endless: the replay's own";
}

// Each refusal changes one condition and puts it back, so that the next one fails for its own
// reason. The ready count of 0 then shows that none of them took a slot.
TEST_F(GhostReplayFixture, RefusesShortInvalidOrUnwelcomeReplays) {
    // The minimum is exclusive: 30000 units are exactly 3 s and are refused, while the 35000 used
    // elsewhere pass.
    EXPECT_FALSE(Store(2, Writer::Build(Writer::Lasting(30000)), 1)) << "exactly 3 s";
    EXPECT_FALSE(Store(2, Writer::Build(Writer::Lasting(35000, 10241)), 1));
    EXPECT_FALSE(system.Store(2, nullptr, 0, 1, 0));
    world.onlinePlaySetUp = false;
    EXPECT_FALSE(Store(2, Writer::Build(Writer::Lasting(35000)), 1));
    world.onlinePlaySetUp = true;
    world.sessionState = 6;
    EXPECT_FALSE(Store(2, Writer::Build(Writer::Lasting(35000)), 1));
    world.sessionState = 0;
    EXPECT_EQ(system.GetReadySlotCount(), 0);

    // The same id 5 is used three times: stored for kind 1, refused as a second kind 1, then
    // stored for kind 2, because the duplicate test applies to kind 1.
    ASSERT_TRUE(Store(1, Writer::Build(Writer::Lasting(35000)), 5));
    EXPECT_FALSE(Store(1, Writer::Build(Writer::Lasting(35000)), 5)) << "kind 1 with an id already ready";
    EXPECT_TRUE(Store(2, Writer::Build(Writer::Lasting(35000)), 5)) << "other kinds may repeat an id";
}

// With all four slots ready, a kind-1 replay may replace the kind-7 one, since 7 ranks below it.
TEST_F(GhostReplayFixture, AMoreImportantKindTakesTheLeastImportantReadySlot) {
    FillReady({2, 2, 2, 7});
    EXPECT_TRUE(system.CanTakeSlot(1));
    const Bytes offByOne = Writer::OneByteLong(Writer::Lasting(35000));
    // The replay must be checked before the chosen slot is written. If the copy came first, this
    // bad replay would destroy the kind-7 one with id 103.
    EXPECT_FALSE(Store(1, offByOne, 50));
    EXPECT_EQ(system.GetReadySlot(3)->kind, 7) << "the refused replay leaves the chosen slot as it was";
    EXPECT_EQ(system.GetReadySlot(3)->id, 103u);

    ASSERT_TRUE(Store(1, Writer::Build(Writer::Lasting(35000)), 50));
    EXPECT_EQ(system.GetReadySlot(3)->kind, 1);
    EXPECT_EQ(system.GetReadySlot(3)->id, 50u);
    for (zk_int32 i = 0; i < 3; ++i) EXPECT_EQ(system.GetReadySlot(i)->kind, 2);
}

// A ready slot is given up only to a kind that ranks above it. Kind 1 does not displace kind 2,
// and neither of them displaces 3 or 4.
TEST_F(GhostReplayFixture, NoSlotWhenEveryReadyOneIsAsImportant) {
    FillReady({2, 2, 2, 2});
    EXPECT_FALSE(system.CanTakeSlot(1));
    EXPECT_FALSE(Store(1, Writer::Build(Writer::Lasting(35000)), 50));
    // Releasing and initialising again empties the four slots for the second round.
    system.Release();
    ASSERT_TRUE(system.Initialize(GetSystemHeapAllocator(), &world));
    FillReady({3, 3, 4, 4});
    EXPECT_FALSE(Store(1, Writer::Build(Writer::Lasting(35000)), 50));
    EXPECT_FALSE(Store(2, Writer::Build(Writer::Lasting(35000)), 50));
}

// Recording needs a character, which an update picks up from the world; setting world.player alone
// is not enough. After that, each record is checked for type, payload size and room in the frame.
TEST_F(GhostReplayFixture, RecordsOnlyForACharacterAndWithinAFrame) {
    EXPECT_FALSE(system.Record(2, "12345678", 8)) << "no character yet";
    EXPECT_FALSE(GhostReplaySystem::RecordLocal(2, "12345678", 8));
    world.player = Player();
    Advance(16);
    ASSERT_EQ(system.GetRecorder().GetCharacter(), Player());
    EXPECT_TRUE(GhostReplaySystem::RecordLocal(2, "12345678", 8));
    EXPECT_FALSE(system.Record(2, "1234567", 7)) << "a type-2 payload is 8 bytes";
    EXPECT_FALSE(system.Record(8, "12345678", 8));

    const Bytes big(600, 1);
    EXPECT_TRUE(system.Record(1, big.data(), 600));
    // Each record costs its payload plus 2 bytes: 8 + 2 for the first and 600 + 2 for the second,
    // 612 in total.
    EXPECT_EQ(system.GetRecorder().GetFrameRecordBytes(), 10u + 602u);
    EXPECT_FALSE(system.Record(1, big.data(), 600)) << "would pass 1,024 record bytes";
    // Fills the frame to the last byte: 1024 - 612 - 2 leaves a payload of 410, and 612 + 412 is
    // exactly 1024, which is still accepted.
    const Bytes rest(1024 - 612 - 2, 2);
    EXPECT_TRUE(system.Record(1, rest.data(), static_cast<zk_uint32>(rest.size())));
    EXPECT_EQ(system.GetRecorder().GetFrameRecordBytes(), 1024u);
    EXPECT_FALSE(system.Record(1, nullptr, 0));
}

// The record count shares a 16-bit frame word with the duration and has the top four bits, so 15
// is the most it can hold. The sixteenth record closes the full frame at once, without waiting for
// an update, and becomes the first record of the next.
TEST_F(GhostReplayFixture, ASixteenthRecordOpensAFrameOfItsOwn) {
    world.player = Player();
    Advance(100);
    Advance(50);  // a frame with time on it before the records come
    for (int i = 0; i < 15; ++i) ASSERT_TRUE(system.Record(2, "abcdefgh", 8));
    const zk_uint32 before = system.GetRecorder().GetFrameCount();
    EXPECT_TRUE(system.Record(3, "abcdefgh", 8));
    ASSERT_EQ(system.GetRecorder().GetFrameCount(), before + 1);
    // Shifting out the 12 duration bits leaves the count. All 15 are the test's own records, so
    // this frame was closed without a transform; the frame closed by the next update has one.
    EXPECT_EQ(system.GetRecorder().GetFrameWord(before) >> 12, 15u);
    EXPECT_EQ(system.GetRecorder().GetFrameRecordCount(), 1u);
    Advance(10);
    ASSERT_EQ(system.GetRecorder().GetFrameCount(), before + 2);
    EXPECT_EQ(system.GetRecorder().GetFrameWord(before + 1) >> 12, 2u) << "the record and a transform";
}

// The duration has 12 bits, so 1000 ms, which is 10000 units, is stored as 4095 instead of
// spilling into the record count. A 300 ms frame fits and is stored as 3000.
TEST_F(GhostReplayFixture, FrameDurationsCapAt4095Units) {
    world.player = Player();
    Advance(16);
    Advance(1000);
    ASSERT_EQ(system.GetRecorder().GetFrameCount(), 2u);
    EXPECT_EQ(system.GetRecorder().GetFrameWord(1) & 0xFFF, 4095u);
    Advance(300);
    EXPECT_EQ(system.GetRecorder().GetFrameWord(2) & 0xFFF, 3000u);
    // The placement word repeats the duration and has bit 0x1000 set, here with the world
    // reporting a valid placement.
    EXPECT_EQ(system.GetRecorder().GetFramePlacementWord(2), 0x1000 | 3000);
}

// Records 40 s in steps of 2000 units. The oldest frame's own duration does not count towards the
// span, so 15 s take 75 steps plus that frame: 76 frames and 150000 units. Dropping one more would
// fall below 15 s.
TEST_F(GhostReplayFixture, KeepsTheNewestFifteenSeconds) {
    world.player = Player();
    for (int i = 0; i < 200; ++i) Advance(200);
    EXPECT_GE(system.GetRecorder().GetSpanUnits(), 150000u);
    EXPECT_LT(system.GetRecorder().GetSpanUnits(), 150000u + 2000u);
    EXPECT_EQ(system.GetRecorder().GetFrameCount(), 76u);
}

// A changed session or a missing player ends the recording at the next update. That update adds no
// frame, so the count stays at 2, and the restart one update later begins again at 1.
TEST_F(GhostReplayFixture, StopsOnANewSessionOrWhenThePlayerGoes) {
    world.player = Player();
    Advance(200);
    Advance(200);
    world.session[1] = 3;
    Advance(200);
    EXPECT_EQ(system.GetRecorder().GetCharacter(), nullptr);
    EXPECT_EQ(system.GetRecorder().GetFrameCount(), 2u) << "the buffers are kept";
    Advance(200);
    EXPECT_EQ(system.GetRecorder().GetCharacter(), Player()) << "and it starts again, emptied";
    EXPECT_EQ(system.GetRecorder().GetFrameCount(), 1u);
    world.player = nullptr;
    Advance(200);
    EXPECT_EQ(system.GetRecorder().GetCharacter(), nullptr);
    world.player = Player();
    world.online = false;
    Advance(200);
    EXPECT_EQ(system.GetRecorder().GetCharacter(), nullptr) << "offline nothing starts";
}

// Frame n of the first run carries x = n, and the world reports no valid placement until x 13. The
// x value therefore tells which frame an export began with.
TEST_F(GhostReplayFixture, ExportKeepsTheNewestSecondsFromTheFirstPlacedFrame) {
    world.player = Player();
    world.placementValid = false;
    Advance(100);
    for (int i = 0; i < 60; ++i) {
        world.playerX = static_cast<zk_int16>(i + 1);
        world.placementValid = i >= 12;  // frames of 0.2 s; the first placed one is at 2.6 s
        Advance(200);
    }
    // Sixty steps of 2000 units; the 100 ms of the first frame are not part of the span.
    ASSERT_EQ(system.GetRecorder().GetSpanUnits(), 120000u);
    Bytes out(10240);
    GhostStartPlacement start;
    const zk_uint32 size = system.Export(1, out.data(), 10240, 10.0f, &start);
    ASSERT_GT(size, 0u);
    out.resize(size);
    GhostReplayData::GhostReplayInfo info;
    ASSERT_EQ(Check(out, &info), GhostReplayCheck::kOk);
    // The newest 10 s start at the frame of x 10; the first placed one after it has x 13.
    EXPECT_EQ(info.frameCount, 48u);
    // Frames 13 to 60 are 48 frames, but the first one's duration is not counted: 47 x 2000 =
    // 94000.
    EXPECT_EQ(info.durationUnits, 94000u);
    EXPECT_EQ(ZKUT::LoadLittleEndian16(out.data() + 12), 13u) << "the first kept frame's header";
    EXPECT_EQ(ZKUT::LoadLittleEndian32(out.data() + 4), 0x1234u);
    // The area is the world's placement byte, 7, which shows that the start placement was resolved
    // from the captured one.
    EXPECT_EQ(start.area, 7);

    world.placementValid = true;
    // In the second run the newest 10 s begin at x 109, and x 109 to 111 have no placement, so the
    // export begins at 112. Placed frames from the first run are older than that window and must
    // not be picked.
    for (int i = 0; i < 60; ++i) {
        world.playerX = static_cast<zk_int16>(100 + i);
        world.placementValid = i >= 12;
        Advance(200);
    }
    out.assign(10240, 0);
    const zk_uint32 later = system.Export(1, out.data(), 10240, 10.0f, nullptr);
    ASSERT_GT(later, 0u);
    out.resize(later);
    ASSERT_EQ(Check(out, &info), GhostReplayCheck::kOk);
    EXPECT_EQ(ZKUT::LoadLittleEndian16(out.data() + 12), 112u) << "frames before the first placed one are dropped";
    EXPECT_EQ(info.frameCount, 48u);
    EXPECT_EQ(ZKUT::LoadLittleEndian16(out.data() + 496) & 0xFFF, 0u) << "the first frame's duration is cleared";

    EXPECT_TRUE(system.Store(2, out.data(), later, 1, 0)) << "an export is a valid replay";
}

// Seventy-one updates give 70 counted steps, or 14 s. Asking for 16 s fails, and a negative length
// stands for the full 15 s, so it fails as well until more is recorded.
TEST_F(GhostReplayFixture, ExportRefusals) {
    Bytes out(10240);
    world.player = Player();
    for (int i = 0; i < 71; ++i) Advance(200);  // 14 s
    EXPECT_EQ(system.Export(1, out.data(), 10240, 16.0f), 0u);
    EXPECT_EQ(system.Export(1, out.data(), 10240, -1.0f), 0u) << "15 s needed";
    EXPECT_GT(system.Export(1, out.data(), 10240, 14.0f), 0u);
    EXPECT_EQ(system.Export(1, out.data(), 100, 14.0f), 0u) << "too small a buffer";
    world.signPositionOk = false;
    // Kind 4 also depends on the sign position and on online play being set up; each is switched
    // off by itself.
    EXPECT_EQ(system.Export(4, out.data(), 10240, 14.0f), 0u);
    world.signPositionOk = true;
    world.onlinePlaySetUp = false;
    EXPECT_EQ(system.Export(4, out.data(), 10240, 14.0f), 0u);
    for (int i = 0; i < 10; ++i) Advance(200);
    // Online play is still off here, so this success also shows that a kind-1 export does not need
    // it.
    EXPECT_GT(system.Export(1, out.data(), 10240, -1.0f), 0u);
    world.placementValid = false;
    // Eighty steps are 16 s, more than the 15 s kept, so every frame with a valid placement has
    // been pushed out.
    for (int i = 0; i < 80; ++i) Advance(200);
    EXPECT_EQ(system.Export(1, out.data(), 10240, 5.0f), 0u) << "no placed frame among the oldest 17";
}

// Weapons go through two lookups, from item to category and from category to substitute: 100 gives
// 145, which gives 6340000. If either lookup finds nothing, the slot keeps its item, as with 102
// and 999.
TEST_F(GhostReplayFixture, NormalisesAGhostsEquipment) {
    world.weaponCategories = {{100, 145}, {101, 9998}, {102, 143}};
    world.armourKinds = {{200, 1}, {201, 4}, {202, 9}};
    zk_int32 slots[52];
    for (zk_int32& slot : slots) slot = 5;
    slots[0] = 100;
    slots[1] = 101;
    slots[2] = 102;  // a category without a substitute
    slots[3] = -1;
    slots[4] = 999;  // no parameter row
    struct Case {
        zk_int32 armour;
        zk_int32 worn;
    };
    // Armour in slot 7 is always replaced, unlike a weapon. Kind 9 and the unlisted item 203 both
    // end as 19010101.
    for (const Case& c : {Case{200, 19020101}, Case{201, 0}, Case{202, 19010101}, Case{203, 19010101}}) {
        zk_int32 copy[52];
        // NormaliseEquipment works in place, so each case needs a fresh copy of the slots.
        std::copy(std::begin(slots), std::end(slots), copy);
        copy[7] = c.armour;
        system.NormaliseEquipment(copy);
        EXPECT_EQ(copy[7], c.worn) << c.armour;
        EXPECT_EQ(copy[0], 6340000);
        EXPECT_EQ(copy[1], 6480000);
        EXPECT_EQ(copy[2], 102);
        EXPECT_EQ(copy[3], -1);
        EXPECT_EQ(copy[4], 999);
        EXPECT_EQ(copy[5], 5);
        // Slots 6, 8 and 9 are emptied whatever they held; slots 5 and 10 keep their 5.
        EXPECT_EQ(copy[6], -1);
        EXPECT_EQ(copy[8], -1);
        EXPECT_EQ(copy[9], -1);
        EXPECT_EQ(copy[10], 5);
    }
}

// Follows one ghost from its slot to its removal. One update creates the character, the next finds
// that it has appeared and starts playing, and later ones steer it and hand over records until it
// fades out.
TEST_F(GhostReplayFixture, PlaysAReplayThroughToItsEnd) {
    world.weaponCategories = {{100, 145}};
    Writer::Replay replay = Writer::Lasting(40000);
    Writer::SetEquipSlot(replay, 0, 100);
    replay.frames[0].records[0] = Writer::Transform(10, 0, 0, 500);
    replay.frames[1].records.push_back(Writer::Sized(2, 8));
    replay.frames[2].records.push_back(Writer::Sized(5, 8));
    replay.frames[2].records.push_back(Writer::Sized(7, 24));
    ASSERT_TRUE(Store(1, Writer::Build(replay), 9, 90));

    Advance(16);
    ASSERT_EQ(system.GetActiveGhostCount(), 1);
    EXPECT_EQ(system.GetPlayingSlotCount(), 1);
    EXPECT_EQ(system.GetRecentIdCount(), 1);
    EXPECT_TRUE(system.IsGhostOfValueActive(90));
    EXPECT_TRUE(system.IsGhostOfKindActive(1));
    ASSERT_EQ(world.ghosts.size(), 1u);
    // References into a std::map last until their entry is erased, so this one may be read up to
    // the update that destroys the ghost.
    const GhostTest::GhostCharacter& ghost = world.ghosts.begin()->second;
    EXPECT_EQ(ghost.request.characterKind, 18);
    EXPECT_FLOAT_EQ(ghost.request.position[0], 10.0f);
    EXPECT_FLOAT_EQ(ghost.request.yaw, 0.5f);
    EXPECT_EQ(ghost.request.equipment[0], 6340000);
    EXPECT_EQ(ghost.request.equipment[7], 19010101);
    EXPECT_EQ(system.GetActiveGhost(0)->state, GhostReplaySystem::kAppearing);

    Advance(16);  // appears and plays the first frame
    EXPECT_EQ(system.GetActiveGhost(0)->state, GhostReplaySystem::kPlaying);
    EXPECT_EQ(system.GetActiveGhost(0)->frame, 0);
    Advance(900);  // past frames 1 (0.4 s) and 2 (0.8 s): frame 1 is passed, 2 is the current one
    EXPECT_EQ(system.GetActiveGhost(0)->frame, 2);
    // The long step crosses frame 1 and lands on frame 2. Records of the crossed frame are still
    // delivered, marked as passed, so an event is not lost when an update is slow.
    const std::vector<std::pair<zk_uint32, bool>> applied = {{2, true}, {7, false}};
    EXPECT_EQ(ghost.applied, applied) << "type 5 is recorded but not played";
    // The fake ghost stays where it was created, at x 10 and yaw 0.5. Reaching x 2 and yaw 0 in
    // 0.4 s takes a velocity of -20 and a turn rate of -1.25.
    EXPECT_FLOAT_EQ(ghost.velocity[0], (2.0f - 10.0f) / 0.4f);
    EXPECT_FLOAT_EQ(ghost.turnRate, -0.5f / 0.4f);

    EXPECT_FALSE(Store(1, Writer::Build(Writer::Lasting(40000)), 9)) << "a kind-1 id already shown";
    Advance(1600);  // 2.5 s + 1.5 s reaches the 4 s duration
    EXPECT_EQ(system.GetActiveGhost(0)->state, GhostReplaySystem::kLeaving);
    EXPECT_TRUE(ghost.fading);
    EXPECT_FLOAT_EQ(ghost.fadeSeconds, 1.5f);
    const GhostCharacterId id = world.ghosts.begin()->first;
    // The slot and the character are held until the world reports the fade as finished, which the
    // test does by hand.
    world.ghosts.begin()->second.fadedOut = true;
    Advance(16);
    EXPECT_EQ(system.GetActiveGhostCount(), 0);
    EXPECT_EQ(system.GetFreeSlotCount(), 4);
    EXPECT_EQ(world.destroyed, std::vector<GhostCharacterId>{id});
}

// Two separate gates: a limit count of 4 keeps a replay from being taken at all, while canStart
// only holds back the creation of its character.
TEST_F(GhostReplayFixture, GhostsWaitForTheWorldAndStayWithinTheLimit) {
    world.ghostLimitCount = 4;
    FillReady({2});
    Advance(16);
    EXPECT_EQ(system.GetActiveGhostCount(), 0);
    world.ghostLimitCount = 0;
    world.canStart = false;
    Advance(16);
    ASSERT_EQ(system.GetActiveGhostCount(), 1);
    EXPECT_TRUE(world.ghosts.empty()) << "taken, not created while a cut scene plays";
    world.canStart = true;
    Advance(16);
    EXPECT_EQ(world.ghosts.size(), 1u);
}

// Inside both regions a kind-1 ghost is created as character kind 19 instead of 18 and keeps
// weapon 100, although a substitute exists. The region is tested again while it plays, so losing
// one of the two makes it leave.
TEST_F(GhostReplayFixture, AKindOneGhostInItsRegionIsSpecialAndKeepsItsEquipment) {
    world.regionFirst = true;
    world.regionSecond = true;
    world.weaponCategories = {{100, 145}};
    Writer::Replay replay = Writer::Lasting(40000);
    Writer::SetEquipSlot(replay, 0, 100);
    ASSERT_TRUE(Store(1, Writer::Build(replay), 9));
    Advance(16);
    Advance(16);
    ASSERT_EQ(world.ghosts.size(), 1u);
    EXPECT_EQ(world.ghosts.begin()->second.request.characterKind, 19);
    EXPECT_EQ(world.ghosts.begin()->second.request.equipment[0], 100);
    EXPECT_EQ(system.GetActiveGhost(0)->state, GhostReplaySystem::kPlaying);
    world.regionSecond = false;
    Advance(16);
    EXPECT_EQ(system.GetActiveGhost(0)->state, GhostReplaySystem::kLeaving) << "left its region";
}

// The ghosts are taken in the order 2, 1, 1. The waiting kind-4 replay outranks all three, but
// just the last one is asked to stop. A request is a flag first and becomes the leaving state at
// the next update.
TEST_F(GhostReplayFixture, AMoreImportantReplayAsksTheLastLessImportantGhostToStop) {
    FillReady({1, 2, 1});
    for (int i = 0; i < 4; ++i) Advance(16);
    ASSERT_EQ(system.GetActiveGhostCount(), 3);
    EXPECT_EQ(system.GetActiveGhost(0)->slot->kind, 2) << "the most important ready slot goes first";
    FillReady({4});
    Advance(16);
    EXPECT_FALSE(system.GetActiveGhost(0)->stopRequest);
    EXPECT_FALSE(system.GetActiveGhost(1)->stopRequest);
    EXPECT_TRUE(system.GetActiveGhost(2)->stopRequest);
    Advance(16);
    EXPECT_EQ(system.GetActiveGhost(2)->state, GhostReplaySystem::kLeaving);
    system.EndGhostsOfKind(2);
    Advance(16);
    EXPECT_EQ(system.GetActiveGhost(0)->state, GhostReplaySystem::kLeaving);
    EXPECT_EQ(system.GetActiveGhost(1)->state, GhostReplaySystem::kPlaying);
}

// EndOneGhost removes its ghost at once, without a fade, and starts a 3 s cooldown. A ghost that
// is already leaving is chosen first, even when its kind ranks highest.
TEST_F(GhostReplayFixture, EndingOnePrefersALeavingGhostThenTheLeastImportant) {
    FillReady({2, 1, 3});
    for (int i = 0; i < 4; ++i) Advance(16);
    ASSERT_EQ(system.GetActiveGhostCount(), 3);
    // Taken in the order 3, 2, 1: the kind-1 ghost is the least important.
    system.EndOneGhost();
    ASSERT_EQ(system.GetActiveGhostCount(), 2);
    EXPECT_EQ(system.GetActiveGhost(0)->slot->kind, 3);
    EXPECT_EQ(system.GetActiveGhost(1)->slot->kind, 2);
    EXPECT_FLOAT_EQ(system.GetStartCooldown(), 3.0f);

    system.EndGhostsOfKind(3);
    Advance(16);
    ASSERT_EQ(system.GetActiveGhost(0)->state, GhostReplaySystem::kLeaving);
    system.EndOneGhost();
    ASSERT_EQ(system.GetActiveGhostCount(), 1);
    EXPECT_EQ(system.GetActiveGhost(0)->slot->kind, 2) << "the leaving kind-3 ghost went first";

    FillReady({2});
    Advance(2000);
    EXPECT_EQ(system.GetActiveGhostCount(), 1) << "nothing starts in the cooldown";
    EXPECT_NEAR(system.GetStartCooldown(), 1.0f, 1e-4f);
    Advance(1000);
    EXPECT_EQ(system.GetStartCooldown(), 0.0f);
    Advance(16);
    // The older ghost has passed the point where its fade begins, but the world has not reported
    // it faded out, so it still counts beside the new one.
    EXPECT_EQ(system.GetActiveGhostCount(), 2);
    system.EndAllGhosts();
    EXPECT_EQ(system.GetActiveGhostCount(), 0);
    EXPECT_EQ(system.GetFreeSlotCount(), 4);
    EXPECT_FLOAT_EQ(system.GetStartCooldown(), 3.0f);
}

// Stops both halves at once: the unfinished frame loses its 10 recorded bytes, and the ghost is
// destroyed without waiting for a fade.
TEST_F(GhostReplayFixture, StopAllEndsTheRecordingAndTheGhosts) {
    world.player = Player();
    FillReady({2});
    Advance(16);
    Advance(16);
    ASSERT_EQ(world.ghosts.size(), 1u);
    ASSERT_TRUE(system.Record(2, "abcdefgh", 8));
    system.StopAll();
    EXPECT_EQ(system.GetRecorder().GetCharacter(), nullptr);
    EXPECT_EQ(system.GetRecorder().GetFrameRecordBytes(), 0u);
    EXPECT_TRUE(world.ghosts.empty());
    EXPECT_EQ(system.GetFreeSlotCount(), 4);
}

// Frames without records pass the format check, so the replay is stored. The lack of a transform
// shows only when a ghost is to be placed, and the slot must then be freed or it would stay taken.
TEST_F(GhostReplayFixture, AReplayWithoutATransformGivesItsSlotBack) {
    Writer::Replay replay = Writer::Lasting(40000);
    for (Writer::Frame& frame : replay.frames) frame.records.clear();
    ASSERT_TRUE(Store(2, Writer::Build(replay), 1));
    Advance(16);
    Advance(16);
    EXPECT_EQ(system.GetActiveGhostCount(), 0);
    EXPECT_EQ(system.GetFreeSlotCount(), 4);
    EXPECT_TRUE(world.ghosts.empty());
}

}  // namespace GhostReplayTestDetail
