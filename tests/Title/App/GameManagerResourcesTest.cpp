// The game's resource manager in the running application: the tables of a title folder reach
// their owners through it, a missing file ends failed and listed without stopping the play, its
// hooks run with the world and the play, the run report reads it, and nothing of it is left
// after its shutdown.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "Fixtures/DecalParamWriter.h"
#include "Fixtures/ParamTableWriter.h"
#include "Framework/Source/Resource/StartupLoadLedger.h"
#include "Framework/Source/Resource/MapPrefetcher.h"
#include "Framework/Source/Resource/ParamFileResourceObject.h"
#include "Title/App/AppTestSupport.h"
#include "Title/App/GameTestSupport.h"
#include "Title/Source/Graphics/Draw/AppDecalManager.h"
#include "Title/Source/Game/World/Manager/GameManagerImp.h"
#include "Title/Source/App/RunReport.h"
#include "Title/Source/App/RunReportSamplers.h"
#include "Title/Source/Game/World/Bullet/BulletManager.h"
#include "Title/Source/Game/World/Manager/RumbleManager.h"
#include "Title/Source/Graphics/AppModel/AppChrAppearanceParams.h"
#include "Title/Source/Graphics/AppModel/AppFlverResourceFactory.h"
#include "Title/Source/Graphics/AppModel/AppResourceManager.h"

