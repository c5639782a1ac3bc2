// The area's statue control: when the player's floor changes, the area's statue signs go to the
// nearest free statue location in view within the event distance, a location whose statue is in
// view keeps its sign, and one out of view lets it go.
#include <cstring>
#include <memory>

#include <gtest/gtest.h>

#include "Fixtures/EventPointTableWriter.h"
#include "Fixtures/MsbWriter.h"
#include "Title/Game/Event/EventTablesTestSupport.h"
#include "Title/Game/World/MapBodyTestSupport.h"
#include "Title/Source/Game/Event/Point/EventPointAreaCtrl.h"
#include "Title/Source/Game/Event/Point/EventPointManager.h"
#include "Title/Source/Game/Map/Gimmick/MapAreaGimmickLists.h"
#include "Title/Source/Game/Map/Location/MapGeneralStatueLocation.h"
#include "Title/Source/Game/Map/Area/MsbData.h"
#include "Title/Source/Physics/PXUserData.h"
#include "Title/Source/Game/Sign/SignManager.h"
#include "Title/Source/Game/Sign/SignParam.h"
#include "Title/Source/Game/Sign/SignSetCtrlInterfaces.h"
#include "Title/StandIns/PlacedMapAreas.h"

namespace MapAreaStatueCtrlTest {

using ZKTest::EventPointRowSpec;

EventPointRowSpec StatueRow(zk_uint32 id, zk_float32 x) {
    EventPointRowSpec row;
    row.id = id;
    row.type = 21;
    row.position[0] = x;
    row.length = 48;
    return row;
}

class AreaStatueTest : public EventTablesTestSupport::EventTablesTest {
protected:
    // The event distance as the common float table's row 12.
    void Distance(zk_float32 reach) {
        std::vector<ZKTest::ParamTableRow> rows;
        for (zk_uint32 i = 0; i <= MapAreaStatueCtrl::kMaxDistanceParam; ++i) {
            zk_int32 bits = 0;
            if (i == static_cast<zk_uint32>(MapAreaStatueCtrl::kMaxDistanceParam)) std::memcpy(&bits, &reach, 4);
            rows.push_back(Words(i, {bits}));
        }
        Deliver(EventManager::kEventCommonParamFloat, rows);
    }
    // A floor entity of area slot 0 whose part record has the floor groups.
    void Floor(MapEntity* entity, zk_uint32 groups) {
        ZKTest::MsbLayoutSpec plan;
        ZKTest::MsbPartSpec part = ZKTest::MsbPart(u"h0000B0", 3, 0, 0);
        part.floorGroups[0] = groups;
        plan.parts.push_back(part);
        plan.models.push_back(ZKTest::MsbModel(u"h0000B0", 3, 0));
        images.push_back(ZKTest::WriteMsb(plan).bytes);
        layouts.push_back(std::make_unique<MsbData>(ZKKR::GetDefaultHeap()));
        ASSERT_EQ(layouts.back()->Load(images.back().data(), static_cast<zk_uint32>(images.back().size())), kMsbLoaded);
        entity->SetLayoutPartRecord(layouts.back()->GetPart(0));
        entity->SetBlockSlot(0);
    }
    void TearDown() override {
        if (events != nullptr && events->GetPointManager() != nullptr) events->GetPointManager()->Clear();
        EventTablesTest::TearDown();
    }

