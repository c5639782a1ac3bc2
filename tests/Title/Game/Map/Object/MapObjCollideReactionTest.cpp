// Map-object collide reactions: the break-action rows, the collide class, the rider word, the
// impacts of characters and other entities (kind 37 and 38, splash and impact effects with their
// cooldowns), the pushes of one frame, and the collide-notify routing.
#include "Title/Source/Game/Map/Object/MapObjCollideReaction.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKClock.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Fixtures/AreaParamWriter.h"
#include "Fixtures/DamageParamWriter.h"
#include "Fixtures/GameInPlay.h"
#include "Fixtures/ParamTableWriter.h"
#include "Framework/Source/Memory/AppMemoryManager.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Action/CharacterActionCtrl.h"
#include "Title/Source/Game/Character/Status/ChrStatusRecord.h"
#include "Title/Source/Game/Map/Entity/MapEntity.h"
#include "Title/Source/Game/Map/MapCharacterServices.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Source/Game/Map/Object/MapObjBreakCtrl.h"
#include "Title/Source/Game/Map/Object/MapObjCollideNotifyComponent.h"
#include "Title/Source/Game/Map/Object/MapObjMoveCtrl.h"
#include "Title/Source/Game/Map/Object/MapObjPhysicsComponent.h"
#include "Title/Source/Game/Map/Object/MapObjReactionCommon.h"
#include "Title/Source/Game/Map/Object/MapObjTouchCtrl.h"
#include "Title/Source/Game/World/Manager/GameManager.h"
#include "Title/Source/Game/World/Hit/AttackHitManager.h"
#include "Title/Source/Game/World/Hit/DamageParamContainer.h"
#include "Title/Source/Game/World/Hit/DamageRowFields.h"

namespace MapObjCollideReactionTest {

using R = MapParamContainer;

// A row of the bytes, padded with zeros to size.
ZKTest::ParamTableRow Row(zk_uint32 id, std::vector<zk_uint8> bytes, zk_size_t size) {
    ZKTest::ParamTableRow row;
    row.id = id;
    // resize fills a short row with zeros and cuts a longer one, so the row always ends up exactly
    // size bytes long. FloatRow(2.0f) with size 8 becomes the four bytes of the float and four
    // zero bytes.
    bytes.resize(size, 0);
    row.data = bytes;
    return row;
}
// Writes the float at a byte offset and first grows the buffer with zeros if it ends before at +
// 4, so a caller may start from an empty vector. memcpy is used because the offset need not be
// aligned for a float.
void PutFloat(std::vector<zk_uint8>& bytes, zk_size_t at, zk_float32 value) {
    if (bytes.size() < at + 4) bytes.resize(at + 4, 0);
    std::memcpy(bytes.data() + at, &value, 4);
}
std::vector<zk_uint8> FloatRow(zk_float32 value) {
    std::vector<zk_uint8> bytes;
    PutFloat(bytes, 0, value);
    return bytes;
}

// An action control that moves its character with the velocity the test gives it.
class MovingAction : public CharacterActionCtrl {
public:
    using CharacterActionCtrl::CharacterActionCtrl;
    // Returned just as the test set it. The reported speed is the length of this vector, so (3, 0,
    // 4) must come out as 5 without the speed being given anywhere.
    Vector4 GetMoveVelocity() const override { return velocity; }
    Vector4 velocity{0.0f, 0.0f, 0.0f, 0.0f};
};

// A character (not a player) whose common row, status record, action control and collide action
// state carry what the test gives it.
class CollideCharacter : public CharacterCtrl {
public:
    // The base and the members declared before action are already constructed when action receives
    // this, so the control can keep a pointer to its character.
    CollideCharacter(ZKKR::ZKAllocator* heap, zk_uint32 serial) : CharacterCtrl(heap, 0u, serial), action(this) {}
    // The records are the test's: the character's release must not free them.
    void Finalize() override {
        m_statusRecord = nullptr;
        m_actionCtrl = nullptr;
        CharacterCtrl::Finalize();
    }
    // The destructor clears the pointers as well, for a character that was never finalized. Its
    // body runs before status and action are destroyed and before the base destructor, so the base
    // finds null and not the addresses of members that are gone.
    ~CollideCharacter() override {
        m_statusRecord = nullptr;
        m_actionCtrl = nullptr;
    }
    // The size value in the common row's size-class word, the kind in the status record, the
    // velocity in the action control (the speed follows from it).
    void Take(const ChrMapObjCollideState& state, bool withRecords) {
        // The size is a four-byte value at byte 4 of the common row, the place
        // CharacterCtrl::GetSizeClass has to read for the reported size to match.
        std::memcpy(common.data() + 4, &state.sizeValue, 4);
        status.kind = state.kind;
        action.velocity = state.velocity;
        // The whole state goes in, with or without records, but its size, kind and velocity are
        // not what gets reported. In the "no records" case it holds size 5 and kind 4, and the
        // expected report is 0 for both.
        collideAction = state;
        // Without records the values stay in the members but no pointer leads to them, which is
        // how a character lacking its rows is imitated. With records the character borrows this
        // object's own storage, so common must not be resized afterwards.
        SetParamRows(nullptr, withRecords ? common.data() : nullptr, nullptr);
        m_statusRecord = withRecords ? &status : nullptr;
        m_actionCtrl = withRecords ? &action : nullptr;
    }
    std::vector<zk_uint8> common = std::vector<zk_uint8>(16, 0);
    ChrStatusRecord status;
    MovingAction action;
};

// Answers the reactions' questions about hit types and effects from scripted values and keeps the
// created effect ids in order, so a test can tell from the id alone which answer led to the
// effect.
class EffectLog : public MapObjCollideEffects {
public:
    // Looks the entity up by address and takes the first match. An entity that was not entered has
    // hit type -1, which is what the floor of the impact test relies on to make no splash.
    zk_int32 GetHitType(const GameEntity* entity) const override {
        for (const auto& entry : hitTypes)
            if (entry.first == entity) return entry.second;
        return -1;
    }
    // With probed at -1 no effect is named and the splash test expects the id 331. Once probed is
    // 77 it expects 77.
    zk_int32 ProbeSplashEffect(const Vector4& point) const override {
        (void)point;
        return probed;
    }
    // The added 1000 marks an id as coming from the material: material 6 gives 1006, which cannot
    // be confused with the splash ids 331 and 77.
    zk_int32 GetMaterialHitEffect(zk_int32 materialValue) const override { return materialValue + 1000; }
    void CreateEffect(zk_int32 effectId, const Vector4& point) override {
        (void)point;
        created.push_back(effectId);
    }
    std::vector<std::pair<const GameEntity*, zk_int32>> hitTypes;
    zk_int32 probed = -1;
    std::vector<zk_int32> created;
};

// Keeps what the reactions asked of the break control.
class BreakLog : public AbstractMapObjBreakCtrl {
public:
    // The base gets no entity, no row and no status. That is enough here because the overrides
    // below only write to the lists.
    BreakLog() : AbstractMapObjBreakCtrl(nullptr, MapParamRow(), nullptr) {}
    void OnSupportCountChanged(zk_int32 localPlayer, zk_int32 groupA, zk_int32 groupB, zk_int32 others) override {
        // The order in each entry is local player, group A, group B, others, so {0, 0, 0, 1} means
        // one rider in the last group.
        supports.push_back({localPlayer, groupA, groupB, others});
    }
    void OnImpact(zk_float32 impact) override { impacts.push_back(impact); }
    // Stores a copy, so a test can still read the attack after the reaction that built it has
    // returned.
    void Break(const MapObjBreakAttack& attack) override { breaks.push_back(attack); }
    void OnDamaged(zk_float32, const MapObjBreakResult&, const MapObjBreakAttack&) override {}
    std::vector<std::vector<zk_int32>> supports;
    std::vector<zk_float32> impacts;
    std::vector<MapObjBreakAttack> breaks;
};

// One reaction record over a map object whose instance row names type row 100 (weight class 2,
// factor 2.0); characters of size class s have speed factor s.
class ObjectFixture {
public:
    explicit ObjectFixture(zk_uint8 kind = 0, zk_uint8 mapKind = MapEntity::kKindObject)
        : entity(ZKKR::GetDefaultHeap(), mapKind) {
        // The row is 32 bytes so that it reaches the flags byte at 28, which the damage tests set.
        // Bytes 20 to 23 hold the type id 100, the id under which both fixtures install their type
        // row, and byte 24 holds the kind.
        instanceRow.resize(32, 0);
        const zk_uint32 typeId = 100;
        std::memcpy(instanceRow.data() + 20, &typeId, 4);
        instanceRow[24] = kind;
        // common points at this object's own entity and row bytes. The fixture must therefore stay
        // where it was built, and instanceRow may be edited in place but not resized.
        common.entity = &entity;
        common.instanceRow = {instanceRow.data(), instanceRow.size()};
    }
    MapEntity entity;
    std::vector<zk_uint8> instanceRow;
    MapObjReactionCommon common;
};

// Runs a game in play on a manual clock, with the map parameter tables the reactions read filled
// in by hand. Tests add characters and objects on top, and may install a table again to change a
// rule halfway through.
class MapObjCollideReactionTest : public ::testing::Test {
protected:
    void SetUp() override {
        game = ZKTest::StartGameInPlay(&clock, memory);
        ASSERT_NE(game, nullptr);
        ASSERT_NE(game->GetMapManager(), nullptr);
        // The effects log is a member registered globally, so TearDown has to unregister it before
        // the fixture is destroyed.
        SetMapObjCollideEffects(&effects);
        InstallType({});
        // Weight class 2 weighs 2.0 and class 3 weighs 1.0. The default type row has class 2,
        // which is why an object's own velocity counts double in the impacts worked out below.
        Install(R::kMapObjectWeightParam, {Row(2, FloatRow(2.0f), 8), Row(3, FloatRow(1.0f), 8)});
        // The speed factor equals the size for sizes 1 to 7, so an expected impact can be worked
        // out in the head. Other sizes have no row.
        std::vector<ZKTest::ParamTableRow> speeds;
        for (zk_uint32 size = 1; size <= 7; ++size) speeds.push_back(Row(size, FloatRow(static_cast<zk_float32>(size)), 4));
        Install(R::kMapObjectChrSpeedScaleParam, speeds);
    }
    void TearDown() override {
        SetMapObjCollideEffects(nullptr);
        // The characters are released while the game and its heaps still exist; after the calls
        // below, their release would run against a game that is gone.
        characters.clear();
        // Empties every table of the container, one after the other. The null check matters
        // because googletest runs TearDown even when an ASSERT in SetUp has failed, and then game
        // may never have been set.
        for (zk_int32 t = 0; t < R::kTableCount; ++t)
            if (game != nullptr) ZKTest::InstallMapParamTable(game->GetMapManager()->GetParams(), t, {});
        // The game goes first, then the heaps it used, and the clock last. The clock is a member
        // of the fixture, so the global pointer to it must not stay behind.
        DestroyGameManager(GetGlobalHeapAllocator());
        memory.ReleaseHeaps();
        ZKKR::SetClock(nullptr);
    }
    // Puts the rows in place of whatever the table held, so calls do not add up. An ASSERT here
    // leaves only this function: the calling test runs on, marked as failed.
    void Install(zk_int32 table, const std::vector<ZKTest::ParamTableRow>& rows) {
        ZKTest::ParamTableDescription description;
        description.rows = rows;
        ASSERT_TRUE(ZKTest::InstallMapParamTable(game->GetMapManager()->GetParams(), table,
                                                 ZKTest::WriteParamTable(description).bytes));
    }
    // The defaults describe an object that no impact breaks: the threshold is negative. A test
    // that wants breaks by impact has to pass a threshold of its own.
    struct TypeRow {
        zk_uint8 weightClass = 2;
        zk_uint8 sturdiness = 5;
        zk_uint8 riderLimit = 3;
        zk_float32 threshold = -1.0f;
    };
    // Weight class, sturdiness and rider limit are bytes 1 to 3, and the threshold is a float at
    // byte 8. Objects made before the call follow the new row as well, as the threshold test shows
    // when it changes 4.0 to -1.0 under a live reaction.
    void InstallType(const TypeRow& type) {
        std::vector<zk_uint8> bytes(36, 0);
        bytes[1] = type.weightClass;
        bytes[2] = type.sturdiness;
        bytes[3] = type.riderLimit;
        PutFloat(bytes, 8, type.threshold);
        Install(R::kMapObjectInstanceTypeParam, {Row(100, bytes, 36)});
    }
    // A character (not a player) of the state; without records it has no common row, status
    // record or action control.
    CollideCharacter* AddCharacter(const ChrMapObjCollideState& state, bool withRecords = true) {
        ZKKR::ZKAllocator* heap = ZKKR::GetDefaultHeap();
        // The serial is the number of characters already made plus one, so the first gets 1 and no
        // two in a test share one.
        auto* character = new (heap) CollideCharacter(heap, static_cast<zk_uint32>(characters.size() + 1));
        // The list takes ownership here, so the pointer returned to the test is borrowed and stays
        // valid until TearDown clears the list.
        characters.emplace_back(character);
        character->Take(state, withRecords);
        return character;
    }

