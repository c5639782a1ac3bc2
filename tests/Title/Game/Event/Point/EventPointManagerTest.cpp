// The event points: an area's locations from its event point table (short rows refused, the area
// offset added, look-ups by id and range), one area per map, statues snapped one a frame, advice
// messages following the mark, the appearance-point choice of each session kind, and the inside
// checks' classes of the character the game takes as its local player.
#include <memory>

#include <gtest/gtest.h>

#include "ClassLibrary/Core/Util/XorShiftRandom.h"
#include "Fixtures/AreaParamWriter.h"
#include "Fixtures/ChrDamageTestCharacter.h"
#include "Fixtures/EventPointTableWriter.h"
#include "Title/Game/World/MapBodyTestSupport.h"
#include "Title/Game/Event/EventFlagsTestSupport.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Source/Game/Event/Script/EventConditions.h"
#include "Title/Source/Game/Event/Point/EventPointChrInsideCheck.h"
#include "Title/Source/Game/Event/Point/EventPointAreaCtrl.h"
#include "Title/Source/Game/Event/Point/EventPointManager.h"
#include "Title/Source/Game/Map/Location/MapGeneralBloodMsgLocation.h"
#include "Title/Source/Game/Map/Location/MapGeneralEventTriggerLocation.h"
#include "Title/Source/Game/Map/Location/MapGeneralLocation.h"
#include "Title/Source/Game/Map/Location/MapGeneralStatueLocation.h"
#include "Title/Source/Game/Character/Status/ChrSpEffectCtrl.h"
#include "Title/Source/Game/Online/OnlineServicesStandIn.h"
#include "Title/Source/Physics/PXUserData.h"
#include "Title/StandIns/PlacedMapAreas.h"
#include "Title/Network/Session/support/NetPlayerTableTestSupport.h"

namespace EventPointManagerTest {

using ZKTest::EventPointRowSpec;
using ZKTest::IntrusionRowSpec;

EventPointRowSpec Row(zk_uint32 id, zk_uint8 type, zk_float32 x = 0.0f, zk_size_t length = 48) {
    EventPointRowSpec row;
    row.id = id;
    row.type = type;
    row.position[0] = x;
    row.length = length;
    return row;
}

// A character whose effect control answers whether it holds the advice effect.
class AdviceHolder : public ZKTest::ChrRecordsTestCharacter {
public:
    class Effects : public ChrSpEffectCtrl {
    public:
        bool HasSpEffect(zk_int32 effectId) const override { return holds && effectId == EventPointManager::kAdviceSpEffectId; }
        bool holds = false;
    };
    AdviceHolder(zk_uint32 slot) : ChrRecordsTestCharacter(slot, 1) { m_spEffectCtrl = &effects; }
    ~AdviceHolder() override { m_spEffectCtrl = nullptr; }
    Effects effects;
};

class EventPointTest : public EventFlagsTestSupport::EventFlagsTest {
protected:
    void Tables(const std::vector<EventPointRowSpec>& rows, const std::vector<IntrusionRowSpec>& intrusions = {}) {
        locationImage = ZKTest::WriteEventPointTable(rows);
        intrusionImage = ZKTest::WriteIntrusionTable(intrusions);
        area.locationTable = ParamTable(locationImage.data(), locationImage.size());
        area.intrusionTable = ParamTable(intrusionImage.data(), intrusionImage.size());
    }
    // The map manager's appearance-point table holds the one set's row.
    void Radii(zk_uint32 setId, zk_float32 r1, zk_float32 r2) {
        ASSERT_TRUE(ZKTest::InstallMapParamTable(maps->GetParams(), MapParamContainer::kPlayAreaParam,
                                                 ZKTest::WriteAppearanceTable(setId, r1, r2)));
    }
    void TearDown() override {
        points.Clear();
        EventFlagsTest::TearDown();
    }
    // The index the next draw of the game's generator picks among count candidates.
    zk_uint32 NextPick(zk_uint32 count) {
        XorShiftRandom copy = game->GetRandom();
        return copy.Next() % count;
    }