namespace GameManagerResourcesTest {

using ZKTest::Bytes;

// A table of one row of rowSize bytes, id 1.
Bytes TableOfRowSize(zk_size_t rowSize) {
    ZKTest::ParamTableDescription table;
    ZKTest::ParamTableRow row;
    row.id = 1;
    row.data.assign(rowSize, 0);
    table.rows.push_back(row);
    return ZKTest::WriteParamTable(table).bytes;
}

// What the resource manager showed when the game manager ended (its last state change, after
// the shutdown and before the manager goes).
struct EndOfGame {
    bool seen = false;
    zk_size_t liveObjects = 0;
    bool shuttingDown = false;
};
EndOfGame& Ended() {
    static EndOfGame ended;
    return ended;
}
void OnState(const GameManagerImp& game) {
    if (game.GetState() != kGameStateEnded || game.GetResourceManager() == nullptr) return;
    Ended().seen = true;
    Ended().liveObjects = game.GetResourceManager()->GetLiveObjectCount();
    Ended().shuttingDown = game.GetResourceManager()->IsShuttingDown();
}

// Records the maps whose files the prefetcher asks for.
class RecordingPrefetch : public MapPrefetchService {
public:
    bool PrefetchFile(const zk_wchar*, zk_int32 mapId) override {
        maps.push_back(mapId);
        return true;
    }
    bool HasPrefetchPending() override { return false; }
    std::vector<zk_int32> maps;
};

class GameResourcesTest : public GameTestSupport::GameAppTest {
protected:
    void SetUp() override {
        GameAppTest::SetUp();
        MapPrefetcher::SetService(&prefetch);
        Ended() = EndOfGame();
        GameManagerImp::SetStateObserver(&OnState);
        RunReport::Clear();
    }
    void TearDown() override {
        GameAppTest::TearDown();
        MapPrefetcher::SetService(nullptr);
        GameManagerImp::SetStateObserver(nullptr);
        RunReport::Clear();
    }
    void WriteParam(const std::string& name, const Bytes& bytes) {
        std::filesystem::create_directories(folder.Native("param"));
        ASSERT_TRUE(ZKTest::WriteFileBytes(folder.Native("param/" + name), bytes));
    }
    RecordingPrefetch prefetch;
};

TEST_F(GameResourcesTest, AFolderOfSomeTablesFillsTheirOwnersAndTheMissingOnesAreListedAsFailed) {
    WriteParam("CameraNoiseParam.param", TableOfRowSize(RumbleManager::kCameraNoiseRowSize));
    WriteParam("PadRumbleParam.param", TableOfRowSize(RumbleManager::kPadRumbleRowSize));
    WriteParam("DecalParam.param", ZKTest::WriteDecalParamTable({ZKTest::DecalParamRowData{}}));
    WriteParam("ChrWetAspectParam.param", TableOfRowSize(AppChrAppearanceParams::GetRequiredRowSize(AppChrAppearanceParams::kWetAspect)));
    WriteParam("ChrPhantomParam.param", TableOfRowSize(AppChrAppearanceParams::GetRequiredRowSize(AppChrAppearanceParams::kPhantom)));
    // An emissive table whose rows are too short for the materials: loaded, and not counted.
    WriteParam("ChrEmissiveParam.param", TableOfRowSize(8));
    WriteParam("ModelLinkLodTypeParam.param", TableOfRowSize(14));
    // A bullet table whose rows are too short for the bullet code: loaded, and refused by its check.
    WriteParam("BulletParam.param", TableOfRowSize(8));
    TitleStartsPlay();
    ASSERT_TRUE(Start());
    ASSERT_TRUE(RunFrames(200, [&] { return Game()->IsInGame(); })) << "state " << Game()->GetState();
    ASSERT_TRUE(DrainLoader(app->GetFileLoadingServiceObject()));

    AppResourceManager* resources = Game()->GetResourceManager();
    ASSERT_NE(resources, nullptr);
    const auto expect = [](const ResourceLoadCount& count, zk_int32 loaded, zk_int32 asked, const char* what) {
        EXPECT_EQ(count.loaded, loaded) << what;
        EXPECT_EQ(count.asked, asked) << what;
    };
    expect(Game()->GetRumbleManager()->GetTableCount(), 2, 2, "rumble");
    expect(Game()->GetDecalManager()->GetTableCount(), 1, 1, "decal");
    expect(Game()->GetChrAppearanceParams()->GetTableCount(), 2, 3, "appearance");
    expect(Game()->GetBulletManager()->GetTableCount(), 0, 4, "bullet");
    ASSERT_NE(GetAppSubsystems()->GetModelResourceFactory(), nullptr);
    expect(GetAppSubsystems()->GetModelResourceFactory()->GetLodTableCount(), 1, 1, "lod");
    EXPECT_EQ(Game()->GetDecalManager()->GetParamTable()->GetManager(), resources);

    // Every load ended, one way or the other, or was given up (the now-loading tips page lets its
    // layout go when the load it covers ends first); the missing files are listed, the present ones not.
    EXPECT_EQ(resources->GetRequestedLoadCount(),
              resources->GetLoadedCount() + resources->GetFailedLoadCount() + resources->GetCancelledLoadCount());
    const std::vector<std::string>& failed = resources->GetFailedPaths();
    const auto listed = [&](const std::string& path) {
        return std::find(failed.begin(), failed.end(), path) != failed.end();
    };
    EXPECT_TRUE(listed("param:/EnemyBulletParam.param"));
    EXPECT_TRUE(listed("title:/enc_regulation.bnd.dcx"));
    EXPECT_FALSE(listed("param:/BulletParam.param"));
    EXPECT_FALSE(listed("param:/PadRumbleParam.param"));
    // The world's and the play's hooks reached the manager: a prefetcher, asked for the start map.
    ASSERT_NE(resources->GetMapPrefetcher(), nullptr);
    EXPECT_NE(std::find(prefetch.maps.begin(), prefetch.maps.end(), Game()->GetCurrentMapId()), prefetch.maps.end());

    // The report reads the same numbers, with the start-up's own reads added.
    RunReportSamplers::SampleResources(RunReport::Phase::StateChange);
    const std::string json = RunReport::ToJson();
    EXPECT_NE(json.find("\"rumble\": {\n      \"asked\": 2,\n      \"loaded\": 2\n"), std::string::npos) << json;
    EXPECT_NE(json.find("\"requested\": " + std::to_string(StartupLoadLedger::GetRequestedCount() +
                                                           resources->GetRequestedLoadCount())),
              std::string::npos);

    Stop();
    EXPECT_EQ(GetGameManager(), nullptr);
    ASSERT_TRUE(Ended().seen);
    EXPECT_TRUE(Ended().shuttingDown);
    EXPECT_EQ(Ended().liveObjects, 0u);
}

}  // namespace GameManagerResourcesTest
