// The death spots: registration by a map's event entity, the nearest armed spot triggered by a
// death inside (or on) its radius, the wait for a marking attack, a gone entity or 10 s, the
// removals, and the dying character's death control asking the spots.
#include "Title/Game/Map/MapObjectsTestSupport.h"
#include "Title/Game/Map/MapBackreadTestSupport.h"
#include "Title/Source/Game/Event/Point/EventDeathSpotList.h"

#include <gtest/gtest.h>

#include "Title/Game/Event/EventFlagsTestSupport.h"
#include "Title/Source/Game/Character/Damage/ChrDeathServices.h"
#include "Title/Source/Game/Event/EventNotifyManager.h"
#include "Title/Source/Game/Event/EventServices.h"
#include "Title/Source/Game/Map/MapStandIns.h"
#include "Title/Source/Game/World/Hit/AttackHitManager.h"
#include "Title/Source/Graphics/Model/DummyPolyMatrixQuery.h"
#include "Title/Source/Graphics/Model/FlverModelData.h"
#include "Title/Source/Graphics/Model/ModelMatrixMath.h"
#include "Title/StandIns/PlacedMapAreas.h"

namespace EventDeathSpotListTest {

using EventFlagsTestSupport::kMap10_18;

// Drives a list of death spots by hand against a small map built in the fixture. A test registers
// spots and asks for one by a death position, which moves the winning spot from armed to
// triggered; simulated hits and frames then move it on to done and set its event flag. The placed
// entities share one load stage and one entity table, so changing either affects what the list
// finds. The world has to be placed before a spot is added, and again after it is remade, because
// a spot is accepted only for an entity the map has.
constexpr zk_uint32 kFlagA = 100010;
constexpr zk_uint32 kFlagB = 100011;

// A pure translation: the rotation stays identity and the position goes in row 3, the layout the
// entity matrices here use.
Matrix44 At(zk_float32 x, zk_float32 y, zk_float32 z) {
    Matrix44 m = Matrix44::Identity();
    m.row[3] = Vector4{x, y, z, 1.0f};
    return m;
}

// A map object whose dummy polygon 20 sits 5 units along x from its placement.
class PointObject : public MapEntity {
public:
    // An id other than 20 returns with the output untouched, which is how a polygon the model
    // lacks shows itself to the caller.
    void GetDummyPolyInfo(zk_int32 id, DummyPolyMatrixQuery* out) override {
        // Static, so the address handed to the output stays valid after this call returns.
        static const Flver::MdlDmyEntry entry{{0, 0, 0, 1}, {0, 0, 1, 0}, {0, 1, 0, 0}, 1, 0, 0, -1, -1, 0};
        if (id != 20) return;
        Matrix44 local = At(5.0f, 0.0f, 0.0f);
        // Combines the local offset with the object's placement: placed at (0, 0, 20), the polygon
        // ends up at (5, 0, 20).
        out->Set(&entry, ModelMatrixMath::FromRowMatrix(local.Multiply(&GetMatrix())), 0);
    }
};

// Map m10_18 (index 1) loaded with two map objects of event ids 500 (at the origin) and 501 (at
// x 10), their parts at load stage 3.
class DeathSpotTest : public EventFlagsTestSupport::EventFlagsTest {
protected:
    void SetUp() override {
        EventFlagsTest::SetUp();
        // A fatal assertion in the base's SetUp only leaves that function, so without this check
        // PlaceWorld would go on with a half-made world.
        if (HasFatalFailure()) return;
        PlaceWorld();
    }
    // Also after the world is made anew.
    void PlaceWorld() {
        // Fetched on each call, because a remade world can bring another list and the old pointer
        // would then be stale.
        spots = events->GetDeathSpotList();
        ASSERT_NE(spots, nullptr);
        area.buildStep = 12;
        area.entityTable = &table;
        part.Set(3);
        table.entries.clear();
        objects.Forget();
        objects.Bind(maps, kMap10_18);
        // Index 1 has to agree with the area slot that Place gives each entity.
        ZKTest::SetMapAreaCtrl(maps, 1, &area);
        Place(first, 0, 500, At(0.0f, 0.0f, 0.0f));
        Place(second, 1, 501, At(10.0f, 0.0f, 0.0f));
        Place(pointed, 2, 502, At(0.0f, 0.0f, 20.0f));
    }
    // Runs before the fixture's members are destroyed, so the map is detached from the area, table
    // and entities while they still exist. The null checks cover a SetUp that stopped early.
    void TearDown() override {
        if (spots != nullptr) spots->ClearDeathSpots();
        if (maps != nullptr) {
            objects.Clear();
            ZKTest::SetMapAreaCtrl(maps, 1, nullptr);
        }
        EventFlagsTest::TearDown();
    }
    void Place(MapEntity& entity, zk_int16 index, zk_int32 eventId, const Matrix44& at) {
        entity.SetPartType(1);
        entity.SetAreaSlot(1);
        entity.SetIndex(index);
        entity.SetMatrix(at);
        entity.SetMapId(kMap10_18);
        entity.locationKind = 1;
        entity.locationEventId = eventId;
        // The entities take their load stage from this one shared part, so a single part.Set moves
        // them all.
        part.GiveTo(&entity);
        // Grows the table just far enough for the index: index 2 in a table of two entries makes
        // it three. Slots skipped on the way would be null.
        if (table.entries.size() <= static_cast<zk_size_t>(index)) table.entries.resize(index + 1);
        table.entries[index] = &entity;
        EXPECT_TRUE(objects.Place(kMap10_18, &entity, eventId));
    }
    // A hit on the entity with the attack, noticed this frame.
    void Hit(const MapEntity& entity, zk_int32 attackId) {
        HitDamageInfo info;
        info.record.desc.damageParamId = attackId;
        for (zk_float32& value : info.record.modifiers.additive) value = 0.0f;
        events->GetNotifyManager()->AddHit(GameEntityHandle(0x1002), GameEntityHandle::FromEntity(&entity), info);
    }
    // The frame's update of the spots, then the end of the frame's notices.
    void Frame(zk_float32 seconds) {
        // The spots have to look at the hits first. The notices last one frame, so updating the
        // notify manager before this would drop a hit unseen.
        spots->UpdateDeathSpots(seconds);
        events->GetNotifyManager()->Update(seconds);
    }
    GameEntityHandle HandleOf(const MapEntity& entity) const { return GameEntityHandle::FromEntity(&entity); }