    static constexpr zk_int32 kMap = EventFlagsTestSupport::kMap10_02;
    ZKTest::Bytes locationImage, intrusionImage;
    MapAreaCtrl area;
    EventPointManager points;
};

TEST_F(EventPointTest, AnAreaBuildsALocationForEachRowLongEnoughForItsType) {
    EXPECT_FALSE(points.OnAreaActivated(kMap, &area)) << "no table";
    // Row 30 ends before its type byte, row 40 just holds it.
    Tables({Row(10, 3, 1.0f), Row(20, 99, 2.0f), Row(30, 3, 3.0f, 43), Row(40, 12, 4.0f, 44), Row(50, 2)});
    area.origin = Vector4{100.0f, 0.0f, 5.0f, 1.0f};
    ASSERT_TRUE(points.OnAreaActivated(kMap, &area));
    MapAreaCtrl other;
    EXPECT_FALSE(points.OnAreaActivated(kMap, &other)) << "the first area stays";
    EXPECT_EQ(points.GetAreaCount(), 1u);
    const MapGeneralLocation* first = points.Evaluate(kMap, 10);
    ASSERT_NE(first, nullptr);
    EXPECT_FLOAT_EQ(first->GetPosition().x, 101.0f);
    EXPECT_FLOAT_EQ(first->GetPosition().z, 5.0f);
    ASSERT_NE(MapGeneralLocationCast<MapGeneralEventTriggerLocation>(first), nullptr);
    EXPECT_EQ(MapGeneralLocationCast<MapGeneralEventTriggerLocation>(first)->GetMapId(), kMap) << "a trigger is given its map";
    EXPECT_EQ(points.Evaluate(kMap, 15), nullptr) << "between two rows";
    EXPECT_EQ(points.Evaluate(kMap, 30), nullptr) << "too short";
    ASSERT_NE(points.Evaluate(kMap, 40), nullptr);
    const auto* message = MapGeneralLocationCast<MapGeneralBloodMsgLocation>(points.Evaluate(kMap, 40));
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->GetRowIndex(), 3);
    EXPECT_EQ(message->GetMapId(), kMap);
    EXPECT_TRUE(message->IsMessageEnabled()) << "kind 12";
    // A kind outside the table makes a plain location.
    ASSERT_NE(points.Evaluate(kMap, 20), nullptr);
    EXPECT_EQ(points.Evaluate(kMap, 20)->GetKind(), 99);
    EXPECT_EQ(points.Evaluate(kMap, 20)->GetRuntimeClass(), ZKRF::GetRuntimeClassOf<MapGeneralLocation>());
    EXPECT_EQ(points.Evaluate(kMap + 1, 10), nullptr);
    std::vector<const MapGeneralLocation*> range;
    EXPECT_TRUE(points.CollectLocations(&range, kMap, 20, 45));
    ASSERT_EQ(range.size(), 2u);
    EXPECT_EQ(range[0]->GetEventId(), 20);
    EXPECT_EQ(range[1]->GetEventId(), 40);
    EXPECT_FALSE(points.CollectLocations(&range, kMap, 15, 45));
    points.OnAreaDeactivated(kMap);

    // Rows run in unsigned id order, so ids from 0x80000000 up come last: a range of small ids
    // stops before them, and a range that starts among them stays among them.
    Tables({Row(10, 3), Row(20, 3), Row(0x80000001u, 3), Row(0xFFFFFFFEu, 3)});
    ASSERT_TRUE(points.OnAreaActivated(kMap, &area));
    range.clear();
    EXPECT_TRUE(points.CollectLocations(&range, kMap, 10, 25));
    ASSERT_EQ(range.size(), 2u);
    EXPECT_EQ(range[1]->GetEventId(), 20);
    range.clear();
    EXPECT_TRUE(points.CollectLocations(&range, kMap, static_cast<zk_int32>(0x80000001u), -1));
    ASSERT_EQ(range.size(), 2u);
    EXPECT_EQ(range[1]->GetEventId(), static_cast<zk_int32>(0xFFFFFFFEu));
    range.clear();
    EXPECT_TRUE(points.CollectLocations(&range, kMap, static_cast<zk_int32>(0x80000001u), 0x7FFFFFFF));
    EXPECT_EQ(range.size(), 0u) << "a last id below the first in the rows' order ends the range at once";
    points.OnAreaDeactivated(kMap);
    EXPECT_EQ(points.Evaluate(kMap, 10), nullptr);
    EXPECT_EQ(points.GetAreaCount(), 0u);
}

