// The general location kinds without a phantom, in a game in play: the navigation faces a navimesh
// location switches, the wind a wind location keeps, the blood messages and message-free regions
// at the sign manager, the bullets a bullet location fires, and the ground and statue of a statue
// location.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "Fixtures/NgpWriter.h"
#include "Title/Game/World/Entity/EntityHandleTestSupport.h"
#include "Title/Game/World/MapBodyTestSupport.h"
#include "Title/Source/Game/Event/Point/EventPointBulletEmitter.h"
#include "Title/Source/Game/Map/Location/MapGeneralAdviceBloodMsgLocation.h"
#include "Title/Source/Game/Map/Location/MapGeneralBloodMsgDisableLocation.h"
#include "Title/Source/Game/Map/Location/MapGeneralBloodMsgLocation.h"
#include "Title/Source/Game/Map/Location/MapGeneralBulletLocation.h"
#include "Title/Source/Game/Map/Location/MapGeneralIntrudeLocation.h"
#include "Title/Source/Game/Map/Location/MapGeneralNavimeshLocation.h"
#include "Title/Source/Game/Map/Location/MapGeneralStatueLocation.h"
#include "Title/Source/Game/Map/Location/MapGeneralWindLocation.h"
#include "Title/Source/Game/Map/Gimmick/MapObjStatueComponent.h"
#include "Title/Source/Game/Map/Wind/MapPointWind.h"
#include "Title/Source/Game/Map/Wind/MapWindManager.h"
#include "Title/Source/Game/Navigation/Graph/NvNaviGraphData.h"
#include "Title/Source/Game/Navigation/Graph/NvNaviGraphIds.h"
#include "Title/Source/Game/Navigation/Graph/NvNaviGraphParts.h"
#include "Title/Source/Game/Navigation/NvNaviGraphWorld.h"
#include "Title/Source/Game/Navigation/NvNavigationSystem.h"
#include "Title/Source/Physics/PXUserData.h"
#include "Title/Source/Game/Sign/SignManager.h"
#include "Title/Source/Game/Sign/SignManager.h"
#include "Title/Source/Game/Sign/SignParam.h"
#include "Title/Source/Game/Sign/SignSetCtrlInterfaces.h"
#include "Title/Source/Game/World/Bullet/BulletCreateInfo.h"
#include "Title/Source/Game/World/Bullet/BulletManager.h"
#include "Title/Source/Game/World/Bullet/BulletObject.h"
#include "Title/StandIns/PlacedMapAreas.h"

namespace MapGeneralDirectLocationsTest {

constexpr zk_int32 kMap = 0x0A010000;

// A row of the kind and shape at the position, sizes (size1, size2, size3).
MapGeneralLocationSetup RowSetup(zk_uint8 kind, zk_uint8 shape, const Vector4& at, const Vector4& sizes,
                                 zk_int32 id = 100, zk_int32 parameter = 0) {
    MapGeneralLocationSetup setup;
    setup.eventId = id;
    setup.mapId = kMap;
    setup.rowIndex = 3;
    EventLocationRow& row = setup.row;
    row.position[0] = at.x;
    row.position[1] = at.y;
    row.position[2] = at.z;
    row.shape = shape;
    row.size1 = sizes.x;
    row.size2 = sizes.y;
    row.size3 = sizes.z;
    row.kind = kind;
    row.group = 7;
    row.parameter = parameter;
    return setup;
}

class DirectLocationTest : public EntityHandleTestSupport::HandleWorldTest {
protected:
    void SetUp() override {
        HandleWorldTest::SetUp();
        if (HasFatalFailure()) return;
        RegisterMapGeneralLocationClasses();
        ZKTest::SetMapTable(maps, {kMap});
    }
    void TearDown() override {
        if (graph != nullptr) {
            game->GetNavigationSystem()->GetGraphWorld()->RemoveGraphData(graph);
            graph->Unref();
        }
        HandleWorldTest::TearDown();
    }
    // A 4 x 4-cell graph of area 0 (the map's index in the map table) with the faces' words.
    const NvNaviGraphParts& LoadGraph(zk_uint32 flags) {
        ZKTest::NgpGridOptions options;
        options.area = 0;
        options.cellsX = 4;
        options.cellsZ = 4;
        options.flags = flags;
        const ZKTest::Bytes bytes = ZKTest::WriteNgp(ZKTest::MakeNgpGrid(options));
        graph = NvNaviGraphData::Create(GetSystemHeapAllocator());
        graph->AddRef();
        EXPECT_TRUE(graph->Load(bytes.data(), static_cast<zk_int64>(bytes.size())));
        EXPECT_TRUE(game->GetNavigationSystem()->GetGraphWorld()->AddGraphData(graph));
        return *graph->GetPart(0);
    }

