// In the running game: the map manager holds the snapshot data from its initialisation, an area's
// first build step reserves the area's slot, and the game manager answers the transition code of
// its start record.
#include <gtest/gtest.h>

#include "Title/App/GameTestSupport.h"
#include "Title/Source/Game/Map/Area/MapAreaCtrl.h"
#include "Title/Source/Game/Map/Area/MapAreaGameProviders.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Source/Game/Map/Area/MapSnapDataManager.h"
#include "Title/Source/Game/Map/Area/MapWorld.h"
#include "Title/Source/Game/World/Manager/GameManagerImp.h"

namespace MapSnapDataGameTest {

class ProvidersHost : public MapWorldHost {
public:
    const MapWorldList* GetWorldList() const override { return nullptr; }
    bool AreAllGroupsShown() const override { return false; }
    void PurgeUnusedResources() override {}
    MapAreaProviders* GetAreaProviders() const override { return MapAreaGameProviders::Get(); }
};

class SnapDataGameTest : public GameTestSupport::GameTest {};

TEST_F(SnapDataGameTest, AnAreasFirstBuildStepReservesItsSnapshotSlot) {
    GameManagerImp* game = StartInPlay();
    ASSERT_NE(game, nullptr);
    MapManager* maps = game->GetMapManager();
    ASSERT_NE(maps, nullptr);
    MapSnapDataManager* snaps = maps->GetSnapDataManager();
    ASSERT_NE(snaps, nullptr);
    ASSERT_NE(maps->GetHost(), nullptr);
    EXPECT_EQ(maps->GetHost()->GetTransitionCode(), game->GetStartRecord().transitionType);

    constexpr zk_int32 kMapId = 0x0C010000;
    ProvidersHost host;
    MapAreaCtrl area(GetGlobalHeapAllocator(), &host);
    area.mapId = kMapId;
    area.BuildStep();
    EXPECT_NE(snaps->GetObjectSnapshot(kMapId), nullptr);
    area.TeardownAll();
}

}  // namespace MapSnapDataGameTest
