// The navigation-mesh builder: an entity per navigation-mesh part, each linked both ways with the
// graph record whose first word names its index (bits 17-23); an index past the entities links
// nothing, and Clear unlinks before the entities go.
#include "Title/Source/Game/Map/Navigation/MapAreaNaviMeshBuilder.h"

#include <gtest/gtest.h>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "Fixtures/MsbWriter.h"
#include "Fixtures/NgpWriter.h"
#include "Title/Source/Game/Map/Area/MapAreaLayout.h"
#include "Title/Source/Game/Map/Entity/MapEntity.h"
#include "Title/Source/Game/Map/Entity/MapEntityComponentCache.h"
#include "Title/Source/Game/Map/Entity/MapEntityComponentClasses.h"
#include "Title/Source/Game/Map/Entity/MapEntityFactory.h"
#include "Title/Source/Game/Navigation/Graph/NvNaviGraphData.h"
#include "Title/Source/Game/Navigation/Graph/NvNaviGraphParts.h"
#include "Title/Source/Physics/PXUserData.h"

namespace MapAreaNaviMeshBuilderTest {

TEST(MapAreaNaviMeshBuilder, RecordsAndMeshEntitiesLinkByTheIndexInTheRecordsFirstWord) {
    static const bool registered = [] {
        ZKRF::RegisterReflectionModule();
        RegisterTitlePhysicsModule();
        RegisterTitleMapModule();
        return true;
    }();
    (void)registered;
    ZKTest::MsbLayoutSpec plan;
    plan.models = {ZKTest::MsbModel(u"n0000B0", 4, 0)};
    plan.parts = {ZKTest::MsbPart(u"n0000B0_0000", 4, 0, 0), ZKTest::MsbPart(u"n0000B0_0001", 4, 1, 0)};
    const ZKTest::MsbImage image = ZKTest::WriteMsb(plan);
    MsbData msb(ZKKR::GetDefaultHeap());
    ASSERT_EQ(msb.Load(image.bytes.data(), static_cast<zk_uint32>(image.bytes.size())), kMsbLoaded);
    MapAreaCtrl area;
    MapAreaLayout layout(ZKKR::GetDefaultHeap(), &area);
    ASSERT_TRUE(layout.Load(&msb));
    area.layout = &layout;

    // Records naming entity 1, entity 0 (low bits set too) and entity 2, which does not exist.
    ZKTest::NgpFileDesc file;
    for (zk_uint32 key : {1u << 17, (0u << 17) | 0x1234u, 2u << 17}) {
        ZKTest::NgpPartDesc part;
        part.partKey = key;
        file.parts.push_back(part);
    }
    const ZKTest::Bytes bytes = ZKTest::WriteNgp(file);
    NvNaviGraphData* graph = NvNaviGraphData::Create(ZKKR::GetDefaultHeap());
    graph->AddRef();
    ASSERT_TRUE(graph->Load(bytes.data(), static_cast<zk_int64>(bytes.size())));
    ASSERT_EQ(graph->GetPartCount(), 3);

    MapEntityFactory factory(ZKKR::GetDefaultHeap(), &area, &layout, nullptr, MapEntityFactoryTables{});
    {
        MapAreaNaviMeshBuilder builder(ZKKR::GetDefaultHeap(), &area, &factory, graph);
        builder.Start();
        ASSERT_EQ(builder.GetMeshCount(), 2);
        EXPECT_EQ(builder.GetMesh(0)->GetKind(), MapEntity::kKindNavMesh);
        EXPECT_EQ(graph->GetPart(0)->GetMapEntity(), builder.GetMesh(1));
        EXPECT_EQ(graph->GetPart(1)->GetMapEntity(), builder.GetMesh(0));
        EXPECT_EQ(graph->GetPart(2)->GetMapEntity(), nullptr);
        EXPECT_EQ(GetMapNvmInfoComponent(builder.GetMesh(0))->naviMeshRecord, graph->GetPart(1));
        EXPECT_EQ(GetMapNvmInfoComponent(builder.GetMesh(1))->naviMeshRecord, graph->GetPart(0));

        // Building again starts from a clean slate.
        builder.Build();
        EXPECT_EQ(builder.GetMeshCount(), 2);
        EXPECT_EQ(graph->GetPart(0)->GetMapEntity(), builder.GetMesh(1));
        builder.Clear();
        EXPECT_EQ(builder.GetMeshCount(), 0);
        for (zk_int32 r = 0; r < 3; ++r) EXPECT_EQ(graph->GetPart(r)->GetMapEntity(), nullptr);
    }
    // Without a graph the entities are made and nothing is linked.
    MapAreaNaviMeshBuilder unlinked(ZKKR::GetDefaultHeap(), &area, &factory);
    unlinked.Build();
    EXPECT_EQ(unlinked.GetMeshCount(), 2);
    EXPECT_EQ(GetMapNvmInfoComponent(unlinked.GetMesh(0))->naviMeshRecord, nullptr);
    unlinked.Clear();
    graph->Unref();
    area.layout = nullptr;
}

}  // namespace MapAreaNaviMeshBuilderTest