    EventDeathSpotList* spots = nullptr;
    MapObjectsTestSupport::TaskMapObjects objects;
    MapAreaCtrl area;
    MapEntityTable table;
    ZKTest::BackreadLevels part;
    MapEntity first;
    MapEntity second;
    PointObject pointed;
};

TEST_F(DeathSpotTest, ASpotOfAnEntityTheMapHasIsPushedAtTheFrontAndStartsDoneWhenItsFlagIsSet) {
    spots->AddDeathSpot(kMap10_18, 500, 2.0f, kFlagA, -1);
    ASSERT_TRUE(SetEventFlag(kFlagB, true));
    // The flag was set just before, so this spot is registered as done, while the one above starts
    // armed.
    spots->AddDeathSpot(kMap10_18, 501, 3.0f, kFlagB, -1);
    spots->AddDeathSpot(kMap10_18, 999, 3.0f, kFlagA, -1);      // no entity of that event id
    spots->AddDeathSpot(EventFlagsTestSupport::kUnknownMap, 500, 3.0f, kFlagA, -1);
    ASSERT_EQ(spots->GetCount(), 2u);
    EXPECT_EQ(spots->GetSpot(0).entity, HandleOf(second)) << "newest first";
    EXPECT_EQ(spots->GetSpot(0).state, EventDeathSpotList::kDone);
    // The radius is kept squared, 3 * 3 = 9, so it can be compared with squared distances without
    // a root.
    EXPECT_FLOAT_EQ(spots->GetSpot(0).radiusSquared, 9.0f);
    EXPECT_EQ(spots->GetSpot(1).state, EventDeathSpotList::kArmed);

    // The done spot is never triggered, even by a death on top of it.
    EXPECT_TRUE(spots->FindDeathSpot(Vector4{10.0f, 0.0f, 0.0f, 1.0f}).IsEmpty());
    EXPECT_EQ(spots->GetSpot(0).state, EventDeathSpotList::kDone);
}

TEST_F(DeathSpotTest, ADeathInsideOrExactlyOnTheRadiusTriggersTheSpot) {
    struct Case {
        zk_float32 x, y, z;
        bool triggers;
    };
    // With radius 2, a death triggers when squared distance less 4 is at most 0: (1, 1, 1) gives 3
    // - 4 = -1, while 2.5 up gives 6.25 - 4 = 2.25.
    const Case cases[] = {
        {2.0f, 0.0f, 0.0f, true},   // d = 0
        {0.0f, 0.0f, -2.0f, true},  // on the radius along another axis
        {1.0f, 1.0f, 1.0f, true},
        {2.001f, 0.0f, 0.0f, false},
        {0.0f, 2.5f, 0.0f, false},  // the height counts
    };
    for (const Case& c : cases) {
        // A fresh spot for each case, since one triggered by an earlier case would no longer be
        // found.
        spots->ClearDeathSpots();
        spots->AddDeathSpot(kMap10_18, 500, 2.0f, kFlagA, -1);
        const GameEntityHandle found = spots->FindDeathSpot(Vector4{c.x, c.y, c.z, 1.0f});
        EXPECT_EQ(found, c.triggers ? HandleOf(first) : GameEntityHandle()) << c.x << " " << c.y << " " << c.z;
        EXPECT_EQ(spots->GetSpot(0).state, c.triggers ? EventDeathSpotList::kTriggered : EventDeathSpotList::kArmed);
    }
}

TEST_F(DeathSpotTest, TheNearestArmedSpotWinsAndOnATieTheOneRegisteredEarlier) {
    // Two spots on the one entity: equally near, the earlier one wins.
    spots->AddDeathSpot(kMap10_18, 500, 5.0f, kFlagA, -1);
    spots->AddDeathSpot(kMap10_18, 500, 5.0f, kFlagB, -1);
    // Finding is not a plain query: it also marks the winner as triggered, so repeating the same
    // call can give another answer.
    ASSERT_EQ(spots->FindDeathSpot(Vector4{1.0f, 0.0f, 0.0f, 1.0f}), HandleOf(first));
    // Both spots score 1 - 25 = -24. New spots go in front, so index 1 is the one registered
    // first, with kFlagA.
    EXPECT_EQ(spots->GetSpot(1).state, EventDeathSpotList::kTriggered);
    EXPECT_EQ(spots->GetSpot(0).state, EventDeathSpotList::kArmed);

    // The smallest squared distance less squared radius wins (6² - 7² = -13 against 4² - 6² = -20);
    // only the winner is triggered.
    spots->ClearDeathSpots();
    spots->AddDeathSpot(kMap10_18, 500, 7.0f, kFlagA, -1);
    spots->AddDeathSpot(kMap10_18, 501, 6.0f, kFlagB, -1);
    EXPECT_EQ(spots->FindDeathSpot(Vector4{6.0f, 0.0f, 0.0f, 1.0f}), HandleOf(second));
    EXPECT_EQ(spots->GetSpot(1).state, EventDeathSpotList::kArmed);
    // Triggered spots take no part: the other one is the winner now.
    EXPECT_EQ(spots->FindDeathSpot(Vector4{6.0f, 0.0f, 0.0f, 1.0f}), HandleOf(first));
    EXPECT_TRUE(spots->FindDeathSpot(Vector4{6.0f, 0.0f, 0.0f, 1.0f}).IsEmpty()) << "none armed";
}

TEST_F(DeathSpotTest, ASpotNamingADummyPolygonMeasuresFromItOnceThePartIsLoaded) {
    const Vector4 atPolygon{5.0f, 0.0f, 20.0f, 1.0f};
    spots->AddDeathSpot(kMap10_18, 502, 1.0f, kFlagA, -1);
    // Measured from (0, 0, 20) the death is 5 away, and 25 - 1 = 24 is outside the radius.
    EXPECT_TRUE(spots->FindDeathSpot(atPolygon).IsEmpty()) << "no polygon named: the entity's own position";
    spots->ClearDeathSpots();
    spots->AddDeathSpot(kMap10_18, 502, 1.0f, kFlagA, 21);
    EXPECT_TRUE(spots->FindDeathSpot(atPolygon).IsEmpty()) << "a polygon the model lacks";
    spots->ClearDeathSpots();
    spots->AddDeathSpot(kMap10_18, 502, 1.0f, kFlagA, 20);
    part.Set(2);
    // The refusal leaves the spot armed, so the same spot can be found below once the stage is
    // back at 3, without registering it again.
    EXPECT_TRUE(spots->FindDeathSpot(atPolygon).IsEmpty()) << "below load stage 3";
    part.Set(3);
    EXPECT_EQ(spots->FindDeathSpot(atPolygon), HandleOf(pointed));
}

TEST_F(DeathSpotTest, OnlyTheThreeMarkingAttacksSetTheFlagOfATriggeredSpot) {
    for (zk_int32 attack : {290000111, 290000121, 290000131}) {
        spots->ClearDeathSpots();
        // Has to come before the spot is added: with the flag still set from the previous attack,
        // the spot would start out done.
        SetEventFlag(kFlagA, false);
        spots->AddDeathSpot(kMap10_18, 500, 2.0f, kFlagA, -1);
        ASSERT_FALSE(spots->FindDeathSpot(Vector4{0.0f, 0.0f, 0.0f, 1.0f}).IsEmpty());
        Hit(first, attack);
        // Half a second is far below the 10 s wait, so only the hit can account for the flag.
        Frame(0.5f);
        EXPECT_TRUE(GetEventFlag(kFlagA)) << attack;
        EXPECT_EQ(spots->GetSpot(0).state, EventDeathSpotList::kDone);
        EXPECT_FLOAT_EQ(spots->GetSpot(0).timer, 0.0f) << "setting the flag resets the timer";
    }
}

TEST_F(DeathSpotTest, OtherHitsKeepATriggeredSpotWaitingPastTenSecondsUntilAFrameWithoutAHit) {
    spots->AddDeathSpot(kMap10_18, 500, 2.0f, kFlagA, -1);
    ASSERT_FALSE(spots->FindDeathSpot(Vector4{0.0f, 0.0f, 0.0f, 1.0f}).IsEmpty());
    for (int frame = 0; frame < 12; ++frame) {
        Hit(first, 290000112);
        // Shows that the attack id alone is not enough: the struck entity has to be the spot's
        // own.
        Hit(second, 290000111);  // a marking attack on another entity
        Frame(1.0f);
    }
    EXPECT_FALSE(GetEventFlag(kFlagA)) << "12 s of other hits";
    EXPECT_EQ(spots->GetSpot(0).state, EventDeathSpotList::kTriggered);
    // One quiet frame is enough because time kept adding up during the hits: 12 s plus 1 s is past
    // the 10 s limit.
    Frame(1.0f);
    EXPECT_TRUE(GetEventFlag(kFlagA));

    // Without hits the flag waits for 10 s.
    spots->ClearDeathSpots();
    SetEventFlag(kFlagB, false);
    spots->AddDeathSpot(kMap10_18, 501, 2.0f, kFlagB, -1);
    ASSERT_FALSE(spots->FindDeathSpot(Vector4{10.0f, 0.0f, 0.0f, 1.0f}).IsEmpty());
    Frame(9.5f);
    EXPECT_FALSE(GetEventFlag(kFlagB));
    // 9.5 + 0.5 makes exactly 10, with no rounding in a float, so the limit itself already counts
    // as reached.
    Frame(0.5f);
    EXPECT_TRUE(GetEventFlag(kFlagB));
}

TEST_F(DeathSpotTest, ATriggeredSpotWhoseEntityIsGoneOrNotLoadedSetsItsFlagAtOnce) {
    spots->AddDeathSpot(kMap10_18, 500, 2.0f, kFlagA, -1);
    spots->AddDeathSpot(kMap10_18, 501, 2.0f, kFlagB, -1);
    ASSERT_FALSE(spots->FindDeathSpot(Vector4{0.0f, 0.0f, 0.0f, 1.0f}).IsEmpty());
    ASSERT_FALSE(spots->FindDeathSpot(Vector4{10.0f, 0.0f, 0.0f, 1.0f}).IsEmpty());
    // With the entities present and no time passing nothing happens, which rules out the timer as
    // the cause of the flags set below.
    Frame(0.0f);
    EXPECT_FALSE(GetEventFlag(kFlagA));
    part.Set(2);  // below load stage 3
    Frame(0.0f);
    EXPECT_TRUE(GetEventFlag(kFlagA));
    EXPECT_TRUE(GetEventFlag(kFlagB));

    // An armed spot whose entity is gone is never the winner.
    spots->ClearDeathSpots();
    part.Set(3);
    spots->AddDeathSpot(kMap10_18, 500, 2.0f, kFlagA, -1);
    table.entries.clear();
    EXPECT_TRUE(spots->FindDeathSpot(Vector4{0.0f, 0.0f, 0.0f, 1.0f}).IsEmpty());
}

TEST_F(DeathSpotTest, RemovalsTakeTheSpotOfTheFlagEntityAndMapOrEveryOneOfTheMap) {
    spots->AddDeathSpot(kMap10_18, 500, 2.0f, kFlagA, -1);
    spots->AddDeathSpot(kMap10_18, 501, 2.0f, kFlagA, -1);
    spots->AddDeathSpot(kMap10_18, 500, 2.0f, kFlagB, -1);
    // The list runs newest first, so it holds kFlagB/500, kFlagA/501, kFlagA/500. Only the last
    // matches on both event id and flag, and the other two keep their order.
    spots->RemoveDeathSpot(kMap10_18, 500, kFlagA);
    ASSERT_EQ(spots->GetCount(), 2u);
    EXPECT_EQ(spots->GetSpot(0).flagId, kFlagB);
    EXPECT_EQ(spots->GetSpot(1).entity, HandleOf(second));
    // Event id and flag match a listed spot here and only the map differs, so the map has to be
    // part of the match.
    spots->RemoveDeathSpot(EventFlagsTestSupport::kMap10_02, 501, kFlagA);  // another map
    spots->RemoveDeathSpot(kMap10_18, 502, kFlagA);                          // another event id
    EXPECT_EQ(spots->GetCount(), 2u);

    // Goes through the event manager rather than the list, which checks that it passes the
    // deactivated map on and that spots of other maps stay.
    events->OnAreaDeactivated(EventFlagsTestSupport::kMap10_02);
    EXPECT_EQ(spots->GetCount(), 2u);
    events->OnAreaDeactivated(kMap10_18);
    EXPECT_EQ(spots->GetCount(), 0u);
    spots->AddDeathSpot(kMap10_18, 500, 2.0f, kFlagA, -1);
    events->OnBonfireRest();
    EXPECT_EQ(spots->GetCount(), 0u);
}

TEST_F(DeathSpotTest, ADyingCharactersDeathControlFindsTheSpotItDiesIn) {
    spots->AddDeathSpot(kMap10_18, 501, 2.0f, kFlagA, -1);
    ChrDeathServices& services = GetChrDeathServices();
    // The origin is 10 from the spot's entity, and 100 - 4 = 96 is outside. At x 11 below, 1 - 4 =
    // -3 is inside, and the answer is the entity itself, not a handle.
    EXPECT_EQ(services.FindNearestEventPoint(Vector4{0.0f, 0.0f, 0.0f, 1.0f}), nullptr);
    EXPECT_EQ(services.FindNearestEventPoint(Vector4{11.0f, 0.0f, 0.0f, 1.0f}), &second);
    EXPECT_EQ(spots->GetSpot(0).state, EventDeathSpotList::kTriggered);
}

TEST_F(DeathSpotTest, AGuestTriggersNoSpot) {
    BecomeGuest();
    // Needed because becoming a guest remakes the world: the list has to be fetched and the
    // entities placed again before a spot can be added.
    PlaceWorld();
    spots->AddDeathSpot(kMap10_18, 500, 2.0f, kFlagA, -1);
    ASSERT_EQ(spots->GetCount(), 1u);
    EXPECT_TRUE(spots->FindDeathSpot(Vector4{0.0f, 0.0f, 0.0f, 1.0f}).IsEmpty());
    // A guest can still register a spot; only the triggering is refused, and it leaves the spot
    // armed.
    EXPECT_EQ(spots->GetSpot(0).state, EventDeathSpotList::kArmed);
}

}  // namespace EventDeathSpotListTest
