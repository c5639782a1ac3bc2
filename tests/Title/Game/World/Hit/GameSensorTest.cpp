// The game sensor's four searches (filters, range and cone, relation, sorts, value ranges) and the
// shared map-entity, event-entry and contact helpers.
#include "Title/Game/Map/MapBackreadTestSupport.h"
#include "Title/Source/Game/World/Hit/GameSensor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "Title/App/GameTestSupport.h"
#include "Title/Source/Game/Event/EventManager.h"
#include "Title/Source/Game/Target/TargetManager.h"
#include "Fixtures/FakeTargets.h"
#include "Title/Source/Game/Map/MapStandIns.h"
#include "Title/Source/Game/World/Entity/GameEntity.h"
#include "Title/Source/Game/World/Hit/WorldQueries.h"

namespace GameSensorTest {

// Runs the searches against the target manager of a started game. The fixture owns the fake
// targets and the manager only knows them by registration, so a target has to be unregistered
// before it is freed.
class SensorTest : public GameTestSupport::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        game = Start(0x20 | 0x100);
        ASSERT_NE(game, nullptr);
        game->CreatePlay(GameTestSupport::Frame(0.0f));
        targets = game->GetTargetManager();
        ASSERT_NE(targets, nullptr);
    }
    void TearDown() override {
        // Unregistering needs the manager, so it comes before the base class takes the game down.
        // The fakes themselves are freed later, with the fixture's members.
        for (auto& t : m_owned) ZKTest::UnregisterTarget(targets, t.get());
        GameTest::TearDown();
    }
    // T must derive from TargetCtrl, since the list keeps base pointers and the result is cast
    // back. Targets are registered in the order of the calls, and searches without a sort return
    // them in that order, which many expectations rely on.
    template <class T, class... A>
    T* Add(A&&... args) {
        m_owned.push_back(std::make_unique<T>(static_cast<A&&>(args)...));
        T* target = static_cast<T*>(m_owned.back().get());
        ZKTest::RegisterTarget(targets, target);
        return target;
    }
    ZKTest::FakeCharacterTarget* Character(zk_float32 x, zk_float32 z = 0.0f, GameEntity* entity = nullptr) {
        ZKTest::FakeCharacterTarget* t = Add<ZKTest::FakeCharacterTarget>(entity);
        // The position is set after the target was registered, which works because searches read
        // it when they run. Position and target point are kept equal, so a test does not depend on
        // which of them is measured.
        t->position = {x, 0.0f, z, 1.0f};
        t->targetPoint = t->position;
        return t;
    }
    std::vector<TargetCtrl*> Results() const { return sensor.GetResults(); }

    GameManagerImp* game = nullptr;
    TargetManager* targets = nullptr;
    GameSensor sensor{nullptr};

private:
    std::vector<std::unique_ptr<TargetCtrl>> m_owned;
};

TEST_F(SensorTest, TheDefaultCharacterQueryKeepsTargetableTargetsInRangeButNeverTheSourceUnsorted) {
    GameEntity self;
    GameEntity other;
    // The nearer target is added after this one, so the expected order, far then near, shows that
    // the default query does not sort by distance.
    ZKTest::FakeCharacterTarget* far = Character(8.0f);
    ZKTest::FakeCharacterTarget* source = Character(1.0f, 0.0f, &self);
    ZKTest::FakeCharacterTarget* hidden = Character(2.0f);
    hidden->alive = false;
    // It stands at exactly the radius of 10 and is left out: the distance must be smaller than the
    // radius.
    ZKTest::FakeCharacterTarget* outside = Character(10.0f);
    ZKTest::FakeCharacterTarget* near = Character(3.0f, 0.0f, &other);
    Add<ZKTest::FakeMapTarget>();  // another category
    GameSensorQuery query;
    query.radius = 10.0f;
    // Any half angle beyond a full turn, about 6.283, switches the cone off, so only the radius
    // decides here.
    query.halfAngle = 7.0f;  // no cone
    query.source = source;
    EXPECT_EQ(query.flags, 25u);
    EXPECT_EQ(sensor.SearchCharacters(query), 2);
    EXPECT_EQ(Results(), (std::vector<TargetCtrl*>{far, near}));
    (void)outside;
    // A source without an entity leaves nobody out.
    ZKTest::FakeCharacterTarget loose;
    // This source is not registered and has no entity. The target at 8 has none either, so a bare
    // comparison of entities would take it for the source and drop it. A missing entity must
    // therefore match nobody, and the count is 3: the targets at 8, 1 and 3.
    query.source = &loose;
    EXPECT_EQ(sensor.SearchCharacters(query), 3);
}

