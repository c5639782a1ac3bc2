// The network parameter container over the running game's resource manager: its load reads the
// four tables of the title folder and returns with them read, so the first reader after it finds
// them without a frame in between.
#include <filesystem>
#include <string>

#include "Fixtures/NetworkParamWriter.h"
#include "Framework/Source/Resource/ParamFileResourceObject.h"
#include "Title/App/AppTestSupport.h"
#include "Title/App/GameTestSupport.h"
#include "Title/Source/Game/World/Manager/GameManagerImp.h"
#include "Title/Source/Graphics/AppModel/AppResourceManager.h"
#include "Title/Source/Network/Session/NetParamContainer.h"

namespace NetParamContainerFilesTest {

class NetParamFilesTest : public GameTestSupport::GameAppTest {
protected:
    void WriteParam(const std::string& name, const ZKTest::Bytes& bytes) {
        std::filesystem::create_directories(folder.Native("param"));
        ASSERT_TRUE(ZKTest::WriteFileBytes(folder.Native("param/" + name), bytes));
    }
};

TEST_F(NetParamFilesTest, LoadReturnsWithTheTitleFoldersTablesRead) {
    ZKTest::NetworkParamRowValues values;
    values.memberWait = 44;
    values.penaltyThreshold = 10;
    WriteParam("NetworkParam.param", ZKTest::WriteNetworkParamTable(values));
    WriteParam("NetworkAreaParam.param", ZKTest::WriteNetworkAreaParamTable({{0, 1}, {0x0A020000u, 6}}));
    const zk_uint8 record[16] = {1, 0, 7};
    WriteParam("OnlineEventParam.param", ZKTest::WriteOnlineEventParamTable(record));
    ZKTest::NetworkMessageParamRowValues notice;
    notice.notice = 29;
    notice.ids[3] = 1219003;
    WriteParam("NetworkMessageParam.param", ZKTest::WriteNetworkMessageParamTable({notice}));
    TitleStartsPlay();
    ASSERT_TRUE(Start());
    ASSERT_TRUE(RunFrames(200, [&] { return Game()->IsInGame(); })) << "state " << Game()->GetState();
    ASSERT_TRUE(DrainLoader(app->GetFileLoadingServiceObject()));
    AppResourceManager* resources = Game()->GetResourceManager();
    ASSERT_NE(resources, nullptr);

    NetParamContainer params;
    bool loaded = false;
    OnRealClock([&] { loaded = params.Load(resources); });
    EXPECT_TRUE(loaded);
    // No frame and no loader step since the load: it waited for the reads itself.
    EXPECT_EQ(params.GetTableCount().asked, 4);
    EXPECT_EQ(params.GetTableCount().loaded, 4);
    EXPECT_EQ(NetParamContainer::ReadMemberWait(&params), 44);
    EXPECT_EQ(NetParamContainer::ReadPenaltyParams(&params).threshold, 10);
    EXPECT_EQ(params.GetAreaParam(0x0A020000u).U8(24, 0), 6);
    EXPECT_EQ(params.GetParamRecord().bytes[2], 7);
    EXPECT_EQ(params.GetMessageRow(29).ids[3], 1219003u);
    ParamFileResourceObject* file = params.GetResource(NetParamContainer::kNetworkParam);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->GetManager(), resources);
    params.ReleaseAll();
}

}  // namespace NetParamContainerFilesTest