    std::vector<std::unique_ptr<MsbData>> layouts;
    ZKTest::Bytes locationImage, intrusionImage;
};

TEST_F(AreaStatueTest, SignsTakeTheNearestFreeLocationInViewWithinTheEventDistanceOnly) {
    Distance(3.0f);
    ASSERT_FLOAT_EQ(events->GetEventCommonFloat(MapAreaStatueCtrl::kMaxDistanceParam), 3.0f);
    constexpr zk_int32 kMap = EventFlagsTestSupport::kMap10_02;
    MapAreaCtrl area;
    area.mapId = kMap;
    area.slot = 0;
    // Statue locations at x 0, 2 and 10 on a ground of draw group 3.
    locationImage = ZKTest::WriteEventPointTable({StatueRow(1, 0.0f), StatueRow(2, 2.0f), StatueRow(3, 10.0f)});
    intrusionImage = ZKTest::WriteIntrusionTable({});
    area.locationTable = ParamTable(locationImage.data(), locationImage.size());
    area.intrusionTable = ParamTable(intrusionImage.data(), intrusionImage.size());
    EventPointManager* points = events->GetPointManager();
    ASSERT_NE(points, nullptr);
    ASSERT_TRUE(points->OnAreaActivated(kMap, &area));
    EventPointAreaCtrl* record = points->FindArea(kMap);
    ASSERT_NE(record, nullptr);
    MapAreaCtrl hitArea;
    MapEntityTable hits;
    hitArea.mapHitTable = &hits;
    MapEntity ground;
    ground.SetPartType(2);
    ground.SetAreaSlot(0);
    ground.SetIndex(0);
    ground.SetDrawMask(MapGroupMask::Bit(3));
    hits.entries = {&ground};
    ZKTest::SetMapAreaCtrl(maps, 0, &hitArea);
    MapBodyTestSupport::MapBodies floors(game->GetPhysicsWorld());
    ASSERT_TRUE(floors.AddBox(std::make_unique<PXUserDataMapEntity>(&ground), {5.0f, -1.0f, 0.0f, 1.0f},
                              {8.0f, 0.5f, 3.0f, 0.0f}));
    for (int frame = 0; frame < 4; ++frame) record->Update(false);
    auto* at0 = MapGeneralLocationCast<MapGeneralStatueLocation>(record->FindLocation(1));
    auto* at2 = MapGeneralLocationCast<MapGeneralStatueLocation>(record->FindLocation(2));
    auto* at10 = MapGeneralLocationCast<MapGeneralStatueLocation>(record->FindLocation(3));
    ASSERT_TRUE(at0 != nullptr && at2 != nullptr && at10 != nullptr);
    ASSERT_FALSE(at10->GetGroundHandle().IsEmpty());

    // Statue signs are the hidden bloodstains of the area: one a step from x 2, one beside x 0, one
    // far from every location, one of a map that is not loaded.
    hitArea.mapId = kMap;
    IBloodstainSetCtrl* bloodstains = GetBloodstainSetCtrl();
    ASSERT_NE(bloodstains, nullptr);
    const auto sign = [&](zk_int32 mapId, zk_float32 x) {
        NetSvrSignPlacement where;
        where.mapId = mapId;
        where.x = x;
        zk_uint32 handle = 0;
        bloodstains->CreateHiddenBloodstain(&handle, where, 0);
        return handle;
    };
    const zk_uint32 nearTwo = sign(kMap, 2.5f), nearZero = sign(kMap, 0.5f);
    sign(kMap, 30.0f);
    sign(kMap + 1, 10.0f);
    // A server bloodstain is no statue sign.
    bloodstains->CreateServerBloodstain(nullptr, NetSvrSignPlacement{kMap, 10.0f, 0.0f, 0.0f, 0.0f, 0}, 0);
    MapAreaStatueCtrl statues(&area);
    MapObjStatueComponent a, b, c, d;
    for (MapObjStatueComponent* statue : {&a, &b, &c, &d}) statues.Enter(statue);
    MapEntity inView, outOfView;
    Floor(&inView, 1u << 3);
    Floor(&outOfView, 1u << 4);

    statues.Update(nullptr, &inView);
    EXPECT_EQ(at2->GetRecordId(), nearTwo) << "the first sign's nearest";
    EXPECT_EQ(at0->GetRecordId(), nearZero);
    EXPECT_EQ(at10->GetRecordId(), 0u) << "the far sign gets no statue, the other map's is not this area's";
    const GameEntityHandle first = at2->GetStatueHandle();

    // Standing on in view: placed signs are struck, nothing new.
    statues.Update(&inView, &inView);
    EXPECT_EQ(at2->GetStatueHandle(), first);
    EXPECT_EQ(at10->GetRecordId(), 0u);
    // Out of view every location lets its sign go; back in view they are placed again.
    statues.Update(&inView, &outOfView);
    EXPECT_EQ(at0->GetRecordId(), 0u);
    EXPECT_EQ(at2->GetRecordId(), 0u);
    statues.Update(&outOfView, &inView);
    EXPECT_EQ(at2->GetRecordId(), nearTwo);
    EXPECT_EQ(at0->GetRecordId(), nearZero);
    for (MapObjStatueComponent* statue : {&a, &b, &c, &d}) statues.Leave(statue);
    ZKTest::SetMapAreaCtrl(maps, 0, nullptr);
}

TEST_F(AreaStatueTest, WithoutTheEventDistanceOrAFloorNoSignGetsAStatue) {
    MapAreaStatueCtrl statues(nullptr);
    MapObjStatueComponent a;
    statues.Enter(&a);
    MapEntity floor;
    NetSvrSignPlacement where;
    where.mapId = EventFlagsTestSupport::kMap10_02;
    ASSERT_NE(GetBloodstainSetCtrl()->CreateHiddenBloodstain(nullptr, where, 0), nullptr);
    statues.Update(nullptr, &floor);
    statues.Update(nullptr, nullptr);
    EXPECT_EQ(GetBloodstainSetCtrl()->CountSigns(), 1u);
    statues.Leave(&a);
}

}  // namespace MapAreaStatueCtrlTest