TEST_F(SensorTest, TheConeKeepsTargetsWithinTheHalfAngleAndAnAngleBeyondATurnTurnsItOff) {
    // The expected value is not the plain cosine of 0.5, which is 0.8775826, but about 0.001 more.
    // The cone is thus slightly narrower than the angle given, and the tolerance is tight enough
    // to tell the two apart.
    EXPECT_NEAR(GameSensor::ConeCosine(0.5f), 0.8785725f, 1e-6f);
    // Along +z at 1 unit: 0.4 and 0.6 radians off the view direction.
    ZKTest::FakeCharacterTarget* inside = Character(std::sin(0.4f) * 5.0f, std::cos(0.4f) * 5.0f);
    ZKTest::FakeCharacterTarget* outside = Character(std::sin(0.6f) * 5.0f, std::cos(0.6f) * 5.0f);
    // All three targets are 5 away, well within the radius of 10, so only the cone tells them
    // apart. Their cosines are about 0.921, 0.825 and -1 against a limit of about 0.879, and only
    // the first passes.
    ZKTest::FakeCharacterTarget* behind = Character(0.0f, -5.0f);
    GameSensorQuery query;
    query.flags = kGameSensorRangeTest;
    query.radius = 10.0f;
    query.halfAngle = 0.5f;
    EXPECT_EQ(sensor.SearchCharacters(query), 1);
    EXPECT_EQ(Results(), (std::vector<TargetCtrl*>{inside}));
    // The size of the angle counts and not its sign. With the cone off even the target behind is
    // found, so the count is 3.
    for (zk_float32 angle : {7.0f, -7.0f}) {
        query.halfAngle = angle;
        EXPECT_EQ(sensor.SearchCharacters(query), 3) << angle;
    }
    (void)outside;
    (void)behind;
}

TEST_F(SensorTest, RelationsSelectHostileFriendlyAndNeutralTargets) {
    ZKTest::FakeCharacterTarget* hostile = Character(1.0f);
    hostile->teamType = 5;
    ZKTest::FakeCharacterTarget* friendly = Character(1.0f);
    friendly->teamType = 19;
    ZKTest::FakeCharacterTarget* neutral = Character(1.0f);
    neutral->teamType = 3;
    // This target keeps the fake's default team type, which has none of the three relations to
    // attribute 0. It turns up in every result below: the switches leave out only targets whose
    // relation is known.
    ZKTest::FakeCharacterTarget* none = Character(1.0f);
    GameSensorQuery query;
    // No flag is set, so neither range nor sort plays a part and the targets come back in the
    // order they were added.
    query.flags = 0;
    query.attribute = 0;
    query.includeHostile = 1;
    sensor.SearchCharacters(query);
    EXPECT_EQ(Results(), (std::vector<TargetCtrl*>{hostile, none}));
    // One switch is turned off before the next goes on, so each search asks for a single relation.
    query.includeHostile = 0;
    query.includeFriendly = 1;
    sensor.SearchCharacters(query);
    EXPECT_EQ(Results(), (std::vector<TargetCtrl*>{friendly, none}));
    query.includeFriendly = 0;
    query.includeNeutral = 1;
    sensor.SearchCharacters(query);
    EXPECT_EQ(Results(), (std::vector<TargetCtrl*>{neutral, none}));
}

