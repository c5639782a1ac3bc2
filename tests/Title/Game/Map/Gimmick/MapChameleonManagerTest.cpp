// The map's disguises: the areas' offers (at most three), the running disguises (at most four),
// an object taken and given back, following its character and left behind in another map.
#include "Title/Source/Game/Map/Gimmick/MapChameleonManager.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Title/Source/Game/Map/Entity/MapEntity.h"
#include "Title/Game/Map/Gimmick/MapChameleonWorldFake.h"

namespace MapChameleonManagerTest {

constexpr zk_int32 kArea = 10000000;
constexpr zk_int32 kOtherArea = 10010000;

// A row offering kind 0 (object id 500, weight 1) placed 90 degrees round and 0.5 up.
std::vector<zk_uint8> Row() {
    std::vector<zk_uint8> bytes(MapChameleonAreaData::kRowBytes, 0);
    const zk_int32 id = 500;
    const zk_float32 yaw = 90.0f, height = 0.5f;
    std::memcpy(&bytes[MapChameleonAreaData::kObjectIdsAt], &id, 4);
    std::memcpy(&bytes[MapChameleonAreaData::kYawOffsetsAt], &yaw, 4);
    std::memcpy(&bytes[MapChameleonAreaData::kHeightOffsetsAt], &height, 4);
    bytes[MapChameleonAreaData::kWeightsAt] = 1;
    return bytes;
}

struct ChameleonManagerTest : ::testing::Test {
    MapChameleonWorldFake world;
    MapChameleonManager manager{ZKKR::GetFallbackHeap(), &world};
    std::vector<zk_uint8> row = Row();
    std::vector<MapChameleonAreaData::Object> objects;

