// The path follower's search for doors and ladders near the character, over map targets of a
// started game: a door counts when its gimmick code gives 0, the nearest ladder is the one whose
// nearer end (dummy polygon 191 or 192) is closer, a ladder without ends counting at 99999.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Fixtures/FakeTargets.h"
#include "Fixtures/MapObjGimmickTestSupport.h"
#include "Title/App/GameTestSupport.h"
#include "Title/Game/Map/MapBackreadTestSupport.h"
#include "Title/Source/Game/Character/Ai/ChrAiNavimeshCtrl.h"
#include "Title/Source/Game/Map/Gimmick/MapObjLadderComponent.h"
#include "Title/Source/Game/Map/MapStandIns.h"
#include "Title/Source/Game/Map/Gimmick/MapObjDoorComponent.h"
#include "Title/Source/Game/Map/Gimmick/MapObjWhiteDoorComponent.h"
#include "Title/Source/Game/Target/TargetManager.h"

namespace ChrAiNavimeshMapObjectsTest {

// A map object: its entity (level available), its target at a point, and the components a test
// gives it.
struct MapObject {
    explicit MapObject(const Vector4& at) : target(&entity) {
        part.Set(3);
        part.GiveTo(&entity);
        target.PlaceAt(at);
    }
    ~MapObject() {
        for (GameEntityComponent* component : added) entity.RemoveComponent(component, false);
    }
    void Add(GameEntityComponent* component) {
        entity.AddComponent(component);
        added.push_back(component);
    }
    void End(zk_int32 poly, const Vector4& at) {
        Matrix44 end = Matrix44::Identity();
        end.row[3] = at;
        entity.dummyPolys.Place(poly, end);
    }
    // A map entity whose model's dummy polygons the test places.
    struct Entity : MapEntity {
        void GetDummyPolyInfo(zk_int32 id, DummyPolyMatrixQuery* out) override { dummyPolys.Answer(id, out); }
        ZKTest::PlacedDummyPolys dummyPolys;
    };
    Entity entity;
    ZKTest::BackreadLevels part;
    ZKTest::FakeMapTarget target;
    MapObjGimmickComponent gimmick;
    MapObjLadderComponent ladder;
    MapObjDoorComponent door;
    std::vector<GameEntityComponent*> added;
};

class MapObjectsTest : public GameTestSupport::GameTest {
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
        for (auto& object : objects) ZKTest::UnregisterTarget(targets, &object->target);
        objects.clear();
        GameTest::TearDown();
    }
    MapObject& Add(const Vector4& at) {
        objects.push_back(std::make_unique<MapObject>(at));
        ZKTest::RegisterTarget(targets, &objects.back()->target);
        return *objects.back();
    }
    GameManagerImp* game = nullptr;
    TargetManager* targets = nullptr;
    std::vector<std::unique_ptr<MapObject>> objects;
    ChrAiNavimeshCtrl ctrl;
};

TEST_F(MapObjectsTest, TheNearestLadderIsTheOneWhoseNearerEndIsCloser) {
    // The target of the first stands farther than the second's, but its lower end is nearer.
    MapObject& ends = Add({12.0f, 0.0f, 0.0f, 1.0f});
    ends.Add(&ends.gimmick);
    ends.Add(&ends.ladder);
    ends.End(191, {10.0f, 0.0f, 0.0f, 1.0f});
    ends.End(192, {10.0f, 5.0f, 0.0f, 1.0f});
    MapObject& topOnly = Add({3.0f, 0.0f, 0.0f, 1.0f});
    topOnly.Add(&topOnly.gimmick);
    topOnly.Add(&topOnly.ladder);
    topOnly.End(192, {20.0f, 0.0f, 0.0f, 1.0f});
    MapObject& bare = Add({1.0f, 0.0f, 0.0f, 1.0f});
    bare.Add(&bare.ladder);
    // Not a ladder, though nearest; and a ladder beyond 70.
    MapObject& plain = Add({0.5f, 0.0f, 0.0f, 1.0f});
    plain.Add(&plain.gimmick);
    MapObject& far = Add({80.0f, 0.0f, 0.0f, 1.0f});
    far.Add(&far.ladder);

    EXPECT_EQ(ctrl.FindNearbyMapObject(ChrAiNavimeshCtrl::kMapObjectLadder), &ends.target);
    ends.target.alive = false;
    EXPECT_EQ(ctrl.FindNearbyMapObject(ChrAiNavimeshCtrl::kMapObjectLadder), &topOnly.target);
    topOnly.target.alive = false;
    // Without ends: at 99999, still below the limit.
    EXPECT_EQ(ctrl.FindNearbyMapObject(ChrAiNavimeshCtrl::kMapObjectLadder), &bare.target);
    EXPECT_EQ(ctrl.FindNearbyMapObject(7), nullptr);
}

TEST_F(MapObjectsTest, TheNearestDoorWithinFiveWhoseGimmickCodeGivesZeroIsFound) {
    MapObject& closed = Add({1.0f, 0.0f, 0.0f, 1.0f});
    closed.door.gimmickCodeClass = 2;
    closed.Add(&closed.door);
    MapObject& open = Add({2.0f, 0.0f, 0.0f, 1.0f});
    open.Add(&open.door);
    MapObject& far = Add({6.0f, 0.0f, 0.0f, 1.0f});
    far.Add(&far.door);
    EXPECT_EQ(ctrl.FindNearbyMapObject(ChrAiNavimeshCtrl::kMapObjectDoor), &open.target);
    open.target.alive = false;
    EXPECT_EQ(ctrl.FindNearbyMapObject(ChrAiNavimeshCtrl::kMapObjectDoor), nullptr);
    // Nothing is ahead without a route, a status record or the option.
    EXPECT_FALSE(ctrl.IsMapObjectAhead(ChrAiNavimeshCtrl::kMapObjectDoor));
    EXPECT_EQ(ctrl.FindMapObjectAhead(), nullptr);
}

}  // namespace ChrAiNavimeshMapObjectsTest