TEST_F(SensorTest, KindStateTypeGroupAndHeightFiltersLeaveTargetsOut) {
    ZKTest::FakeCharacterTarget* plain = Character(1.0f);
    ZKTest::FakeCharacterTarget* kind = Character(1.0f);
    // Both properties are set on one target, so it is the expected answer of the kind filter 2 as
    // well as of the state filter.
    kind->typeClass2 = true;
    kind->flagClear = true;
    ZKTest::FakeCharacterTarget* typed = Character(1.0f);
    typed->modeColumn1 = true;
    // The group word is chosen with all its low 17 bits set: 0x7FFFF shifted down by 17 is 3, and
    // so is 0x60000. The two words differ but name the same group.
    typed->locationComponentId = 0x7FFFF;
    GameSensorQuery query;
    query.flags = 0;
    struct Case {
        zk_uint8 kindFilter, requireState, leaveOutType;
        zk_uint32 flags;
        zk_int32 group;
        std::vector<TargetCtrl*> expected;
    };
    // A kind filter of 0 lets both kinds through, 1 keeps the targets without the class and 2
    // those with it. The group word counts only with its flag: the first four cases pass -1 and
    // are not narrowed by it, while the last one, with the flag, loses the target of group 3.
    const std::vector<Case> cases = {
        {1, 0, 0, 0, -1, {plain, typed}},
        {2, 0, 0, 0, -1, {kind}},
        {0, 1, 0, 0, -1, {kind}},
        {0, 0, 1, 0, -1, {plain, kind}},
        // Same group: equal above the low 17 bits.
        {0, 0, 0, kGameSensorSameGroup, 0x60000, {typed}},
        {0, 0, 0, kGameSensorSameGroup, -1, {plain, kind}},
    };
    // Each case writes all five fields, so no filter carries over from the case before.
    for (const Case& c : cases) {
        query.kindFilter = c.kindFilter;
        query.requireStateFlag = c.requireState;
        query.leaveOutTypeFlag1 = c.leaveOutType;
        query.flags = c.flags;
        query.groupWord = c.group;
        sensor.SearchCharacters(query);
        EXPECT_EQ(Results(), c.expected)
            << int(c.kindFilter) << int(c.requireState) << int(c.leaveOutType) << c.group;
    }
}

TEST_F(SensorTest, DistanceAndPrioritySortsAreStableAndThePrioritySortComesLast) {
    ZKTest::FakeCharacterTarget* a = Character(3.0f);
    ZKTest::FakeCharacterTarget* b = Character(1.0f);
    ZKTest::FakeCharacterTarget* c = Character(-1.0f);  // as near as b
    ZKTest::FakeCharacterTarget* d = Character(2.0f);
    // At a distance of 2 this target is farther away than b and c, which stand at 1. It comes
    // first only through its weight.
    d->SetWeight(0.1f);  // weighted nearest
    GameSensorQuery query;
    query.flags = kGameSensorSortByDistance;
    sensor.SearchCharacters(query);
    // b and c are equally near and keep the order in which they were added, b before c.
    EXPECT_EQ(Results(), (std::vector<TargetCtrl*>{d, b, c, a}));
    a->hp = 1;
    b->hp = 2;
    c->hp = 1;
    d->hp = 30;  // weighted 3
    // The distance sort runs first and gives d, b, c, a. The stable priority sort then orders by
    // weighted hit points: c and a have 1, b has 2, d has 30 * 0.1 = 3. c stays ahead of a because
    // of the distance sort, although a was added first.
    query.flags = kGameSensorSortByDistance | kGameSensorSortByPriority;
    sensor.SearchCharacters(query);
    EXPECT_EQ(Results(), (std::vector<TargetCtrl*>{c, a, b, d}));
}

TEST_F(SensorTest, MapObjectsPassTheirKindLevelValueRangeAndLinkedEntityTests) {
    MapEntity entity;
    ZKTest::BackreadLevels part;
    // A map object passes only if its entity's level is available, which needs at least 3. All
    // five objects share this entity, so one change of the level affects them all.
    part.Set(3);
    part.GiveTo(&entity);
    CharacterCtrl linked(ZKKR::GetDefaultHeap(), 7, 1);
    std::vector<ZKTest::FakeMapTarget*> objects;
    for (zk_int32 value : {4, 5, 6, 8, 9}) {
        ZKTest::FakeMapTarget* t = Add<ZKTest::FakeMapTarget>(&entity);
        t->partWord = value;
        objects.push_back(t);
    }
    GameSensorMapObjectQuery query;
    query.flags = 0;
    // With only the low end set the value has to equal it, and just the object with 5 passes.
    query.rangeLow = 5;
    EXPECT_EQ(sensor.SearchMapObjects(query), 1);
    EXPECT_EQ(Results()[0], objects[1]);
    // Both ends belong to the range: 5, 6 and 8 pass, 4 and 9 do not.
    query.rangeHigh = 8;
    EXPECT_EQ(sensor.SearchMapObjects(query), 3);
    query.rangeHigh = 4;  // not above low: equality
    EXPECT_EQ(sensor.SearchMapObjects(query), 1);
    // A low end of -1 turns the value test off, even though the high end is still 4.
    query.rangeLow = -1;
    EXPECT_EQ(sensor.SearchMapObjects(query), 5);
    // Two objects drop out for different reasons, the first because it is not open and the second
    // because it is linked to an entity the query does not name: 5 - 2 = 3.
    objects[0]->openState = false;
    objects[1]->owner = &linked;
    EXPECT_EQ(sensor.SearchMapObjects(query), 3);
    // Naming the linked entity lets its object back in without leaving out the objects that have
    // no link.
    query.entity = &linked;
    EXPECT_EQ(sensor.SearchMapObjects(query), 4);
    query.entity = nullptr;
    // With the switch off the link is not looked at, so the linked object passes though the query
    // names no entity. The closed one still fails.
    query.entitySwitch = 0;
    EXPECT_EQ(sensor.SearchMapObjects(query), 4);
    part.Set(2);  // below the first level
    EXPECT_EQ(sensor.SearchMapObjects(query), 0);
}