    void SetUp() override {
        world.mode = 2;
        manager.Enable();
    }
    // Four (or count) map-entity objects of id 500 in the area, handle words from base.
    bool Add(zk_int32 areaId, zk_uint32 base, zk_int32 count = 4) {
        objects.clear();
        for (zk_int32 i = 0; i < count; ++i) {
            const zk_uint32 word = (base + static_cast<zk_uint32>(i)) << 4 | kGameEntityHandleMapEntity;
            objects.push_back({500, GameEntityHandle(word)});
            world.objectMapIds[word] = areaId;
        }
        return manager.AddArea(areaId, row.data(), row.size(), &objects);
    }
    // A character (by its handle word) standing in the area.
    zk_uint32 Stand(zk_uint32 index, zk_int32 areaId) {
        const zk_uint32 word = index << 4 | kGameEntityHandleCharacter;
        world.groundMapIds[word] = areaId;
        return word;
    }
};

TEST_F(ChameleonManagerTest, WithThreeOffersHeldAFourthAreaOffersNothing) {
    ASSERT_TRUE(Add(kArea, 1));
    ASSERT_TRUE(Add(kArea + 100, 11));
    ASSERT_TRUE(Add(kArea + 200, 21));
    EXPECT_FALSE(Add(kOtherArea, 31));
    EXPECT_EQ(manager.GetAreaCount(), 3u);
    EXPECT_EQ(manager.FindArea(kOtherArea), nullptr);
    // Once one goes, the next area's offer is kept.
    manager.RemoveArea(kArea + 100);
    EXPECT_TRUE(Add(kOtherArea, 31));
    EXPECT_NE(manager.FindArea(kOtherArea), nullptr);
    // An area without a row offers nothing.
    manager.RemoveArea(kOtherArea);
    EXPECT_FALSE(manager.AddArea(kOtherArea, nullptr, 0, nullptr));
    EXPECT_EQ(manager.GetAreaCount(), 2u);
}

TEST_F(ChameleonManagerTest, AFifthDisguiseIsRefused) {
    // The other area still has free objects, but a fifth disguise never starts.
    ASSERT_TRUE(Add(kArea, 1));
    ASSERT_TRUE(Add(kOtherArea, 11));
    for (zk_uint32 i = 1; i <= 4; ++i) manager.Begin(Stand(i, kArea), 0);
    EXPECT_EQ(manager.ChooseKind(Stand(5, kOtherArea)), 0);
    manager.Begin(Stand(5, kOtherArea), 0);
    EXPECT_EQ(manager.GetActiveCount(), 4u);
    for (zk_uint32 i = 1; i <= 4; ++i) EXPECT_TRUE(manager.IsActiveFor(Stand(i, kArea)));
    EXPECT_FALSE(manager.IsActiveFor(Stand(5, kOtherArea)));
    // Every object of the first area is taken, so there is no kind left to choose there.
    EXPECT_EQ(manager.ChooseKind(Stand(5, kArea)), -1);
    // A character that begins again keeps one disguise.
    manager.Begin(Stand(2, kArea), 0);
    EXPECT_EQ(manager.GetActiveCount(), 4u);
    manager.End(Stand(3, kArea));
    EXPECT_EQ(manager.GetActiveCount(), 3u);
    EXPECT_EQ(manager.ChooseKind(Stand(5, kArea)), 0);
}

TEST_F(ChameleonManagerTest, ADisguiseTakesAnObjectFollowsItsCharacterAndGivesItBack) {
    ASSERT_TRUE(Add(kArea, 1));
    const zk_uint32 character = Stand(1, kArea);
    EXPECT_EQ(manager.ChooseKind(character), 0);
    manager.Begin(character, 0);
    ASSERT_TRUE(manager.IsActiveFor(character));
    const zk_uint32 object = manager.GetActive(0)->GetObject().GetWord();
    EXPECT_EQ(object, objects[0].handle.GetWord());
    ASSERT_EQ(world.stateRequests.size(), 1u);
    EXPECT_EQ(world.stateRequests[0].state, MapChameleonActiveObjCtrl::kTakenState);
    manager.Update();
    ASSERT_EQ(world.placements.size(), 1u);
    EXPECT_EQ(world.placements[0].object, object);
    EXPECT_NEAR(world.placements[0].yaw, 90.0f * 0.017453292f + 3.1415927f, 1e-5f);
    EXPECT_FLOAT_EQ(world.placements[0].height, 0.5f);
    EXPECT_EQ(world.localViews, std::vector<zk_uint32>{character});
    // Each new ground fades the object's model once; standing on nothing keeps the disguise.
    const MapEntity first, second;
    world.groundEntities[character] = &first;
    manager.Update();
    manager.Update();
    world.groundEntities[character] = nullptr;
    world.groundMapIds[character] = -1;
    manager.Update();
    EXPECT_TRUE(manager.IsActiveFor(character));
    ASSERT_EQ(world.crossFades.size(), 1u);
    EXPECT_EQ(world.crossFades[0].object, object);
    EXPECT_EQ(world.crossFades[0].ground, &first);
    EXPECT_EQ(manager.GetActive(0)->GetGround(), nullptr);
    // Walking onto a ground of another map ends the disguise and frees the object.
    world.groundEntities[character] = &second;
    world.groundMapIds[character] = kOtherArea;
    manager.Update();
    EXPECT_EQ(world.crossFades.back().ground, &second);
    EXPECT_EQ(world.localViews.size(), 4u) << "not shown once it is left behind";
    EXPECT_EQ(manager.GetActiveCount(), 0u);
    EXPECT_EQ(world.stateRequests.back().state, MapChameleonActiveObjCtrl::kFreeState);
    EXPECT_EQ(world.stateRequests.back().object, object);
    // The freed object is the first one taken again.
    world.groundMapIds[character] = kArea;
    manager.Begin(character, 0);
    EXPECT_EQ(manager.GetActive(0)->GetObject().GetWord(), object);
}

TEST_F(ChameleonManagerTest, NoDisguiseOutsideModesTwoAndThreeOrAnOfferedAreaAndNoneAfterItsAreaGoes) {
    ASSERT_TRUE(Add(kArea, 1));
    const zk_uint32 character = Stand(1, kArea);
    world.mode = 1;
    manager.Begin(character, 0);
    EXPECT_EQ(manager.GetActiveCount(), 0u);
    world.mode = 3;
    manager.Begin(Stand(2, kOtherArea), 0);
    EXPECT_EQ(manager.GetActiveCount(), 0u);
    // A kind the area does not offer: the failed disguise goes at the next update.
    manager.Begin(character, 2);
    EXPECT_EQ(manager.GetActiveCount(), 1u);
    EXPECT_FALSE(manager.IsActiveFor(character));
    manager.Update();
    EXPECT_EQ(manager.GetActiveCount(), 0u);
    manager.Begin(character, 0);
    ASSERT_TRUE(manager.IsActiveFor(character));
    // Disabled, nothing is updated; the area's removal ends the disguise.
    manager.Disable();
    world.groundMapIds[character] = kOtherArea;
    manager.Update();
    EXPECT_TRUE(manager.IsActiveFor(character));
    manager.RemoveArea(kArea);
    EXPECT_EQ(manager.GetActiveCount(), 0u);
    EXPECT_EQ(manager.GetAreaCount(), 0u);
    // A lost character loses its disguise.
    manager.Enable();
    ASSERT_TRUE(Add(kArea, 1));
    world.groundMapIds[character] = kArea;
    manager.Begin(character, 0);
    ASSERT_TRUE(manager.IsActiveFor(character));
    world.groundMapIds.erase(character);
    manager.Update();
    EXPECT_EQ(manager.GetActiveCount(), 0u);
}

}  // namespace MapChameleonManagerTest
