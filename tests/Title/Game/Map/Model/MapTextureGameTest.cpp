// In the running game: the map manager's texture manager joins the model loader's texture
// factories, an area's first build step registers the area as the owner of its map's textures and
// its teardown takes the registration back; the resolution manager is the installed one.
#include <gtest/gtest.h>

#include "Title/App/GameTestSupport.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Title/Source/Graphics/AppModel/AppFlverResourceFactory.h"
#include "Title/Source/Game/Map/Area/MapAreaCtrl.h"
#include "Title/Source/Game/Map/Area/MapAreaGameProviders.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Source/Game/Map/Model/MapTextureManager.h"
#include "Title/Source/Game/Map/Model/MapTextureResolutionManager.h"
#include "Title/Source/Game/Map/Area/MapWorld.h"
#include "Title/Source/Game/World/Manager/GameManagerImp.h"

namespace MapTextureGameTest {

class ProvidersHost : public MapWorldHost {
public:
    const MapWorldList* GetWorldList() const override { return nullptr; }
    bool AreAllGroupsShown() const override { return false; }
    void PurgeUnusedResources() override {}
    MapAreaProviders* GetAreaProviders() const override { return MapAreaGameProviders::Get(); }
};

// The model loader the game's models go through, installed for the game's life.
class MapTextureGameTest : public GameTestSupport::GameTest {
protected:
    void SetUp() override {
        AppFlverResourceFactory::Install(&models);
        GameTest::SetUp();
    }
    void TearDown() override {
        GameTest::TearDown();
        AppFlverResourceFactory::Install(nullptr);
    }
    AppFlverResourceFactory models{ZKKR::GetFallbackHeap()};
};

TEST_F(MapTextureGameTest, AnAreaOwnsItsMapsTexturesFromItsFirstBuildStepToItsTeardown) {
    GameManagerImp* game = StartInPlay();
    ASSERT_NE(game, nullptr);
    MapManager* maps = game->GetMapManager();
    ASSERT_NE(maps, nullptr);
    MapTextureManager* textures = maps->GetTextureManager();
    ASSERT_NE(textures, nullptr);
    EXPECT_TRUE(textures->IsAttached());
    EXPECT_EQ(models.GetFirstTextureFactory(), textures);  // asked before the character textures
    EXPECT_EQ(GetMapTextureResolutionManager(), maps->GetTextureResolutionManager());

    constexpr zk_int32 kMapId = 0x0C010000;  // m12_01_00_00
    ProvidersHost host;
    MapAreaCtrl area(GetGlobalHeapAllocator(), &host);
    area.mapId = kMapId;
    area.BuildStep();
    EXPECT_EQ(textures->FindOwner(kMapId), &area);
    MapTexture* wall = textures->CreateTexture(u"N:\\map\\m12_01_00_00\\tex\\wall.tga");
    ASSERT_NE(wall, nullptr);
    EXPECT_EQ(wall->GetOwner(), &area);
    area.TeardownAll();
    EXPECT_EQ(textures->FindOwner(kMapId), nullptr);
    DestroyGameManager(GetGlobalHeapAllocator());
    EXPECT_EQ(models.GetFirstTextureFactory(), nullptr);
}

}  // namespace MapTextureGameTest
