// The area's cube-environment light maps: ids read from the names' 9th to 12th characters, names
// too short to carry one (or without digits there) skipped, each texture held while the bank lives, and the 8-bit look-up
// through the map manager's area.
#include "Title/Source/Game/Map/Environment/MapCubeEnvLightMapBank.h"

#include <gtest/gtest.h>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Framework/Source/Resource/Texture.h"
#include "Framework/Source/Resource/TextureContainer.h"
#include "Title/App/GameTestSupport.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/StandIns/PlacedMapAreas.h"

namespace MapCubeEnvLightMapBankTest {

// Checks three steps in turn: reading an id from a name, pairing a binder's textures while holding
// references to them, and looking a light map up by area slot. The textures are stack objects,
// declared before the binder and the bank that refer to them, so both holders are destroyed first.
// The look-up test completes its chain of game, area and bank one link at a time and expects null
// until the last link is in place.
class LightMap : public Texture {
public:
    LightMap() : Texture(kTextureKindCube, nullptr) {}
};

TEST(MapCubeEnvLightMapBankTest, IdsComeFromTheNinthToTwelfthCharacters) {
    struct Case {
        const zk_wchar* name;
        zk_int32 id;
    };
    // The id is the four characters from index 8, so "m10_00__0123" gives 0123, or 123, and text
    // after them is ignored. With 11 characters "m10_00__012" has one too few. '/' is the code
    // just before '0', which tests the lower edge of the digit range.
    const Case cases[] = {
        {u"m10_00__0123", 123},   {u"envlight0123_cube", 123}, {u"m10_00__9999", 9999},
        {u"m10_00__0000", 0},     {u"m10_00__012", -1},        {u"", -1},
        {nullptr, -1},            {u"m10_00__01a3", -1},       {u"m10_00__01/3_cube", -1},
    };
    for (const Case& c : cases) EXPECT_EQ(MapCubeEnvLightMapBank::ReadId(c.name), c.id) << c.id;
}

TEST(MapCubeEnvLightMapBankTest, PairsTheBindersTexturesAndHoldsThemUntilItGoes) {
    LightMap textures[4];
    TextureContainer binder(ZKKR::GetDefaultHeap());
    ASSERT_TRUE(binder.AddTexture(u"m10_00__0123", &textures[0]));
    ASSERT_TRUE(binder.AddTexture(u"short", &textures[1]));
    ASSERT_TRUE(binder.AddTexture(u"m10_01__0300", &textures[2]));
    // This repeats id 123 under another name, so the order of adding decides which texture Find
    // returns.
    ASSERT_TRUE(binder.AddTexture(u"m10_02__0123", &textures[3]));
    {
        MapCubeEnvLightMapBank bank(ZKKR::GetDefaultHeap());
        // A null binder leaves the bank empty, and the same bank can still be set up afterwards.
        bank.Setup(nullptr);
        EXPECT_EQ(bank.GetCount(), 0);
        bank.Setup(&binder);
        EXPECT_EQ(bank.GetCount(), 3) << "the short name makes no pair";
        EXPECT_EQ(bank.Find(123), &textures[0]) << "the first pair of the id";
        EXPECT_EQ(bank.Find(300), &textures[2]);
        EXPECT_EQ(bank.Find(-1), nullptr);
        EXPECT_EQ(bank.Find(7), nullptr);
        EXPECT_EQ(textures[0].GetReferenceCount(), 3u) << "its own, the binder's and the bank's";
        // The skipped texture gets no reference from the bank: only its own and the binder's are
        // counted.
        EXPECT_EQ(textures[1].GetReferenceCount(), 2u);
    }
    EXPECT_EQ(textures[0].GetReferenceCount(), 2u);
    EXPECT_EQ(textures[2].GetReferenceCount(), 2u);
    binder.Clear();
}

// An area whose light-map bank the test hands in (not owned).
class BankArea : public MapAreaCtrl {
public:
    void SetBank(MapCubeEnvLightMapBank* bank) {
        m_parts[static_cast<zk_int32>(MapAreaPart::CubeEnvLightMapBank)] = bank;
    }
    // The derived destructor runs before the base one, so the base part no longer sees a bank that
    // belongs to the test.
    ~BankArea() override { SetBank(nullptr); }
};

class MapCubeEnvLightMapLookupTest : public GameTestSupport::GameTest {};

TEST_F(MapCubeEnvLightMapLookupTest, TheAreasLookUpFindsOnlyEightBitIds) {
    constexpr zk_int32 kSlot = 3;
    LightMap low, high;
    TextureContainer binder(ZKKR::GetDefaultHeap());
    ASSERT_TRUE(binder.AddTexture(u"m10_00__0255", &low));
    ASSERT_TRUE(binder.AddTexture(u"m10_00__0300", &high));
    EXPECT_EQ(FindCubeEnvLightMap(kSlot, 255), nullptr) << "no game";
    GameWorld* game = StartInPlay();
    ASSERT_NE(game, nullptr);
    MapManager* maps = game->GetMapManager();
    ASSERT_NE(maps, nullptr);
    MapCubeEnvLightMapBank bank(ZKKR::GetDefaultHeap());
    bank.Setup(&binder);
    BankArea area;
    EXPECT_EQ(FindCubeEnvLightMap(kSlot, 255), nullptr) << "no area";
    ZKTest::SetMapAreaCtrl(maps, kSlot, &area);
    EXPECT_EQ(FindCubeEnvLightMap(kSlot, 255), nullptr) << "no bank";
    area.SetBank(&bank);
    EXPECT_EQ(FindCubeEnvLightMap(kSlot, 255), &low);
    EXPECT_EQ(bank.Find(300), &high);
    // 300 as an 8-bit id is 44: the look-up never reaches the light map of 300.
    EXPECT_EQ(FindCubeEnvLightMap(kSlot, static_cast<zk_uint8>(300)), nullptr);
    EXPECT_EQ(FindCubeEnvLightMap(kSlot + 1, 255), nullptr);
    // The area is a local of this test, while the game lives on until the fixture tears it down,
    // so the table must drop the pointer first.
    ZKTest::SetMapAreaCtrl(maps, kSlot, nullptr);
}

}  // namespace MapCubeEnvLightMapBankTest