TEST_F(EventPointTest, EnteringASignBlockCreatesTheMessagesOfItsGroupOnceAndLeavingForgetsThem) {
    EventPointRowSpec shown = Row(40, 12, 1.0f), hidden = Row(41, 13, 2.0f), other = Row(42, 12, 3.0f);
    shown.group = hidden.group = 1;
    other.group = 2;
    Tables({shown, hidden, other});
    ASSERT_TRUE(points.OnAreaActivated(kMap, &area));
    const auto message = [&](zk_int32 id) {
        return MapGeneralLocationCast<MapGeneralBloodMsgLocation>(points.Evaluate(kMap, id));
    };
    ASSERT_TRUE(message(40) && message(41) && message(42));
    points.OnBlockEnter(kMap + 1, 1);
    EXPECT_FALSE(message(40)->IsCreated()) << "another map's block";
    points.OnBlockEnter(kMap, 1);
    EXPECT_TRUE(message(40)->IsCreated());
    EXPECT_TRUE(message(41)->IsCreated());
    EXPECT_FALSE(message(42)->IsCreated());
    const zk_uint32 handle = message(40)->GetSignHandle();
    points.OnBlockEnter(kMap, 1);
    EXPECT_EQ(message(40)->GetSignHandle(), handle) << "created once";
    points.OnBlockLeave(kMap, 1);
    EXPECT_FALSE(message(40)->IsCreated());
    EXPECT_FALSE(message(41)->IsCreated());
    points.OnAreaDeactivated(kMap);
}

TEST(EventPointRows, AHeaderClaimingMoreRowsThanItsImageHoldsBuildsNoLocation) {
    ZKTest::ParamTableDescription description;
    description.namedRows = false;
    ZKTest::ParamTableRow row;
    row.id = 5;
    row.data.assign(48, 0);
    description.rows.push_back(row);
    description.rowCount = 4000;
    const ZKTest::Bytes image = ZKTest::WriteParamTable(description).bytes;
    const ParamTable table(image.data(), image.size());
    EXPECT_EQ(EventPointAreaCtrl::ReadableRows(table), 0);
    EventPointAreaCtrl ctrl(nullptr, 1, table, ParamTable(nullptr, 0), Vector4{0, 0, 0, 1});
    EXPECT_TRUE(ctrl.GetLocations().empty());
    EXPECT_EQ(ctrl.FindLocation(5), nullptr);
    EXPECT_EQ(ctrl.ChooseSpawnPoint(0, 5), nullptr);
}

TEST_F(EventPointTest, StatuesSnapToTheGroundOneAFrameAndAdviceFlipsOnlyWhenTheMarkChanges) {
    Tables({Row(1, 21), Row(2, 21, 2.0f), Row(3, 22), Row(4, 22)});
    EventPointAreaCtrl ctrl(nullptr, kMap, area.locationTable, area.intrusionTable, Vector4{0, 0, 0, 1});
    const auto grounded = [&ctrl] {
        zk_int32 n = 0;
        for (const MapGeneralLocation* l : ctrl.GetLocations())
            if (const auto* statue = MapGeneralLocationCast<MapGeneralStatueLocation>(l))
                n += statue->GetGroundHandle().IsEmpty() ? 0 : 1;
        return n;
    };
    // Without ground below them the locations wait, trying again every frame.
    ctrl.Update(false);
    ctrl.Update(false);
    EXPECT_EQ(grounded(), 0);
    // A collision of area slot 0 (a map hit) whose top lies at y -0.5 under both.
    MapAreaCtrl hitArea;
    MapEntityTable hits;
    hitArea.mapHitTable = &hits;
    MapEntity ground;
    ground.SetPartType(2);
    ground.SetAreaSlot(0);
    ground.SetIndex(0);
    hits.entries = {&ground};
    ZKTest::SetMapAreaCtrl(maps, 0, &hitArea);
    MapBodyTestSupport::MapBodies floors(game->GetPhysicsWorld());
    ASSERT_TRUE(floors.AddBox(std::make_unique<PXUserDataMapEntity>(&ground), {1.0f, -1.0f, 0.0f, 1.0f},
                              {3.0f, 0.5f, 3.0f, 0.0f}));
    ctrl.Update(false);
    EXPECT_EQ(grounded(), 1);
    ctrl.Update(false);
    EXPECT_EQ(grounded(), 2);
    ctrl.Update(false);
    EXPECT_EQ(grounded(), 2);
    EXPECT_NEAR(ctrl.FindLocation(2)->GetPosition().y, -0.5f, 1e-4f);
    auto* advice = MapGeneralLocationCast<MapGeneralBloodMsgLocation>(ctrl.FindLocation(3));
    ASSERT_NE(advice, nullptr);
    EXPECT_FALSE(advice->IsMessageEnabled());
    ctrl.Update(true);
    EXPECT_TRUE(advice->IsMessageEnabled());
    EXPECT_TRUE(MapGeneralLocationCast<MapGeneralBloodMsgLocation>(ctrl.FindLocation(4))->IsMessageEnabled());
    // Switched otherwise between frames, it stays so while the mark does not change.
    advice->SetMessageEnabled(false);
    ctrl.Update(true);
    EXPECT_FALSE(advice->IsMessageEnabled());
    ctrl.Update(false);
    EXPECT_FALSE(
        MapGeneralLocationCast<MapGeneralBloodMsgLocation>(ctrl.FindLocation(4))->IsMessageEnabled());
    EXPECT_FALSE(ctrl.IsAdviceVisible());
    EXPECT_FALSE(EventPointManager::ReadAdviceMark()) << "no local player";
    ZKTest::SetMapAreaCtrl(maps, 0, nullptr);
}