    ZKKR::ZKManualClock clock;
    AppMemoryManager memory;
    GameManagerImp* game = nullptr;
    EffectLog effects;
    struct Release {
        // Gives the character one reference and drops it again, so it ends through GameObject's
        // own release and not through a plain delete. CollideCharacter::Finalize is written for
        // that path.
        void operator()(CharacterCtrl* character) const {
            character->AddReference();
            GameObject::ReleaseReference(character);
        }
    };
    std::vector<std::unique_ptr<CharacterCtrl, Release>> characters;
};

// The rule is sturdiness - size + 3, held between 1 and 9. Sturdiness 4 and size 4 give 3; 9 and 1
// would give 11 and stop at 9; 2 and 6 would give -1 and stop at 1.
TEST(MapObjReactionRowsTest, TheBreakActionRowFollowsSturdinessAndSizeClass) {
    struct Case {
        zk_int32 sturdiness, size, row;
    };
    // The later cases leave the formula. Size 7 gives row 1 for sturdiness 6 and 9, where the
    // difference would be 2 and 5. A sturdiness of 0 or 10 comes back unchanged, and does so even
    // with size 7.
    const Case cases[] = {{4, 4, 3}, {9, 1, 9}, {2, 6, 1}, {5, 2, 6}, {1, 1, 3}, {8, 2, 9},
                          {6, 7, 1}, {9, 7, 1}, {0, 3, 0}, {10, 3, 10}, {0, 7, 0}, {10, 7, 10}};
    for (const Case& c : cases)
        EXPECT_EQ(MapObjReactionRows::BreakActionRowId(c.sturdiness, c.size), c.row) << c.sturdiness << "," << c.size;
    // The whole table for sizes 1 to 6 is the clamped difference.
    for (zk_int32 s = 1; s <= 9; ++s)
        for (zk_int32 size = 1; size <= 6; ++size)
            EXPECT_EQ(MapObjReactionRows::BreakActionRowId(s, size), std::min(9, std::max(1, s - size + 3)));
    // Sizes outside 1 to 7 count as 1, whether below or above the range, so 8 does not become 7.
    EXPECT_EQ(MapObjReactionRows::SizeClassOf(0), 1);
    EXPECT_EQ(MapObjReactionRows::SizeClassOf(8), 1);
    EXPECT_EQ(MapObjReactionRows::SizeClassOf(7), 7);
}

TEST(MapObjReactionRowsTest, ShortRowsReadOnlyTheFieldsTheyHold) {
    std::vector<zk_uint8> row(36, 0);
    row[1] = 2;
    row[2] = 5;
    row[3] = 3;
    PutFloat(row, 8, 4.5f);
    PutFloat(row, 28, 0.25f);
    PutFloat(row, 32, 2.0f);
    const MapObjInstanceTypeFields whole = MapObjInstanceTypeFields::Read({row.data(), row.size()});
    EXPECT_EQ(whole.weightClass, 2);
    EXPECT_EQ(whole.sturdiness, 5);
    EXPECT_EQ(whole.riderSizeLimit, 3);
    EXPECT_EQ(whole.impactThreshold, 4.5f);
    EXPECT_EQ(whole.hitRumbleA, 0.25f);
    EXPECT_EQ(whole.hitRumbleB, 2.0f);
    // The threshold fills bytes 8 to 11 and so needs a row of 12 bytes. With 11 it is not read in
    // part but takes its default of -1, while the rider limit at byte 3 is still read.
    const MapObjInstanceTypeFields cut = MapObjInstanceTypeFields::Read({row.data(), 11});
    EXPECT_EQ(cut.riderSizeLimit, 3);
    EXPECT_EQ(cut.impactThreshold, -1.0f) << "a threshold the row does not hold never reacts";
    EXPECT_EQ(cut.hitRumbleB, 0.0f);
    // A null row gives the defaults whatever size is claimed for it.
    EXPECT_EQ(MapObjInstanceTypeFields::Read({nullptr, 36}).weightClass, 0);
    // 25 bytes is the shortest row that holds the kind at byte 24; with a size of 24 the same
    // bytes read as kind 0. The flag for forced breaks lies at byte 28, past the end, and so reads
    // as false.
    std::vector<zk_uint8> instance(25, 0);
    instance[24] = 37;
    EXPECT_EQ(MapObjInstanceFields::Read({instance.data(), instance.size()}).kind, 37);
    EXPECT_EQ(MapObjInstanceFields::Read({instance.data(), 24}).kind, 0);
    EXPECT_FALSE(MapObjInstanceFields::Read({instance.data(), instance.size()}).OnlyForcedBreaks());
}

TEST(MapObjReactionRowsTest, TheCollideClassTakesTheFirstTestThatHolds) {
    struct Case {
        std::vector<zk_int32> flags;
        zk_uint8 stateByte;
        zk_int32 kind;
        bool stateBit;
        zk_int32 word;
        zk_int32 expected;
    };
    // Flag 0 gives class 1, or 2 for kind 4, and a state byte of 1 or 2 turns it into 0. Flag 2
    // wins over flags 0 and 1 with class 3. Under the state bit, flag 3 gives 3, flag 4 gives 4
    // and neither gives 5. With an action word, flag 5 gives 6, unless flag 7 is set too, which
    // gives 7 as no flag does.
    const Case cases[] = {
        {{0}, 1, 0, false, 0, 0},       {{0}, 0, 0, false, 0, 1},    {{0}, 0, 4, false, 0, 2},
        {{0, 1, 2}, 0, 0, false, 0, 3}, {{3}, 0, 0, true, 0, 3},     {{4}, 0, 0, true, 0, 4},
        {{}, 0, 0, true, 0, 5},         {{}, 0, 0, false, 0, 0},     {{}, 0, 0, false, 9, 7},
        {{5}, 0, 0, false, 9, 6},       {{5, 7}, 0, 0, false, 9, 7}, {{0}, 2, 0, false, 0, 0},
    };
    for (const Case& c : cases) {
        ChrMapObjCollideState state;
        for (zk_int32 f : c.flags) state.actionFlags[f] = true;
        state.stateByte = c.stateByte;
        state.kind = c.kind;
        state.stateBit = c.stateBit;
        state.actionWord = c.word;
        // c is a reference into the array, so subtracting its start prints the index of the
        // failing case. A loop by value would break this.
        EXPECT_EQ(MapObjReactionRows::CharacterCollideClass(state), c.expected) << &c - cases;
    }
}

// What a character reports to map objects: the size class of its common row, its action
// control's velocity and that velocity's length, the status record's kind and its collide action
// state; a character without those records reports size 0 (taken as 1), no motion and kind 0.
TEST_F(MapObjCollideReactionTest, ACharacterReportsItsSizeClassSpeedKindAndCollideAction) {
    struct Case {
        const char* name;
        zk_int32 size;
        Vector4 velocity;
        zk_int32 kind;
        bool rolling;
        bool withRecords;
        zk_float32 speed;
        zk_int32 collideClass;
    };
    // The speeds are lengths: (3, 0, 4) gives 5 and (0, -2, 0) gives 2, so a downward motion still
    // has a positive speed. The last case repeats the second's size and motion without records and
    // expects none of it back.
    const Case cases[] = {
        {"still, size 1", 1, {0.0f, 0.0f, 0.0f, 0.0f}, 0, false, true, 0.0f, 0},
        {"moving, size 5", 5, {3.0f, 0.0f, 4.0f, 0.0f}, 0, false, true, 5.0f, 0},
        {"kind 4, rolling", 7, {0.0f, -2.0f, 0.0f, 0.0f}, 4, true, true, 2.0f, 3},
        {"no records", 5, {3.0f, 0.0f, 4.0f, 0.0f}, 4, false, false, 0.0f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChrMapObjCollideState given;
        given.sizeValue = c.size;
        given.velocity = c.velocity;
        given.kind = c.kind;
        // Flag 2 alone leads to collide class 3, also for a character of kind 4.
        given.actionFlags[2] = c.rolling;
        const CollideCharacter* character = AddCharacter(given, c.withRecords);
        const ChrMapObjCollideState state = GetMapCharacterServices().GetMapObjCollideState(character);
        // GetSizeClass hands back the raw 0 of a character without a common row. Turning 0 into 1
        // is left to SizeClassOf.
        EXPECT_EQ(character->GetSizeClass(), c.withRecords ? c.size : 0);
        EXPECT_EQ(state.sizeValue, character->GetSizeClass());
        EXPECT_FLOAT_EQ(state.speed, c.speed);
        EXPECT_FLOAT_EQ(state.velocity.x, c.withRecords ? c.velocity.x : 0.0f);
        EXPECT_FLOAT_EQ(state.velocity.y, c.withRecords ? c.velocity.y : 0.0f);
        EXPECT_EQ(state.kind, c.withRecords ? c.kind : 0);
        EXPECT_EQ(MapObjReactionRows::CharacterCollideClass(state), c.collideClass);
    }
}

TEST_F(MapObjCollideReactionTest, RidersAreCountedByFieldAndACountStaysInItsField) {
    ObjectFixture object;
    MapObjChrCollideReactionCtrl riders(&object.common);
    ChrMapObjCollideState kind4;
    kind4.kind = 4;
    CharacterCtrl* a = AddCharacter({});
    CharacterCtrl* b = AddCharacter(kind4);
    // Entering twice counts the same character twice: the fields hold numbers, not identities, so
    // each enter needs its own leave. Two for a and one for b make a total of 3.
    riders.OnCharacterEnter(a);
    riders.OnCharacterEnter(a);
    riders.OnCharacterEnter(b);
    zk_int32 counts[5] = {};
    EXPECT_EQ(riders.GetRiderCounts(counts), 3);
    EXPECT_EQ(counts[MapObjChrCollideReactionCtrl::kOthers], 2);
    EXPECT_EQ(counts[MapObjChrCollideReactionCtrl::kKind4], 1);
    // One leave takes a's field from 2 to 1. The first leave of b brings its field to 0 and the
    // second finds nothing to take away, so it must not borrow from the neighbouring field.
    riders.OnCharacterLeave(a);
    riders.OnCharacterLeave(b);
    riders.OnCharacterLeave(b);
    EXPECT_EQ(riders.GetRiderCounts(counts), 1) << "a leave with no one counted leaves 0";
    EXPECT_EQ(counts[MapObjChrCollideReactionCtrl::kKind4], 0);
    // The field stands at 1 here, so thirty enters fill it to 31 and the last ten change nothing.
    // The kind 4 field staying at 0 shows that nothing spilled over.
    for (int i = 0; i < 40; ++i) riders.OnCharacterEnter(a);
    EXPECT_EQ(riders.GetRiderCounts(counts), 31) << "a full field does not carry into the next";
    EXPECT_EQ(counts[MapObjChrCollideReactionCtrl::kKind4], 0);
    // A null character is not counted, and the total can be asked for without an array for the
    // single fields.
    riders.OnCharacterEnter(nullptr);
    EXPECT_EQ(riders.GetRiderCounts(nullptr), 31);
}

TEST_F(MapObjCollideReactionTest, ATouchMovesToLastFrameAtTheNextFrame) {
    ObjectFixture object;
    MapObjChrCollideReactionCtrl riders(&object.common);
    CharacterCtrl* a = AddCharacter({});
    const Vector4 zero{0.0f, 0.0f, 0.0f, 0.0f};
    // A collision marks the touch but counts no rider, so the word equals the flag alone. The
    // velocities are zero: contact is enough, motion is not needed.
    riders.OnCharacterCollide(a, {0.0f, 0.0f, 0.0f, 1.0f}, {1.0f, 0.0f, 0.0f, 0.0f}, zero, zero);
    EXPECT_EQ(riders.GetRiderWord(), MapObjChrCollideReactionCtrl::kTouchedThisFrame);
    // BeginFrame moves the mark from this frame to the last and drops the one that was there, so
    // without a new collision a touch is gone after two calls.
    riders.BeginFrame();
    EXPECT_EQ(riders.GetRiderWord(), MapObjChrCollideReactionCtrl::kTouchedLastFrame);
    riders.BeginFrame();
    EXPECT_EQ(riders.GetRiderWord(), 0u);
}

TEST_F(MapObjCollideReactionTest, ACharacterImpactWeighsBothVelocitiesAlongTheNormalButNotOnKind37) {
    ObjectFixture object;
    MapObjChrCollideReactionCtrl riders(&object.common);
    // 2 x (0, 0, 1) - 4 x (0, 0, 2) along z: |2 - 8| = 6.
    EXPECT_FLOAT_EQ(riders.ComputeImpact(4, {0, 0, 1, 0}, {0.0f, 0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 2.0f, 0.0f}), 6.0f);
    // ComputeImpact takes the size as it comes and does not pass it through SizeClassOf. Size 9
    // finds no factor and the character's part falls away, leaving 2 x 1 = 2; counted as size 1 it
    // would give |2 - 2| = 0.
    EXPECT_FLOAT_EQ(riders.ComputeImpact(9, {0, 0, 1, 0}, {0.0f, 0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 2.0f, 0.0f}), 2.0f)
        << "a size outside 1 to 7 has no speed factor";
    ObjectFixture kind37(37);
    MapObjChrCollideReactionCtrl ignored(&kind37.common);
    // The same input that gave 6 on the ordinary object gives 0 on kind 37.
    EXPECT_EQ(ignored.ComputeImpact(4, {0, 0, 1, 0}, {0.0f, 0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 2.0f, 0.0f}), 0.0f);
}

// An object entity with physics, a move control and its collide-notify component over the
// reactions, so other objects find its record.
class MovingObject : public ObjectFixture {
public:
    // The base is built first, so common exists when both reactions take its address. The
    // components come from the heap and are handed to the entity; this class does not delete them
    // itself.
    explicit MovingObject(zk_uint8 kind = 0) : ObjectFixture(kind), chr(&common), other(&common) {
        physics = new (ZKKR::GetDefaultHeap()) MapObjPhysicsComponent();
        notify = new (ZKKR::GetDefaultHeap()) MapObjCollideNotifyComponent(&chr, &other);
        entity.AddComponent(physics);
        entity.AddComponent(notify);
        // This only connects the move control. Tests that look at pushes call Initialize on it
        // themselves, since they differ in the touch control they pass.
        common.moveCtrl = &move;
    }
    MapObjMoveCtrl move;
    MapObjChrCollideReactionCtrl chr;
    MapObjEntityCollideReactionCtrl other;
    MapObjPhysicsComponent* physics = nullptr;
    MapObjCollideNotifyComponent* notify = nullptr;
};

TEST_F(MapObjCollideReactionTest, PushesOfOneEntityInAFrameKeepTheLastAndUnnamedOnesAddUp) {
    MovingObject object;
    ASSERT_TRUE(object.move.Initialize(&object.entity, &object.common.status, MapParamRow(), nullptr, true));
    // A control that is already set up refuses a second Initialize.
    EXPECT_FALSE(object.move.Initialize(&object.entity, &object.common.status, MapParamRow(), nullptr, true));
    MapEntity pusher(ZKKR::GetDefaultHeap(), MapEntity::kKindObject);
    // Pushes are kept per entity, since one pair may report several contacts in a frame and would
    // otherwise push several times as hard. Pushes without an entity share one entry and add up: 1
    // + 2 = 3 along z.
    object.move.AddPush(&pusher, {1.0f, 0.0f, 0.0f, 0.0f});
    object.move.AddPush(&pusher, {0.0f, 2.0f, 0.0f, 0.0f});
    object.move.AddPush(nullptr, {0.0f, 0.0f, 1.0f, 0.0f});
    object.move.AddPush(nullptr, {0.0f, 0.0f, 2.0f, 0.0f});
    ASSERT_EQ(object.move.GetPendingPushes().size(), 2u);
    EXPECT_EQ(object.move.GetPendingPushes()[0].vector.x, 0.0f);
    EXPECT_EQ(object.move.GetPendingPushes()[0].vector.y, 2.0f) << "the second push replaced the first";
    EXPECT_EQ(object.move.GetPendingPushes()[1].vector.z, 3.0f);
    // Apply uses up the pending list, so each push acts in one frame.
    object.move.Apply();
    EXPECT_TRUE(object.move.GetPendingPushes().empty());

    object.common.status.motionState = MapObjStatus::kMotionBroken;
    object.move.AddPush(&pusher, {1.0f, 0.0f, 0.0f, 0.0f});
    EXPECT_TRUE(object.move.GetPendingPushes().empty()) << "a broken object takes no pushes";
}

TEST_F(MapObjCollideReactionTest, ANonZeroPushTouchesTheObject) {
    MovingObject object;
    std::vector<zk_uint8> typeRow(36, 0);
    MapObjTouchCtrl touch;
    // The touch control is set up first because the move control receives its address, and it is
    // through this that Apply marks the object as touched.
    ASSERT_TRUE(touch.Setup(&object.entity, &object.common.status, {typeRow.data(), typeRow.size()}, true));
    ASSERT_TRUE(object.move.Initialize(&object.entity, &object.common.status, {typeRow.data(), typeRow.size()}, &touch, true));
    // Apply judges the sum, not the single pushes: 1 and -1 add up to zero, so the object stays
    // untouched although two pushes came in.
    object.move.AddPush(nullptr, {1.0f, 0.0f, 0.0f, 0.0f});
    object.move.AddPush(nullptr, {-1.0f, 0.0f, 0.0f, 0.0f});
    object.move.Apply();
    EXPECT_FALSE(touch.IsTouched()) << "pushes that cancel out do nothing";
    object.move.AddPush(nullptr, {0.0f, 0.5f, 0.0f, 0.0f});
    object.move.Apply();
    EXPECT_TRUE(touch.IsTouched());
}

TEST_F(MapObjCollideReactionTest, AMoveControlNeedsAnEntityWithPhysics) {
    // This object has an entity but no physics component, so the two calls below fail for
    // different reasons: the first has no entity, the second an entity with nothing to push.
    ObjectFixture bare;
    MapObjMoveCtrl move;
    EXPECT_FALSE(move.Initialize(nullptr, &bare.common.status, MapParamRow(), nullptr, true));
    EXPECT_FALSE(move.Initialize(&bare.entity, &bare.common.status, MapParamRow(), nullptr, true));
    // A failed Initialize leaves the control as it was, neither marked as initialised nor holding
    // a physics component.
    EXPECT_EQ(move.GetFlags() & MapObjMoveCtrl::kInitialised, 0u);
    EXPECT_EQ(move.GetPhysics(), nullptr);
    MovingObject object;
    EXPECT_TRUE(object.move.Initialize(&object.entity, &object.common.status, MapParamRow(), nullptr, false));
    // With false as the last argument, the initialised flag is the only one set.
    EXPECT_EQ(object.move.GetFlags(), MapObjMoveCtrl::kInitialised);
    EXPECT_EQ(object.move.GetPhysics(), object.physics);
}

TEST_F(MapObjCollideReactionTest, AResterPushedByACharacterGetsItsSpeedAlongTheNormal) {
    MovingObject object;
    ASSERT_TRUE(object.move.Initialize(&object.entity, &object.common.status, MapParamRow(), nullptr, true));
    ChrMapObjCollideState state;
    state.sizeValue = 3;
    // The velocity is at a right angle to the normal on purpose. A push made from the part along
    // the normal would be 0; the full speed is used, and the normal gives only the direction.
    state.velocity = {0.0f, 0.0f, 2.0f, 0.0f};  // speed 2, across the normal
    CharacterCtrl* character = AddCharacter(state);
    const Vector4 zero{0.0f, 0.0f, 0.0f, 0.0f};
    const Vector4 point{1.0f, 2.0f, 3.0f, 1.0f};
    // The length of 2 checks that the normal is brought to unit length first. Used as it is, it
    // would give 12 in place of 6.
    const Vector4 normal{2.0f, 0.0f, 0.0f, 0.0f};
    // Both velocity pointers are null, so the push can come only from the speed the character
    // itself reports. The collision is sent twice, and the single pending push shows that the
    // second replaced the first.
    object.notify->OnCollide(&object.entity, character, &point, &normal, nullptr, nullptr, 0);
    object.notify->OnCollide(&object.entity, character, &point, &normal, nullptr, nullptr, 0);
    ASSERT_EQ(object.move.GetPendingPushes().size(), 1u);
    EXPECT_FLOAT_EQ(object.move.GetPendingPushes()[0].vector.x, 6.0f) << "speed 2 x size factor 3";
    EXPECT_EQ(object.chr.GetRiderWord(), MapObjChrCollideReactionCtrl::kTouchedThisFrame);
}

TEST_F(MapObjCollideReactionTest, BothCooldownsStartAtThreeAndFallWithTheFrameTime) {
    ObjectFixture object;
    MapObjEntityCollideReactionCtrl other(&object.common);
    EXPECT_EQ(other.GetImpactCooldown(), 3.0f);
    EXPECT_EQ(other.GetSplashCooldown(), 3.0f);
    // One Tick lowers both timers by the same time. They start above zero, so a new object makes
    // no effects in its first three seconds.
    other.Tick(0.5f);
    EXPECT_EQ(other.GetImpactCooldown(), 2.5f);
    EXPECT_EQ(other.GetSplashCooldown(), 2.5f);
}

TEST_F(MapObjCollideReactionTest, ASplashNeedsAMaterialAnImpactOfThreeAndThenWaitsFiveSeconds) {
    ObjectFixture object;
    MapObjEntityCollideReactionCtrl other(&object.common);
    MapEntity water(ZKKR::GetDefaultHeap(), MapEntity::kKindCollision);
    // Only the water has a hit type here, and the splash depends on it.
    effects.hitTypes.push_back({&water, 40});
    const Vector4 point{0.0f, 0.0f, 0.0f, 1.0f};
    const Vector4 up{0.0f, 1.0f, 0.0f, 0.0f};
    const Vector4 zero{0.0f, 0.0f, 0.0f, 0.0f};
    // Own weight 2: a fall of 1.5 gives impact 3, of 1.4 less.
    const Vector4 fall{0.0f, -1.5f, 0.0f, 0.0f};
    const Vector4 slow{0.0f, -1.4f, 0.0f, 0.0f};
    other.OnEntityCollide(&water, point, up, fall, zero, 1);
    EXPECT_TRUE(effects.created.empty()) << "the first cooldown of 3 s has not run out";
    // The whole initial wait passes in one step. The two refused collisions that follow do not
    // start it again, or the third could not make its splash.
    other.Tick(3.0f);
    other.OnEntityCollide(&water, point, up, fall, zero, 0);
    EXPECT_TRUE(effects.created.empty()) << "no material";
    other.OnEntityCollide(&water, point, up, slow, zero, 1);
    EXPECT_TRUE(effects.created.empty()) << "impact below 3";
    // An impact of exactly 3 is enough. It stays below the 5 that an impact effect needs, so no id
    // of 1001 for material 1 joins the list.
    other.OnEntityCollide(&water, point, up, fall, zero, 1);
    EXPECT_EQ(effects.created, std::vector<zk_int32>{331}) << "nothing below names an effect";
    EXPECT_EQ(other.GetSplashCooldown(), 5.0f);
    // 4.9 of the 5 seconds leave a rest, so the next splash is refused although everything else
    // fits. The further 0.1 lets the following one through.
    other.Tick(4.9f);
    effects.probed = 77;
    other.OnEntityCollide(&water, point, up, fall, zero, 1);
    EXPECT_EQ(effects.created.size(), 1u);
    other.Tick(0.1f);
    other.OnEntityCollide(&water, point, up, fall, zero, 1);
    EXPECT_EQ(effects.created, (std::vector<zk_int32>{331, 77}));
}

TEST_F(MapObjCollideReactionTest, AnImpactEffectNeedsFiveAgainstACollisionPartAndPushesFollowTheImpact) {
    MovingObject object;
    ASSERT_TRUE(object.move.Initialize(&object.entity, &object.common.status, MapParamRow(), nullptr, true));
    MapEntity floor(ZKKR::GetDefaultHeap(), MapEntity::kKindCollision);
    const Vector4 point{0.0f, 0.0f, 0.0f, 1.0f};
    const Vector4 up{0.0f, 1.0f, 0.0f, 0.0f};
    const Vector4 zero{0.0f, 0.0f, 0.0f, 0.0f};
    // Clears the initial wait, so that the impact alone decides in the two collisions below.
    object.other.Tick(3.0f);
    object.other.OnEntityCollide(&floor, point, up, {0.0f, -2.4f, 0.0f, 0.0f}, zero, 6);
    EXPECT_TRUE(effects.created.empty()) << "impact 4.8";
    // Own weight 2 x 2.5 gives exactly 5, which is enough, where 2 x 2.4 = 4.8 was not. The floor
    // has no hit type, so no splash mixes into the list.
    object.other.OnEntityCollide(&floor, point, up, {0.0f, -2.5f, 0.0f, 0.0f}, zero, 6);
    EXPECT_EQ(effects.created, std::vector<zk_int32>{1006});
    EXPECT_EQ(object.other.GetImpactCooldown(), 5.0f);
    // Pushes from entities need common.touchCtrl, which is null here. Pushes from characters do
    // not: the resting object above is pushed without one.
    EXPECT_TRUE(object.move.GetPendingPushes().empty()) << "no touch control: no push";
}

TEST_F(MapObjCollideReactionTest, Kind37TakesObjectImpactsOnlyFromKind38) {
    MovingObject target(37);
    MovingObject kind38(38);
    MovingObject plain(0);
    MapObjTouchCtrl touch;
    // It is enough that a touch control is present; it is not set up, and the move control below
    // gets none.
    target.common.touchCtrl = &touch;
    ASSERT_TRUE(target.move.Initialize(&target.entity, &target.common.status, MapParamRow(), nullptr, true));
    const Vector4 point{0.0f, 0.0f, 0.0f, 1.0f};
    const Vector4 up{0.0f, 1.0f, 0.0f, 0.0f};
    const Vector4 zero{0.0f, 0.0f, 0.0f, 0.0f};
    const Vector4 down{0.0f, -1.0f, 0.0f, 0.0f};
    // The plain object weighs 2 as well and would give the same impact as the one of kind 38. Its
    // kind alone is what keeps the push away.
    target.other.OnEntityCollide(&plain.entity, point, up, zero, down, 0);
    EXPECT_TRUE(target.move.GetPendingPushes().empty());
    // The other object's weight comes from its reaction record, found through its collide-notify
    // component. That is why the partners here are MovingObjects and not bare entities.
    target.other.OnEntityCollide(&kind38.entity, point, up, zero, down, 0);
    ASSERT_EQ(target.move.GetPendingPushes().size(), 1u);
    // The other moves down at 1 with weight 2 and the target rests: 2 x 0 - 2 x (-1) = 2 along the
    // upward normal.
    EXPECT_FLOAT_EQ(target.move.GetPendingPushes()[0].vector.y, 2.0f) << "the other's weight 2 x speed 1";
    EXPECT_EQ(target.move.GetPendingPushes()[0].entity, &kind38.entity);
}

TEST_F(MapObjCollideReactionTest, ARiderBelowTheSizeLimitIsCountedALargerOneBreaksTheObjectDownwards) {
    // The rider limit is 3 and the threshold negative, so the break below can come only from the
    // rider's size.
    InstallType({2, 5, 3, -1.0f});
    ObjectFixture object;
    BreakLog breaks;
    object.common.breakCtrl = &breaks;
    MapObjChrCollideReactionCtrl riders(&object.common);
    ChrMapObjCollideState small;
    small.sizeValue = 2;
    ChrMapObjCollideState large;
    large.sizeValue = 4;
    riders.OnCharacterEnter(AddCharacter(small));
    // The small rider is reported to the control as one of the others and breaks nothing.
    ASSERT_EQ(breaks.supports.size(), 1u);
    EXPECT_EQ(breaks.supports[0], (std::vector<zk_int32>{0, 0, 0, 1}));
    EXPECT_TRUE(breaks.breaks.empty());
    riders.OnCharacterEnter(AddCharacter(large));
    EXPECT_EQ(breaks.supports.size(), 1u) << "size 4 on a limit of 3 is not counted towards the control";
    ASSERT_EQ(breaks.breaks.size(), 1u);
    const MapObjBreakAttack& attack = breaks.breaks[0];
    // No damage row stands behind this break, hence the id -1. The position is not a contact point
    // but the fixed vector (0, -1, 0).
    EXPECT_EQ(attack.damageParamId, -1);
    EXPECT_EQ(attack.hasPosition, 1);
    EXPECT_EQ(attack.forced + attack.markFlag + attack.noGraphEvent, 0);
    EXPECT_EQ(attack.position.x, 0.0f);
    EXPECT_EQ(attack.position.y, -1.0f);
    EXPECT_EQ(attack.position.z, 0.0f);
}

TEST_F(MapObjCollideReactionTest, AnImpactAboveTheThresholdBreaksAndEveryCollisionReportsItsImpact) {
    InstallType({2, 5, 3, 4.0f});
    ObjectFixture object;
    BreakLog breaks;
    object.common.breakCtrl = &breaks;
    MapObjChrCollideReactionCtrl chr(&object.common);
    MapObjEntityCollideReactionCtrl other(&object.common);
    CharacterCtrl* character = AddCharacter({});
    const Vector4 point{1.0f, 2.0f, 3.0f, 1.0f};
    const Vector4 up{0.0f, 1.0f, 0.0f, 0.0f};
    const Vector4 zero{0.0f, 0.0f, 0.0f, 0.0f};
    // Own weight 2: 2 x 2 = 4 is not above the threshold, 2 x 2.5 is.
    chr.OnCharacterCollide(character, point, up, zero, {0.0f, 2.0f, 0.0f, 0.0f});
    EXPECT_TRUE(breaks.breaks.empty());
    // OnCharacterCollide takes the character's velocity before the object's, while OnEntityCollide
    // takes the object's own first. Swapped here, 2.5 would meet the character's speed factor 1 in
    // place of the weight 2, and 2.5 would not pass the threshold of 4.
    chr.OnCharacterCollide(character, point, up, zero, {0.0f, 2.5f, 0.0f, 0.0f});
    ASSERT_EQ(breaks.breaks.size(), 1u);
    EXPECT_EQ(breaks.breaks[0].position.x, 1.0f);
    EXPECT_EQ(breaks.breaks[0].position.z, 3.0f);
    MapEntity floor(ZKKR::GetDefaultHeap(), MapEntity::kKindCollision);
    // 2 x 3 = 6 passes the threshold too, so entities break an object by the same rule as
    // characters.
    other.OnEntityCollide(&floor, point, up, {0.0f, -3.0f, 0.0f, 0.0f}, zero, 0);
    EXPECT_EQ(breaks.breaks.size(), 2u);
    MapEntity piece(ZKKR::GetDefaultHeap(), MapEntity::kKindMapPiece);
    other.OnEntityCollide(&piece, point, up, {0.0f, -3.0f, 0.0f, 0.0f}, zero, 0);
    // The 4 is in the list although it broke nothing: the impact is reported before or apart from
    // the threshold test. The equally hard hit on the map piece is missing altogether.
    EXPECT_EQ(breaks.impacts, (std::vector<zk_float32>{4.0f, 5.0f, 6.0f})) << "map pieces are not reacted to";

    InstallType({2, 5, 3, -1.0f});
    // The impact is 2 x 9 = 18 here, so only the sign of the threshold can hold the break back.
    chr.OnCharacterCollide(character, point, up, zero, {0.0f, 9.0f, 0.0f, 0.0f});
    EXPECT_EQ(breaks.breaks.size(), 2u) << "a negative threshold never breaks";
}

TEST_F(MapObjCollideReactionTest, AStillCharacterBreaksWhatItsCollideClassMayBreak) {
    // With a negative threshold, and zero velocities in both collisions, the impact rule cannot
    // break the object. The break action row is then the one way left.
    InstallType({2, 5, 3, -1.0f});
    // Sturdiness 5 and size 2 give row 6, which a character of collide class 3 breaks.
    std::vector<zk_uint8> row(9, 0);
    // The byte index in the row is the collide class: 1 at index 3 lets class 3 break the object
    // and no other.
    row[3] = 1;
    Install(R::kMapObjectBreakActionParam, {Row(6, row, 9)});
    ObjectFixture object;
    BreakLog breaks;
    object.common.breakCtrl = &breaks;
    MapObjChrCollideReactionCtrl chr(&object.common);
    ChrMapObjCollideState walking;
    walking.sizeValue = 2;
    ChrMapObjCollideState rolling = walking;
    // Flag 2 lifts the character to class 3. The walking one has no flags and so class 0, whose
    // byte is 0.
    rolling.actionFlags[2] = true;
    const Vector4 point{0.0f, 0.0f, 0.0f, 1.0f};
    const Vector4 up{0.0f, 1.0f, 0.0f, 0.0f};
    const Vector4 zero{0.0f, 0.0f, 0.0f, 0.0f};
    chr.OnCharacterCollide(AddCharacter(walking), point, up, zero, zero);
    EXPECT_TRUE(breaks.breaks.empty());
    chr.OnCharacterCollide(AddCharacter(rolling), point, up, zero, zero);
    EXPECT_EQ(breaks.breaks.size(), 1u);
}

TEST_F(MapObjCollideReactionTest, CollisionsReachTheCharacterOrTheEntityReactionWithTheVelocitiesInOrder) {
    MovingObject object;
    BreakLog breaks;
    object.common.breakCtrl = &breaks;
    CharacterCtrl* character = AddCharacter({});
    MapEntity floor(ZKKR::GetDefaultHeap(), MapEntity::kKindCollision);
    const Vector4 point{0.0f, 0.0f, 0.0f, 1.0f};
    const Vector4 up{0.0f, 1.0f, 0.0f, 0.0f};
    const Vector4 own{0.0f, 1.0f, 0.0f, 0.0f};
    const Vector4 other{0.0f, 3.0f, 0.0f, 0.0f};
    // A character: weight 2 x own 1 - speed factor 1 (size 1) x other 3 = -1.
    object.notify->OnCollide(&object.entity, character, &point, &up, &own, &other, 0);
    // A collision part carries no weight: 2 x own 1.
    object.notify->OnCollide(&object.entity, &floor, &point, &up, &own, &other, 0);
    // A collision without another entity is dropped, so it adds no entry. The one after it has an
    // entity but no vectors; these count as zero, and an impact of 0 is still reported.
    object.notify->OnCollide(&object.entity, nullptr, &point, &up, &own, &other, 0);
    object.notify->OnCollide(&object.entity, &floor, nullptr, nullptr, nullptr, nullptr, 0);
    EXPECT_EQ(breaks.impacts, (std::vector<zk_float32>{1.0f, 2.0f, 0.0f}));
    // The record is found through the collide-notify component on the entity. The floor has none,
    // so the search ends in null.
    EXPECT_EQ(FindMapObjReactionCommon(&object.entity), &object.common);
    EXPECT_EQ(FindMapObjReactionCommon(&floor), nullptr);
}

// ---- Hits

// Keeps each Damage call with the event scale it saw, and answers the scripted lethality.
class DamageLog : public BreakLog {
public:
    // scaleSeen keeps the event scale as it was during the call. The reaction changes eventScale
    // once Damage has returned, so reading the control later would show the new value.
    struct Call {
        GameEntityHandle attacker;
        MapObjBreakDamage damage;
        MapObjBreakAttack attack;
        zk_float32 scaleSeen;
    };
    bool Damage(const GameEntityHandle& attacker, const MapObjBreakDamage& damage,
                const MapObjBreakAttack& attack) override {
        calls.push_back({attacker, damage, attack, eventScale});
        // The answer decides how the reaction goes on: true ends in a break, false in the shake
        // and sound of an intact hit.
        return lethal;
    }
    bool lethal = false;
    std::vector<Call> calls;
};

// Records what the damage reaction does outside the object.
class DamageSourceLog : public MapObjDamageSource {
public:
    // Describe is not among the overrides, so the row test can call it on this log and reach the
    // inherited reading of the damage tables.
    void RegisterBulletHit(const HitDamageInfo&, MapEntity*) override { ++bulletHits; }
    void PlayHitSound(const HitDamageInfo&, const MapObjDamageHit&, zk_int32 secondValue) override {
        sounds.push_back(secondValue);
    }
    void PostHitLog(const GameEntityHandle&, MapEntity*, zk_int32 damageParamId, const MapObjBreakDamage&) override {
        logged.push_back(damageParamId);
    }
    void StartRumble(MapEntity*, zk_float32 duration, zk_float32 amplitude) override {
        rumbles.push_back({duration, amplitude});
    }
    void StopRumble(MapEntity*) override { ++stops; }
    zk_int32 bulletHits = 0;
    std::vector<zk_int32> sounds;
    std::vector<zk_int32> logged;
    std::vector<std::pair<zk_float32, zk_float32>> rumbles;
    zk_int32 stops = 0;
};

class MapObjDamageReactionTest : public MapObjCollideReactionTest {
protected:
    void SetUp() override {
        // The base comes first because Install needs the running game's map manager. The type row
        // installed below then replaces the base's default one.
        MapObjCollideReactionTest::SetUp();
        SetMapObjDamageSource(&log);
        // Type row 100: weight class 2, hit rumble 0.25 at +28 and 2.0 at +32.
        std::vector<zk_uint8> type(36, 0);
        type[1] = 2;
        PutFloat(type, 8, -1.0f);
        PutFloat(type, 28, 0.25f);
        PutFloat(type, 32, 2.0f);
        Install(R::kMapObjectInstanceTypeParam, {Row(100, type, 36)});
        // Momentum row 7: weight class 2 has momentum factor 3 and break factor 5.
        std::vector<zk_uint8> momentum(64, 0);
        // Byte 8 is the third float of the first block, at index 2 like the weight class. The
        // break factor is the same float of the block that starts at byte 32.
        PutFloat(momentum, 8, 3.0f);
        PutFloat(momentum, 32 + 8, 5.0f);
        Install(R::kMapObjectDamageMomentumScaleParam, {Row(7, momentum, 64)});
    }
    void TearDown() override {
        // Unregistered before the base ends the game, since log is a member of this fixture and
        // the registered pointer must not outlive it.
        SetMapObjDamageSource(nullptr);
        MapObjCollideReactionTest::TearDown();
    }
    // A physical hit that reaches map objects with 7 points of damage at level 3.
    static MapObjDamageHit Hit(zk_int32 type = 26) {
        MapObjDamageHit hit;
        hit.damageParamId = 1234;
        hit.damageType = type;
        hit.affectsObjects = 1;
        hit.damageLevel = 3;
        // Equal to the damage level, which is still handled; 4 against 3 would be refused. Tests
        // that change neither therefore get a hit that goes through.
        hit.resistanceLevel = 3;
        hit.momentumId = 7;
        hit.hitFactor = 2.0f;
        hit.damage.amount = 7;
        return hit;
    }
    static HitDamageInfo Info() {
        HitDamageInfo info;
        // The w of 0 is deliberate: the attack has to arrive with w = 1, so the reaction must set
        // it itself.
        info.contact.position = {1.0f, 2.0f, 3.0f, 0.0f};
        return info;
    }
    DamageSourceLog log;
};

TEST_F(MapObjDamageReactionTest, APhysicalHitTakesOneOfThreeWaysToTheBreakControl) {
    struct Case {
        const char* name;
        zk_int32 type;
        zk_uint8 breakSwitch;
        zk_int32 resistance;
        zk_uint8 onlyForced;
        zk_uint8 breakFlag;
        zk_int32 kind;
        zk_uint32 amountToControl;
        zk_int32 resultAmount;
    };
    const Case cases[] = {
        {"break switch 0: the graph hears of it", 26, 0, 3, 0, 0, MapObjDamageResult::kHandled, 0, 0},
        {"resistance at the damage level", 26, 1, 3, 0, 0, MapObjDamageResult::kHandled, 7, 7},
        {"a bullet's physical hit", 27, 1, 2, 0, 0, MapObjDamageResult::kHandled, 7, 7},
        {"resistance above the damage level", 26, 1, 4, 0, 0, MapObjDamageResult::kRefused, 0, 0},
        {"only forced breaks, a forcing row", 26, 1, 4, 1, 1, MapObjDamageResult::kHandled, 7, 7},
        {"only forced breaks, a row that does not force", 26, 1, 4, 1, 0, MapObjDamageResult::kRefused, 0, 0},
        {"a forcing row on an ordinary object", 26, 1, 4, 0, 1, MapObjDamageResult::kRefused, 0, 0},
    };
    for (const Case& c : cases) {
        // Everything is made anew for each case, so neither a result nor a logged call can carry
        // over from the one before.
        ObjectFixture object;
        // Bit 0x10 of byte 28 marks an object that only forced breaks may break. Against
        // resistance 4 it takes the bit and a forcing row together; each alone is refused.
        object.instanceRow[28] = c.onlyForced ? 0x10 : 0;
        DamageLog control;
        object.common.breakCtrl = &control;
        MapObjDmgCollideReactionCtrl reaction(&object.common);
        MapObjDamageHit hit = Hit(c.type);
        hit.breakSwitch = c.breakSwitch;
        hit.resistanceLevel = c.resistance;
        hit.breakFlag = c.breakFlag;
        reaction.OnDamage(Info(), hit);
        EXPECT_EQ(reaction.GetResult().kind, c.kind) << c.name;
        EXPECT_EQ(reaction.GetResult().amount, c.resultAmount) << c.name;
        // The control is called once in every case, also for a refused hit, which arrives with an
        // amount of 0. The amount tells the ways apart, not whether the call happens.
        ASSERT_EQ(control.calls.size(), 1u) << c.name;
        const DamageLog::Call& call = control.calls[0];
        EXPECT_EQ(call.damage.amount, c.amountToControl) << c.name;
        EXPECT_EQ(call.attack.damageParamId, 1234) << c.name;
        EXPECT_EQ(call.attack.forced, c.breakFlag) << c.name;
        EXPECT_EQ(call.attack.hasPosition, 1) << c.name;
        EXPECT_EQ(call.attack.position.z, 3.0f) << c.name;
        EXPECT_EQ(call.attack.position.w, 1.0f) << c.name;
    }
}

TEST_F(MapObjDamageReactionTest, HitsThatDoNotReachObjectsDoNothingAndAClosedTreasureRefusesPhysicalHits) {
    ObjectFixture object;
    DamageLog control;
    object.common.breakCtrl = &control;
    MapObjDmgCollideReactionCtrl reaction(&object.common);
    MapObjDamageHit hit = Hit();
    // Two separate reasons stop a hit before anything else happens. The hit is built again in
    // between, so the second refusal cannot come from the first flag.
    hit.affectsObjects = 0;
    reaction.OnDamage(Info(), hit);
    hit = Hit();
    hit.bulletRefuses = 1;
    reaction.OnDamage(Info(), hit);
    EXPECT_EQ(reaction.GetResult().kind, MapObjDamageResult::kNothing);
    EXPECT_TRUE(control.calls.empty());

    // For these kinds a closed object stops the hit before the control is called at all, unlike a
    // refusal by resistance, which still calls it with 0.
    for (zk_uint8 kind : {1, 28, 29, 36}) {
        ObjectFixture treasure(kind);
        DamageLog shut;
        treasure.common.breakCtrl = &shut;
        MapObjDmgCollideReactionCtrl guarded(&treasure.common);
        hit = Hit();
        hit.closedAgainstAttacker = 1;
        hit.asksHitSound = 1;
        guarded.OnDamage(Info(), hit);
        EXPECT_EQ(guarded.GetResult().kind, MapObjDamageResult::kRefused) << int(kind);
        EXPECT_TRUE(shut.calls.empty()) << int(kind);
    }
    // One sound of value 0 for each of the four kinds.
    EXPECT_EQ(log.sounds, (std::vector<zk_int32>(4, 0))) << "a refused hit still sounds";
    // Only treasure kinds are shielded by a closed gimmick.
    ObjectFixture crate(2);
    DamageLog open;
    crate.common.breakCtrl = &open;
    MapObjDmgCollideReactionCtrl plain(&crate.common);
    hit = Hit();
    hit.closedAgainstAttacker = 1;
    plain.OnDamage(Info(), hit);
    EXPECT_EQ(plain.GetResult().kind, MapObjDamageResult::kHandled);
    EXPECT_EQ(open.calls.size(), 1u);
}

TEST_F(MapObjDamageReactionTest, WithoutABreakControlAPhysicalHitIsLoggedAndSounds) {
    ObjectFixture object;
    MapObjDmgCollideReactionCtrl reaction(&object.common);
    MapObjDamageHit hit = Hit();
    hit.asksHitSound = 1;
    hit.reactionKind5 = 1;
    reaction.OnDamage(Info(), hit);
    EXPECT_EQ(reaction.GetResult().kind, MapObjDamageResult::kHandled);
    // The hit carried 7, but with no control to take it the result is handled with an amount of 0.
    EXPECT_EQ(reaction.GetResult().amount, 0);
    EXPECT_EQ(reaction.GetResult().reactionKind5, 1);
    EXPECT_EQ(log.logged, (std::vector<zk_int32>{1234}));
    EXPECT_EQ(log.sounds, (std::vector<zk_int32>{0}));

    // Object 102110 keeps quiet under rows with a value.
    hit.objectId = MapObjDamageSource::kSilentObjectId;
    // The first of these hits has a value and stays silent; the second has 0 and sounds. Together
    // with the sound from before that makes two.
    hit.damageValue = 1;
    reaction.OnDamage(Info(), hit);
    hit.damageValue = 0;
    reaction.OnDamage(Info(), hit);
    EXPECT_EQ(log.sounds.size(), 2u);
}

TEST_F(MapObjDamageReactionTest, OtherTypesAreTooWeakBelowTheThresholdOrIgnoredByNoObjectRows) {
    struct Case {
        zk_uint8 level, threshold, noObject;
        zk_int32 kind;
        std::size_t sounds;
    };
    // Level 2 against threshold 3 is too weak. Level 3 is not below 3 and has no effect, so the
    // limit itself already counts as strong enough. The no-object flag wins over a level that is
    // too low.
    const Case cases[] = {{2, 3, 0, MapObjDamageResult::kTooWeak, 1},
                          {3, 3, 0, MapObjDamageResult::kNothing, 0},
                          {2, 3, 1, MapObjDamageResult::kNothing, 0}};
    for (const Case& c : cases) {
        ObjectFixture object;
        DamageLog control;
        object.common.breakCtrl = &control;
        DamageSourceLog sounds;
        // Each case gets a log of its own, so the sound count starts at zero. The fixture's log is
        // put back at the end of the pass because this one is destroyed there.
        SetMapObjDamageSource(&sounds);
        MapObjDmgCollideReactionCtrl reaction(&object.common);
        MapObjDamageHit hit = Hit(5);
        hit.subDamageLevel = c.level;
        hit.thresholdByte = c.threshold;
        hit.noObjectFlag = c.noObject;
        hit.asksHitSound = 1;
        reaction.OnDamage(Info(), hit);
        EXPECT_EQ(reaction.GetResult().kind, c.kind) << int(c.level) << "/" << int(c.noObject);
        ASSERT_EQ(sounds.sounds.size(), c.sounds);
        // The value 2 sets this sound apart from the 0 that physical hits make.
        if (c.sounds != 0) EXPECT_EQ(sounds.sounds[0], 2) << "a too weak hit sounds with value 2";
        EXPECT_TRUE(control.calls.empty());
        SetMapObjDamageSource(&log);
    }
}

TEST_F(MapObjDamageReactionTest, ABreakStopsTheRumbleAndSetsTheEventScaleAfterDamageAnIntactHitShakes) {
    ObjectFixture object;
    DamageLog control;
    // A known scale before the hit, so that the value seen inside Damage and the 10 set afterwards
    // can be told apart.
    control.eventScale = 1.0f;
    control.lethal = true;
    object.common.breakCtrl = &control;
    MapObjDmgCollideReactionCtrl reaction(&object.common);
    MapObjDamageHit hit = Hit();
    hit.asksHitSound = 1;
    reaction.OnDamage(Info(), hit);
    EXPECT_EQ(reaction.GetResult().broke, 1);
    EXPECT_EQ(log.stops, 1);
    EXPECT_TRUE(log.rumbles.empty());
    ASSERT_EQ(control.calls.size(), 1u);
    EXPECT_EQ(control.calls[0].scaleSeen, 1.0f) << "Damage runs with the scale of before";
    EXPECT_FLOAT_EQ(control.eventScale, 10.0f) << "break factor 5 x hit factors 2";
    EXPECT_TRUE(log.sounds.empty()) << "a break makes no hit sound";

    // Not lethal: the model shakes with the +32 value as duration and the +28 value as amplitude,
    // but only while durability is left and the hit carried damage.
    control.lethal = false;
    // The control is scripted and lowers no durability, so the test writes the value that the
    // reaction looks at to decide on the shake.
    object.common.status.currentDurability = 4;
    reaction.OnDamage(Info(), hit);
    ASSERT_EQ(log.rumbles.size(), 1u);
    EXPECT_EQ(log.rumbles[0], std::make_pair(2.0f, 0.25f));
    EXPECT_EQ(log.sounds, (std::vector<zk_int32>{0}));
    // The two ways to get no shake are tried one at a time: no damage with durability 4, then
    // damage 7 with durability 0. The count of rumbles stays at one through both.
    hit.damage.amount = 0;
    reaction.OnDamage(Info(), hit);
    object.common.status.currentDurability = 0;
    hit.damage.amount = 7;
    reaction.OnDamage(Info(), hit);
    EXPECT_EQ(log.rumbles.size(), 1u);
    EXPECT_EQ(log.stops, 1);
}

TEST_F(MapObjDamageReactionTest, APhysicalHitPushesByTheDirectionKindWithTheMomentumOfTheWeightClass) {
    struct Case {
        const char* name;
        zk_uint8 kind;
        zk_uint32 flags;
        Vector4 displacement, normal, direction;
    };
    // The flags decide which contact vector counts: in "neither" both vectors are filled in but
    // not flagged, and the push goes along +z. That is also the answer for kinds 1 and 2 without
    // an attacker and for an unknown kind. The normal (0, 3, 0) comes out as (0, -1, 0), negated
    // and of unit length.
    const Case cases[] = {
        {"the contact's displacement", 3, PXBulletHitEvent::kHasDisplacement | PXBulletHitEvent::kHasNormal,
         {0.0f, 0.0f, -2.0f, 0.0f}, {1.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, -1.0f, 0.0f}},
        {"a zero displacement falls back to the negated normal", 3,
         PXBulletHitEvent::kHasDisplacement | PXBulletHitEvent::kHasNormal, {0.0f, 0.0f, 0.0f, 0.0f},
         {0.0f, 3.0f, 0.0f, 0.0f}, {0.0f, -1.0f, 0.0f, 0.0f}},
        {"neither", 3, 0, {1.0f, 0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f, 0.0f}},
        {"no attacker to push from", 1, 0, {}, {}, {0.0f, 0.0f, 1.0f, 0.0f}},
        {"no attacker to face", 2, 0, {}, {}, {0.0f, 0.0f, 1.0f, 0.0f}},
        {"an unknown kind", 9, PXBulletHitEvent::kHasNormal, {}, {1.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        MovingObject object;
        ASSERT_TRUE(object.move.Initialize(&object.entity, &object.common.status, MapParamRow(), nullptr, true));
        MapObjDmgCollideReactionCtrl reaction(&object.common);
        MapObjDamageHit hit = Hit();
        hit.directionKind = c.kind;
        HitDamageInfo info = Info();
        info.contact.flags = c.flags;
        info.contact.displacement = c.displacement;
        info.contact.normal = c.normal;
        reaction.OnDamage(info, hit);
        // One push is pending although the object has neither a break control nor a touch control,
        // so a hit pushes without needing either.
        ASSERT_EQ(object.move.GetPendingPushes().size(), 1u) << c.name;
        const Vector4& push = object.move.GetPendingPushes()[0].vector;
        // Momentum factor 3 of weight class 2 x hit factors 2.
        EXPECT_FLOAT_EQ(push.x, 6.0f * c.direction.x) << c.name;
        EXPECT_FLOAT_EQ(push.y, 6.0f * c.direction.y) << c.name;
        EXPECT_FLOAT_EQ(push.z, 6.0f * c.direction.z) << c.name;
    }
    // Hits of other types do not push.
    MovingObject still;
    ASSERT_TRUE(still.move.Initialize(&still.entity, &still.common.status, MapParamRow(), nullptr, true));
    MapObjDmgCollideReactionCtrl other(&still.common);
    // Type 5 is not a physical hit. The control is ready to take a push, so the empty list is due
    // to the type.
    other.OnDamage(Info(), Hit(5));
    EXPECT_TRUE(still.move.GetPendingPushes().empty());
}

TEST_F(MapObjDamageReactionTest, AHitWithoutDamageRowsDoesNothing) {
    ObjectFixture object;
    DamageLog control;
    object.common.breakCtrl = &control;
    MapObjDmgCollideReactionCtrl reaction(&object.common);
    HitDamageInfo info = Info();
    // An id of 0 names no row, and the overload that reads the rows itself gives up before it
    // touches the control. A null hit ends the same way.
    info.record.desc.damageParamId = 0;
    reaction.OnDamage(&info);
    reaction.OnDamage(nullptr);
    EXPECT_EQ(reaction.GetResult().kind, MapObjDamageResult::kNothing);
    EXPECT_TRUE(control.calls.empty());
}

TEST_F(MapObjDamageReactionTest, TheGameSourceReadsTheRowsItKnowsAndLetsNoRowReachObjectsYet) {
    AttackHitManager* hits = game->GetAttackHitManager();
    ASSERT_NE(hits, nullptr);
    ZKTest::DamageTableLoader tables;
    tables.Attach(hits);
    // The two tables are linked by the control id: row 1234 names control row 55, and the level 6
    // expected below comes from there. The two direction kinds differ, so the test can see which
    // one was taken.
    ASSERT_TRUE(tables.Deliver(DamageParamContainer::kPlayerDamageParam,
                               {ZKTest::ChrParamRow(1234, ZKTest::kDamageParamRowSize)
                                    .Set(DamageParamRow::kControlId, 55)
                                    .Set(DamageParamRow::kDefenderDirectionKind, zk_uint8{2})
                                    .Set(DamageParamRow::kAttackerDirectionKind, zk_uint8{1})
                                    .Set(DamageParamRow::kDirectionYaw, zk_int16{-90})
                                    .Set(DamageParamRow::kDirectionPitch, zk_int8{-30})}));
    ASSERT_TRUE(tables.Deliver(DamageParamContainer::kDamageCtrlParam,
                               {ZKTest::ChrParamRow(55, ZKTest::kDamageCtrlParamRowSize)
                                    .Set(DamageCtrlParamRow::kLevel, zk_uint8{6})}));
    ObjectFixture object;
    DamageLog control;
    object.common.breakCtrl = &control;
    HitDamageInfo info = Info();
    info.record.desc.damageParamId = 1234;
    info.record.desc.layer = 27;
    MapObjDamageHit hit;
    ASSERT_TRUE(log.Describe(info, object.common, &hit));
    EXPECT_EQ(hit.damageParamId, 1234);
    EXPECT_EQ(hit.damageType, 27) << "the hit's layer is its damage type";
    EXPECT_EQ(hit.directionKind, 2) << "the object is pushed as a defender";
    EXPECT_EQ(hit.yawDegrees, -90.0f);
    EXPECT_EQ(hit.pitchDegrees, -30.0f);
    EXPECT_EQ(hit.subDamageLevel, 6);
    EXPECT_EQ(hit.affectsObjects, 0);

    // The game's reaction therefore leaves the object alone; a missing control row fails.
    SetMapObjDamageSource(nullptr);
    // With no source registered the reaction falls back to the game's own. That one describes the
    // hit with affectsObjects 0, and such a hit ends at the first check.
    MapObjDmgCollideReactionCtrl reaction(&object.common);
    reaction.OnDamage(&info);
    EXPECT_EQ(reaction.GetResult().kind, MapObjDamageResult::kNothing);
    EXPECT_TRUE(control.calls.empty());
    // Delivering the table again replaces it, so only row 56 is left. Row 1234 still names 55, and
    // Describe must then report failure and not a half-filled hit.
    ASSERT_TRUE(tables.Deliver(DamageParamContainer::kDamageCtrlParam,
                               {ZKTest::ChrParamRow(56, ZKTest::kDamageCtrlParamRowSize)}));
    EXPECT_FALSE(log.Describe(info, object.common, &hit));
    // The loader is shut down while the game still exists; TearDown destroys the game afterwards.
    tables.Shutdown();
}

TEST_F(MapObjDamageReactionTest, PushesFromTheAttackerOrItsOwnerAreHorizontalAndAFacingPushTurnsByTheRow) {
    ObjectFixture object;
    Matrix44 placed = Matrix44::Identity();
    // The object stands at height 5, the attacker at 0 and the owner at 9. If height counted,
    // every direction below would have a y part.
    placed.row[3] = {0.0f, 5.0f, 0.0f, 1.0f};
    object.entity.SetMatrix(placed);
    MapObjDmgCollideReactionCtrl reaction(&object.common);
    MapEntity attacker(ZKKR::GetDefaultHeap(), MapEntity::kKindObject);
    MapEntity owner(ZKKR::GetDefaultHeap(), MapEntity::kKindObject);
    Matrix44 at = Matrix44::Identity();
    at.row[3] = {-3.0f, 0.0f, 0.0f, 1.0f};
    attacker.SetMatrix(at);
    at.row[3] = {0.0f, 9.0f, 4.0f, 1.0f};
    owner.SetMatrix(at);
    const HitDamageInfo info = Info();
    MapObjDamageHit hit = Hit();
    // A tolerance is needed because the directions come from square roots and from sines and
    // cosines, which do not give exact zeros and ones.
    auto near = [](const Vector4& v, zk_float32 x, zk_float32 y, zk_float32 z) {
        return std::fabs(v.x - x) < 1e-5f && std::fabs(v.y - y) < 1e-5f && std::fabs(v.z - z) < 1e-5f;
    };
    // Kind 1 pushes away from the attacker: from x = -3 to x = 0 is +x. Kind 0 starts from the
    // owner at z = 4, which gives -z.
    hit.directionKind = 1;
    EXPECT_TRUE(near(reaction.PushDirection(info, hit, &attacker, &owner), 1.0f, 0.0f, 0.0f));
    hit.directionKind = 0;
    EXPECT_TRUE(near(reaction.PushDirection(info, hit, &attacker, &owner), 0.0f, 0.0f, -1.0f))
        << "from the owner, height ignored";
    // Without an owner, kind 0 does not fall back to the attacker, which would give +x. The answer
    // is the default +z.
    EXPECT_TRUE(near(reaction.PushDirection(info, hit, &attacker, nullptr), 0.0f, 0.0f, 1.0f));
    // Facing +z: yaw 0 turns it around; yaw 90 (270 in all) to -x, as the characters' attack
    // directions turn; pitch -30 lifts it by 30 degrees, and a pitch beyond the limit stops at
    // 1.5550884 radians.
    hit.directionKind = 2;
    EXPECT_TRUE(near(reaction.PushDirection(info, hit, &attacker, &owner), 0.0f, 0.0f, -1.0f));
    hit.yawDegrees = 90.0f;
    EXPECT_TRUE(near(reaction.PushDirection(info, hit, &attacker, &owner), -1.0f, 0.0f, 0.0f));
    hit.yawDegrees = 0.0f;
    hit.pitchDegrees = -30.0f;
    // Lifted by 30 degrees, the direction keeps its unit length: y is sin 30 = 0.5 and the rest,
    // cos 30 or the root of 0.75, stays along -z.
    EXPECT_TRUE(near(reaction.PushDirection(info, hit, &attacker, &owner), 0.0f, 0.5f, -std::sqrt(0.75f)));
    // The limit is about 89.1 degrees, just short of straight up. Without it, 120 degrees would
    // tip the push over to the other side, with y at about 0.87.
    hit.pitchDegrees = -120.0f;
    const Vector4 steep = reaction.PushDirection(info, hit, &attacker, &owner);
    EXPECT_NEAR(steep.y, std::sin(1.5550884f), 1e-5f);
}

}  // namespace MapObjCollideReactionTest