    NvNaviGraphData* graph = nullptr;
};

TEST_F(DirectLocationTest, ANavimeshLocationEditsTheEventFacesItMeets) {
    const NvNaviGraphParts& part = LoadGraph(0x4F);
    // A sphere of radius 0.4 about the middle of cell (1, 1) meets its two faces only.
    MapGeneralNavimeshLocation sphere(
        RowSetup(7, EventLocationRow::kSphere, {1.5f, 0.0f, 1.5f, 1.0f}, {0.4f, 0, 0, 0}));
    ASSERT_TRUE(sphere.Activate());
    EXPECT_EQ(sphere.GetTargetCtrl(), nullptr);
    EXPECT_TRUE(sphere.SetFaceType(0x10));
    ASSERT_EQ(sphere.GetFaces().size(), 2u);
    for (zk_int32 face : sphere.GetFaces()) EXPECT_EQ(part.GetTriangleFlags(NvElementIndexOf(face)), 0x17u);
    EXPECT_EQ(part.GetTriangleFlags(0), 0x4Fu) << "a face outside the sphere";
    // The list stays: the faces are no longer of the event type, yet the commands still reach them.
    EXPECT_TRUE(sphere.SetFaceBits(0x300));
    EXPECT_EQ(part.GetTriangleFlags(NvElementIndexOf(sphere.GetFaces()[0])), 0x317u);
    EXPECT_TRUE(sphere.ClearFaceBits(0x101));
    EXPECT_EQ(part.GetTriangleFlags(NvElementIndexOf(sphere.GetFaces()[1])), 0x216u);
    sphere.Deactivate();
    EXPECT_TRUE(sphere.GetFaces().empty());

    // A box turned -45 degrees about y (local x along +x +z), 0.2 deep, along the diagonal of cells
    // (0, 0) to (3, 3).
    MapGeneralLocationSetup boxSetup =
        RowSetup(7, EventLocationRow::kBox, {2.0f, -0.5f, 2.0f, 1.0f}, {5.0f, 1.0f, 0.2f, 0});
    boxSetup.row.rotation[1] = -45.0f;
    MapGeneralNavimeshLocation box(boxSetup);
    EXPECT_TRUE(box.SetFaceBits(0x800));
    EXPECT_FALSE(box.GetFaces().empty());
    for (zk_int32 face : box.GetFaces()) {
        const zk_int32 cell = NvElementIndexOf(face) / 2;
        EXPECT_LE(std::abs(cell % 4 - cell / 4), 1) << "cell " << cell << " lies off the diagonal";
    }
}

TEST_F(DirectLocationTest, ANavimeshLocationWithoutEventFacesChangesNothingAndCollectsAgain) {
    // Every face of a plain type (0x08): nothing to collect.
    const NvNaviGraphParts& part = LoadGraph(0x0F);
    MapGeneralNavimeshLocation location(
        RowSetup(7, EventLocationRow::kCylinder, {2.0f, 0.0f, 2.0f, 1.0f}, {3.0f, 1.0f, 0, 0}));
    EXPECT_TRUE(location.SetFaceBits(0x100));
    EXPECT_TRUE(location.ClearFaceBits(0x7));
    EXPECT_TRUE(location.SetFaceType(0x40));
    EXPECT_TRUE(location.GetFaces().empty());
    for (zk_int32 t = 0; t < part.GetTriangleCount(); ++t) EXPECT_EQ(part.GetTriangleFlags(t), 0x0Fu) << t;
    // Once some faces are of the event type, the next command finds them.
    const zk_int32 id = NvMakeTriangleId(part.GetPartKey(), 10);
    graph->SetTriangleKind(&id, 1, 0x48);
    EXPECT_TRUE(location.SetFaceBits(0x100));
    ASSERT_EQ(location.GetFaces().size(), 1u);
    EXPECT_EQ(part.GetTriangleFlags(10), 0x14Fu);
    // A map the map manager does not know, and no map manager area at all, find no graph.
    MapGeneralLocationSetup elsewhere =
        RowSetup(7, EventLocationRow::kSphere, {2.0f, 0.0f, 2.0f, 1.0f}, {3.0f, 0, 0, 0});
    elsewhere.mapId = 0x0B000000;
    MapGeneralNavimeshLocation lost(elsewhere);
    EXPECT_TRUE(lost.SetFaceType(0x10));
    EXPECT_TRUE(lost.GetFaces().empty());
}

TEST_F(DirectLocationTest, StartingAWindTwiceLeavesOneWindSetFromTheRecord) {
    MapWindManager* winds = maps->GetWindSystem();
    std::unique_ptr<MapWindManager> own;
    if (winds == nullptr) {
        own = std::make_unique<MapWindManager>();
        winds = own.get();
        maps->SetWindSystem(winds);
    }
    const std::size_t before = winds->GetDirectionalWinds().size();
    // A cylinder of radius 6 and height 4 at (1, 2, 3), tilted 90 degrees about x: its axis is +z.
    MapGeneralLocationSetup setup =
        RowSetup(14, EventLocationRow::kCylinder, {1.0f, 2.0f, 3.0f, 1.0f}, {6.0f, 4.0f, 0, 0});
    setup.row.rotation[0] = 90.0f;
    {
        MapGeneralWindLocation location(setup);
        MapWindLocationRecord record;
        record.priority = 3;
        record.strength1 = 1.5f;
        record.strength2 = 2.5f;
        record.period = 4.0f;
        record.innerRadius = 5.0f;
        record.lifetime = -1.0f;
        record.reactorKinds = 0xFF15;
        ASSERT_TRUE(location.StartWind(record));
        ASSERT_TRUE(location.StartWind(record));
        winds->Update(0.0f);
        ASSERT_EQ(winds->GetDirectionalWinds().size(), before + 1);
        MapTargetDirectionalWind* wind = location.GetWind();
        EXPECT_EQ(winds->GetDirectionalWinds().back(), wind);
        EXPECT_EQ(wind->GetRefCount(), 2);
        EXPECT_FLOAT_EQ(wind->priority, 3.0f);
        const MapWindStrength& s = wind->strength;
        EXPECT_FLOAT_EQ(s.minStrength, 1.5f);
        EXPECT_FLOAT_EQ(s.maxStrength, 2.5f);
        EXPECT_FLOAT_EQ(s.minFrequency, 0.25f);
        EXPECT_FLOAT_EQ(s.maxFrequency, 0.25f);
        EXPECT_FLOAT_EQ(wind->innerRadius, 5.0f);
        EXPECT_FLOAT_EQ(wind->radius, 6.0f);
        EXPECT_NEAR(wind->origin.x, 1.0f, 1e-5f);
        EXPECT_NEAR(wind->direction.z, 4.0f, 1e-5f);
        EXPECT_NEAR(wind->direction.y, 0.0f, 1e-5f);
        // Six kind bits from the set, the active bit as created.
        EXPECT_EQ(wind->flags & MapWind::kKindBits, 0x15u << MapWind::kKindShift);
        EXPECT_NE(wind->flags & MapWind::kFlagActive, 0u);
        // A period of 0 makes a still wind.
        record.period = 0.0f;
        ASSERT_TRUE(location.StartWind(record));
        EXPECT_EQ(location.GetWind()->strength.maxFrequency, 0.0f);
    }
    // The location's end takes its wind out.
    winds->Update(0.0f);
    EXPECT_EQ(winds->GetDirectionalWinds().size(), before);
    maps->SetWindSystem(nullptr);
    MapGeneralWindLocation without(setup);
    EXPECT_FALSE(without.StartWind(MapWindLocationRecord()));
    EXPECT_EQ(without.GetWind(), nullptr);
    if (own == nullptr) maps->SetWindSystem(winds);
}

TEST_F(DirectLocationTest, AKind13MessageStaysDisabledUntilEnabled) {
    IBloodMessageSetCtrl* messages = GetBloodMessageSetCtrl();
    ASSERT_NE(messages, nullptr);
    // Facing +x (90 degrees about y): yaw pi/2.
    MapGeneralLocationSetup setup =
        RowSetup(13, EventLocationRow::kPoint, {4.0f, 5.0f, 6.0f, 1.0f}, {}, 100, 6001);
    setup.row.rotation[1] = 90.0f;
    MapGeneralBloodMsgLocation hidden(setup);
    EXPECT_FALSE(hidden.IsMessageEnabled());
    hidden.CreateMessage();
    ASSERT_TRUE(hidden.IsCreated());
    BloodMessageParam* message = messages->FindSign(hidden.GetSignHandle());
    ASSERT_NE(message, nullptr);
    // A developer message of the row's group.
    EXPECT_EQ(SignHandleBits::OriginOf(hidden.GetSignHandle()), kSignOriginGame);
    EXPECT_EQ(SignHandleBits::TypeOf(hidden.GetSignHandle()), kSignTypeMessage);
    EXPECT_FALSE(messages->IsEnabled(message));
    EXPECT_EQ(message->GetGroup(), 7u);
    NetSvrSignPlacement placement;
    messages->GetPlacement(&placement, message);
    EXPECT_EQ(placement.mapId, kMap);
    EXPECT_FLOAT_EQ(placement.z, 6.0f);
    EXPECT_NEAR(placement.yaw, 1.5707963f, 0.03f);  // kept as a signed byte
    hidden.SetMessageEnabled(true);
    EXPECT_TRUE(messages->IsEnabled(message));
    // Forgotten, the location only stores the flag.
    hidden.ForgetMessage();
    hidden.SetMessageEnabled(false);
    EXPECT_TRUE(messages->IsEnabled(message));
    EXPECT_FALSE(hidden.IsMessageEnabled());

    // Kind 12 starts enabled; an advice message disabled.
    MapGeneralBloodMsgLocation shown(RowSetup(12, EventLocationRow::kPoint, {}, {}, 101, 6002));
    EXPECT_TRUE(shown.IsMessageEnabled());
    MapGeneralAdviceBloodMsgLocation advice(RowSetup(22, EventLocationRow::kPoint, {}, {}, 102, 6003));
    EXPECT_FALSE(advice.IsMessageEnabled());
    shown.CreateMessage();
    EXPECT_TRUE(messages->IsEnabled(messages->FindSign(shown.GetSignHandle())));
    EXPECT_EQ(messages->CountSigns(), 2u);
}

TEST_F(DirectLocationTest, AMessageFreeRegionIsListedWhileEnabled) {
    const auto listed = [&](zk_int32 id) {
        const auto& areas = signs->GetEventAreaManager()->GetAreas();
        return std::count_if(areas.begin(), areas.end(), [&](const MapGeneralBloodMsgDisableLocation* r) {
            return r->GetEventId() == id && r->GetMapId() == kMap;
        });
    };
    {
        MapGeneralBloodMsgDisableLocation zone(
            RowSetup(19, EventLocationRow::kSphere, {}, {2.0f, 0, 0, 0}, 300));
        EXPECT_EQ(listed(300), 1);
        zone.SetEnabled(true);
        EXPECT_EQ(listed(300), 1) << "no change";
        zone.SetEnabled(false);
        EXPECT_EQ(listed(300), 0);
        zone.SetEnabled(true);
        EXPECT_EQ(listed(300), 1);
        // No message may be placed inside the listed sphere (radius 2 about the origin).
        EXPECT_FALSE(signs->IsPlacementAllowed(Vector4(1.0f, 0.0f, 1.0f, 1.0f)));
        EXPECT_TRUE(signs->IsPlacementAllowed(Vector4(3.0f, 0.0f, 0.0f, 1.0f)));
        EXPECT_TRUE(signs->IsInMessageExclusionArea(Vector4(0.0f, 1.0f, 0.0f, 1.0f)));
        MapGeneralBloodMsgDisableLocation off(
            RowSetup(20, EventLocationRow::kSphere, {}, {2.0f, 0, 0, 0}, 301));
        off.SetEnabled(false);
    }
    EXPECT_EQ(listed(300), 0) << "an enabled region leaves at its end";
    EXPECT_EQ(listed(301), 0);
    EXPECT_TRUE(signs->IsPlacementAllowed(Vector4(1.0f, 0.0f, 1.0f, 1.0f))) << "an empty list allows every place";
}

TEST_F(DirectLocationTest, ABulletLocationFiresFromItsMatrixThroughItsEmitter) {
    MapGeneralLocationSetup setup = RowSetup(4, EventLocationRow::kPoint, {3.0f, 4.0f, 5.0f, 1.0f}, {});
    setup.allocator = GetGlobalHeapAllocator();
    MapGeneralBulletLocation location(setup);
    EXPECT_FALSE(location.Fire(1, 0, nullptr)) << "no emitter before activation";
    ASSERT_TRUE(location.Activate());
    EXPECT_EQ(location.GetTargetCtrl(), nullptr);
    ASSERT_NE(location.GetEmitter(), nullptr);
    EXPECT_EQ(location.GetEmitter()->GetLocation(), &location);
    ASSERT_TRUE(location.Fire(1, 0, nullptr));
    ASSERT_EQ(bullets->GetBullets().size(), 1u);
    BulletCreateInfo info;
    zk_float32 life = 0.0f;
    bullets->GetBullets()[0]->MakeCreateInfo(&info, &life);
    EXPECT_EQ(info.bulletParamId, 1);
    EXPECT_EQ(info.systemGroup, EventPointBulletEmitter::kLaunchKind);
    EXPECT_FLOAT_EQ(info.startTransform.row[3].z, 5.0f);
    EXPECT_FALSE(location.Fire(2, 0, nullptr)) << "no row for bullet 2";
    location.Deactivate();
    EXPECT_EQ(location.GetEmitter(), nullptr);
    EXPECT_FALSE(location.Fire(1, 0, nullptr));
}

TEST_F(DirectLocationTest, AStatueLocationSnapsToTheGroundAndPlacesAStatueInItsGroups) {
    // A collision of area 0 (a map hit) with draw group 5, its top at y 0.5 under (2, 1, 2).
    MapAreaCtrl area;
    MapEntityTable hits;
    area.buildStep = 12;
    area.mapHitTable = &hits;
    ZKTest::SetMapAreaCtrl(maps, 0, &area);
    MapEntity ground;
    ground.SetPartType(2);
    ground.SetAreaSlot(0);
    ground.SetIndex(0);
    ground.SetDrawMask(MapGroupMask::Bit(5));
    hits.entries = {&ground};
    MapBodyTestSupport::MapBodies floors(game->GetPhysicsWorld());
    ASSERT_TRUE(floors.AddBox(std::make_unique<PXUserDataMapEntity>(&ground), {2.0f, 0.0f, 2.0f, 1.0f},
                              {1.0f, 0.5f, 1.0f, 0.0f}));

    MapGeneralStatueLocation location(RowSetup(21, EventLocationRow::kPoint, {2.0f, 1.0f, 2.0f, 1.0f}, {}));
    EXPECT_TRUE(location.GetGroundDrawMask().IsZero());
    ASSERT_TRUE(location.SnapToGround());
    EXPECT_NEAR(location.GetPosition().y, 0.5f, 1e-4f);
    EXPECT_NEAR(location.GetWorldMatrix().row[3].y, 0.5f, 1e-4f);
    EXPECT_EQ(location.GetGroundHandle().GetMapHit(), &ground);
    EXPECT_EQ(location.GetGroundDrawMask(), MapGroupMask::Bit(5));
    // Far above the floor the ray finds nothing.
    MapGeneralStatueLocation high(RowSetup(21, EventLocationRow::kPoint, {2.0f, 9.0f, 2.0f, 1.0f}, {}));
    EXPECT_FALSE(high.SnapToGround());
    EXPECT_FLOAT_EQ(high.GetPosition().y, 9.0f);

    // A statue object of the area: placed in the ground's groups at the location; placing another
    // statue there hides it again.
    MapEntityTable objects;
    area.entityTable = &objects;
    MapEntity statueObject;
    statueObject.SetPartType(1);
    statueObject.SetAreaSlot(0);
    statueObject.SetIndex(0);
    objects.entries = {&statueObject};
    auto* statue = new (ZKKR::GetDefaultHeap()) MapObjStatueComponent();
    statueObject.AddComponent(statue);
    IBloodstainSetCtrl* bloodstains = GetBloodstainSetCtrl();
    ASSERT_NE(bloodstains, nullptr);
    NetSvrSignPlacement where;
    where.mapId = kMap;
    zk_uint32 first = 0, second = 0;
    const BloodstainParam* sign = bloodstains->CreateHiddenBloodstain(&first, where, 0);
    const BloodstainParam* other = bloodstains->CreateHiddenBloodstain(&second, where, 0);
    location.PlaceStatue(statue, sign);
    EXPECT_EQ(statueObject.GetDrawMask(), MapGroupMask::Bit(5));
    EXPECT_NEAR(statueObject.GetMatrix().row[3].y, 0.5f, 1e-4f);
    EXPECT_EQ(location.GetStatueHandle().GetMapEntity(), &statueObject);
    EXPECT_EQ(location.GetRecordId(), first);
    location.PlaceStatue(nullptr, other);
    EXPECT_TRUE(statueObject.GetDrawMask().IsZero());
    EXPECT_EQ(location.GetRecordId(), second);
    // Without the sign controllers nothing is placed.
    GetSignManagerOfGame()->Finalize();
    location.PlaceStatue(statue, sign);
    EXPECT_TRUE(statueObject.GetDrawMask().IsZero());
    EXPECT_EQ(location.GetRecordId(), second);
    ASSERT_TRUE(GetSignManagerOfGame()->Initialize());
    ZKTest::SetMapAreaCtrl(maps, 0, nullptr);
}

}  // namespace MapGeneralDirectLocationsTest