TEST_F(SensorTest, LocationsAndBulletTargetsPassTheirIdsAndSwitches) {
    ZKTest::FakeLocationTarget* a = Add<ZKTest::FakeLocationTarget>();
    a->category = 2;
    a->word = 70;
    ZKTest::FakeLocationTarget* b = Add<ZKTest::FakeLocationTarget>();
    b->category = 3;
    b->word = 70;
    b->position = {20.0f, 0.0f, 0.0f, 1.0f};
    GameSensorMapLocationQuery query;
    query.flags = 0;
    // The first id is compared with the category, the second with the word. Each has its own
    // switch, and an id is ignored while its switch is off.
    query.firstIdSwitch = 1;
    query.firstId = 2;
    EXPECT_EQ(sensor.SearchMapLocations(query), 1);
    // The first id has to be switched off here. If it stayed on, b with category 3 would still be
    // left out and the count would be 1.
    query.firstIdSwitch = 0;
    query.secondIdSwitch = 1;
    query.secondId = 70;
    EXPECT_EQ(sensor.SearchMapLocations(query), 2);
    query.flags = kGameSensorRangeTest;
    query.radius = 10.0f;
    // Both locations match the word 70, but b stands at 20, outside the radius of 10.
    EXPECT_EQ(sensor.SearchMapLocations(query), 1);

    ZKTest::FakeBulletTarget* clear = Add<ZKTest::FakeBulletTarget>(static_cast<zk_uint8>(0));
    ZKTest::FakeBulletTarget* set = Add<ZKTest::FakeBulletTarget>(static_cast<zk_uint8>(1));
    GameSensorBulletQuery bullets;
    bullets.flags = 0;
    // Both switches are on by default, so targets with the byte clear and targets with it set are
    // found. Turning one switch off removes just its own half.
    EXPECT_EQ(sensor.SearchBulletTargets(bullets), 2);
    bullets.clearSwitch = 0;
    sensor.SearchBulletTargets(bullets);
    EXPECT_EQ(Results(), (std::vector<TargetCtrl*>{set}));
    bullets.clearSwitch = 1;
    bullets.setSwitch = 0;
    sensor.SearchBulletTargets(bullets);
    EXPECT_EQ(Results(), (std::vector<TargetCtrl*>{clear}));
}

// A plain TEST starts no game, so the sensor has no target manager to ask. Every search must then
// return a count of 0 instead of failing.
TEST(SensorWithoutGameTest, NoTargetManagerFindsNothing) {
    GameSensor sensor(nullptr);
    EXPECT_EQ(sensor.SearchCharacters(GameSensorQuery()), 0);
    EXPECT_EQ(sensor.SearchMapObjects(GameSensorMapObjectQuery()), 0);
    EXPECT_EQ(sensor.SearchMapLocations(GameSensorMapLocationQuery()), 0);
    EXPECT_EQ(sensor.SearchBulletTargets(GameSensorBulletQuery()), 0);
    EXPECT_EQ(EventEntryValue(3), 0);
}