TEST_F(EventPointTest, SpawnPointsFollowTheSessionKind) {
    // Set 7 of four intrusion points along x (the player stands at the origin): 2, 5, 8 and 11
    // metres, priorities 3, 9, 1, 9 in their low bytes.
    Tables({Row(1, 1, 2.0f), Row(2, 1, 5.0f), Row(3, 1, 8.0f), Row(4, 1, 11.0f), Row(5, 1, 1.0f)},
           {{1, 7, 0x103}, {2, 7, 9}, {3, 7, 1}, {4, 7, 0x209}, {5, 8, 0}});
    ASSERT_TRUE(points.OnAreaActivated(kMap, &area));
    const auto id = [this](zk_int32 kind) {
        const MapGeneralLocation* l = points.ChooseSpawnPoint(kMap, 7, kind);
        return l != nullptr ? l->GetEventId() : -1;
    };
    Radii(7, 3.0f, 6.0f);
    EXPECT_EQ(id(5), 2) << "the nearest beyond r1";
    Radii(7, 20.0f, 30.0f);
    EXPECT_EQ(id(5), 4) << "none beyond r1: the farthest";
    // Beyond r2 = 6: rows 3 and 4, in the set's order (newest first: 4, 3).
    Radii(7, 3.0f, 6.0f);
    for (const zk_int32 kind : {7, 9, 12, 16, 17}) {
        const zk_uint32 pick = NextPick(2);
        EXPECT_EQ(id(kind), pick == 0 ? 4 : 3) << kind;
    }
    // None beyond r2: any of the four.
    Radii(7, 3.0f, 60.0f);
    const zk_uint32 any = NextPick(4);
    EXPECT_EQ(id(7), static_cast<zk_int32>(4 - any));
    // Priority kinds: the nearest (row 1) has priority 3 by its low byte; beyond r2 only row 4 (9)
    // reaches it.
    Radii(7, 3.0f, 6.0f);
    EXPECT_EQ(id(0), 4);
    EXPECT_EQ(id(13), 4);
    // Nothing beyond r2: the highest priority, the last of equals in the set's order (row 2).
    Radii(7, 3.0f, 60.0f);
    EXPECT_EQ(id(3), 2);
    for (const zk_int32 kind : {18, 40, -1}) EXPECT_EQ(id(kind), -1) << kind;
    EXPECT_EQ(points.ChooseSpawnPoint(kMap, 9, 5), nullptr) << "no such set";
    ASSERT_NE(points.ChooseSpawnPoint(kMap, 8, 5), nullptr);
}

TEST_F(EventPointTest, TheEventManagerFindsItsPointsThroughThePointManager) {
    Tables({Row(61, 3, 4.0f)});
    ASSERT_TRUE(events->GetPointManager()->OnAreaActivated(kMap, &area));
    zk_float32 position[4] = {}, rotation[4] = {};
    ASSERT_TRUE(events->GetEventPoint(61, position, rotation));
    EXPECT_FLOAT_EQ(position[0], 4.0f);
    EXPECT_FLOAT_EQ(rotation[3], 1.0f);
    zk_float32 angles[3] = {};
    EXPECT_TRUE(events->GetPhantomLocation(kMap, 61, position, angles));
    EXPECT_FALSE(events->GetPhantomLocation(kMap, 62, position, angles));
    EXPECT_FALSE(events->GetEventPoint(62, position, rotation));
    events->GetPointManager()->OnAreaDeactivated(kMap);
}