TEST(MapEntityHelpersTest, LevelsAndPartCallsGoThroughTheBackreadComponent) {
    MapEntity entity;
    // An entity without a back-read component has no level available, not even the lowest.
    EXPECT_FALSE(entity.IsLevelAvailable(0));
    ZKTest::BackreadLevels part;
    part.GiveTo(&entity);
    for (zk_uint8 level : {2, 3, 5, 6}) {
        part.Set(level);
        // The requests -1 and 0 both need level 3, and 1 needs level 6. Level 5 is in the list to
        // show that a part between the two still counts for the lower request only.
        EXPECT_EQ(entity.IsLevelAvailable(-1), level >= 3) << int(level);
        EXPECT_EQ(entity.IsLevelAvailable(0), level >= 3) << int(level);
        EXPECT_EQ(entity.IsLevelAvailable(1), level >= 6) << int(level);
    }
    // 0x13 is 19 and would pass as level 6 or more if it were read whole. Its low 4 bits are 3,
    // enough for request 0 but not for 1.
    part.Set(0x13);  // only the low 4 bits count
    EXPECT_TRUE(entity.IsLevelAvailable(0));
    EXPECT_FALSE(entity.IsLevelAvailable(1));

    int calls = 0;
    entity.SetChangeCallback([](MapEntity*, void* data) { ++*static_cast<int*>(data); }, &calls);
    entity.SetDrawMask(MapGroupMask{{1, 2, 3, 4}});
    entity.SetDrawMask(MapGroupMask{{1, 2, 3, 4}});
    entity.SetDrawMask(MapGroupMask{{1, 2, 3, 5}});
    // Three calls give two callbacks, because setting a mask equal to the current one reports no
    // change. The third differs in the last word alone, so all four words are compared.
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(entity.GetDrawMask().words[3], 5u);
    entity.SetMapId(0x0A020000);
    zk_int32 mapId = 0;
    entity.GetMapId(&mapId);
    EXPECT_EQ(mapId, 0x0A020000);
    // The part calls reach the back-read component's wanted level, readiness and settled test.
    ZKTest::FakeBackread* backread = entity.GetBackreadComponent() != nullptr
                                         ? static_cast<ZKTest::FakeBackread*>(entity.GetBackreadComponent())
                                         : nullptr;
    // The cast above is valid only because the helper gave the entity a FakeBackread.
    ASSERT_NE(backread, nullptr);
    entity.SetPartState(3);
    backread->readyLevel = 1;
    EXPECT_EQ(entity.TestPartState(1), 1);
    // The part is ready at level 1, yet asking for level 0 answers 0: the test is for that very
    // level, not for at least that level.
    EXPECT_EQ(entity.TestPartState(0), 0);
    EXPECT_TRUE(entity.NotifyPart());
    EXPECT_EQ(backread->requests, (std::vector<zk_int32>{3}));
    EXPECT_EQ(backread->settledQuestions, 1);
}

TEST_F(SensorTest, EventEntriesAnswerZeroWithoutTheBonfireTable) {
    // The entries are the bonfires' rest levels (their look-ups are the bonfire manager's); a
    // world without a map manager has none.
    ASSERT_NE(game->GetEventManager(), nullptr);
    // The answer for an entry that cannot be looked up is 0, for a small id and for a large one
    // alike.
    EXPECT_EQ(EventEntryValue(5), 0);
    EXPECT_EQ(EventEntryValue(0xFFFF), 0);
}

TEST(ContactViewpointTest, EachSideSeesTheOtherWithItsOwnData) {
    int p = 0, q = 0, other = 0;
    const char* a = "a";
    const char* b = "b";
    const Vector4 n = {0.0f, 1.0f, 0.0f, 0.0f};
    // The arguments are the viewer, the two sides, the normal, and the data of the first and
    // second side. Seen from the first side the normal is turned round, 1 becoming -1; the second
    // side gets it as it was passed.
    ViewpointContact fromP = ContactFromViewpoint(&p, &p, &q, n, a, b);
    EXPECT_EQ(fromP.other, &q);
    EXPECT_EQ(fromP.normal.y, -1.0f);
    EXPECT_EQ(fromP.ownData, a);
    EXPECT_EQ(fromP.otherData, b);
    ViewpointContact fromQ = ContactFromViewpoint(&q, &p, &q, n, a, b);
    EXPECT_EQ(fromQ.other, &p);
    EXPECT_EQ(fromQ.normal.y, 1.0f);
    EXPECT_EQ(fromQ.ownData, b);
    EXPECT_EQ(fromQ.otherData, a);
    // A viewer that is neither side gets no other object, but the normal and the first side's data
    // are filled in all the same. A caller can recognise this case only by the null pointer.
    ViewpointContact neither = ContactFromViewpoint(&other, &p, &q, n, a, b);
    EXPECT_EQ(neither.other, nullptr);
    EXPECT_EQ(neither.normal.y, 1.0f);
    EXPECT_EQ(neither.ownData, a);
}

}  // namespace GameSensorTest