TEST_F(EventPointTest, PointInsideConditionsCollectTheirRangeWhenMadeAndTestThePlayer) {
    Tables({Row(70, 2, 2.0f), Row(71, 2, 1.0f), Row(75, 2, 7.0f), Row(80, 2, 8.0f)});
    ASSERT_TRUE(events->GetPointManager()->OnAreaActivated(kMap, &area));
    ZKTest::ChrRecordsTestCharacter player(0, 1);
    game->TakePlayer(&player);
    // Map index 0 is the map of the area; points 70-75 (not 80).
    EventConditionChr_IsPlayerPointInside inside(0, 70, 75, true), outside(0, 70, 75, false);
    EventConditionChr_IsPlayerPointInside none(0, 72, 75, true);
    EXPECT_FALSE(inside.Evaluate());
    EXPECT_TRUE(outside.Evaluate());
    EXPECT_FALSE(none.Evaluate()) << "no point of the first id: false either way";
    // The points contain only their exact positions.
    Matrix44 at = Matrix44::Identity();
    at.row[3] = Vector4{8.0f, 0.0f, 0.0f, 1.0f};
    player.SetWorldMatrix(at);
    EXPECT_FALSE(inside.Evaluate());
    at.row[3] = Vector4{7.0f, 0.0f, 0.0f, 1.0f};
    player.SetWorldMatrix(at);
    EXPECT_TRUE(inside.Evaluate());
    EXPECT_FALSE(outside.Evaluate());
    // The area goes with its points: the conditions find none and answer false.
    events->GetPointManager()->OnAreaDeactivated(kMap);
    EXPECT_FALSE(inside.Evaluate());
    EXPECT_FALSE(outside.Evaluate());
    game->TakePlayer(nullptr);
}

TEST_F(EventPointTest, TheAdviceMarkIsThePlayersEffectOrOnlineAMembersCharacters) {
    AdviceHolder player(0), member(1);
    game->TakePlayer(&player);
    EXPECT_FALSE(EventPointManager::ReadAdviceMark());
    player.effects.holds = true;
    EXPECT_TRUE(EventPointManager::ReadAdviceMark());
    player.effects.holds = false;
    member.effects.holds = true;
    NetPlayerManager members;
    NetPlayerTableTestSupport::PutPlayer(members, 1, &member);
    registry.players = &members;
    EXPECT_FALSE(EventPointManager::ReadAdviceMark()) << "offline no member is asked";
    GoOnline();
    EXPECT_TRUE(EventPointManager::ReadAdviceMark());
    member.effects.holds = false;
    EXPECT_FALSE(EventPointManager::ReadAdviceMark());
    game->TakePlayer(nullptr);
}

TEST_F(EventPointTest, ACharacterTakenAsTheLocalPlayerAfterItsCreationIsTheLocalPlayerToTheInsideChecks) {
    // Characters are registered with the inside checks when they are created; the player is
    // created before the game takes it as its local player.
    EventPointChrInsideCheckManager* checks = events->GetPointManager()->GetInsideCheckManager();
    ASSERT_NE(checks, nullptr);
    CharacterManager* characters = game->GetCharacterManager();
    ZKTest::ChrRecordsTestCharacter player(0, characters->GetNextSerial());
    player.attributes.mode = 1;
    player.SetChrType(14);
    player.AddReference();
    ASSERT_TRUE(characters->RegisterCharacter(&player));
    events->GetPointManager()->RegisterCharacter(&player);
    const zk_uint8 slot = checks->SlotOf(&player);
    ASSERT_NE(slot, EventPointChrInsideCheckManager::kNoSlot);
    EXPECT_EQ(checks->ClassesOfSlot(slot) & 1u, 0u);
    game->TakePlayer(&player);
    EXPECT_EQ(checks->ClassesOfSlot(slot) & 1u, 1u);
    // The map observes the player the game holds.
    ASSERT_NE(maps->GetHost(), nullptr);
    EXPECT_EQ(maps->GetHost()->GetPlayerFlag(), 1);
    game->TakePlayer(nullptr);
    EXPECT_EQ(maps->GetHost()->GetPlayerFlag(), 0);
    events->GetPointManager()->UnregisterCharacter(&player);
    characters->UnregisterCharacter(&player);
}

}  // namespace EventPointManagerTest
