// Treasure boxes, server-event boxes and item drops: the trap-kind draw and its weights, the trap
// states, the lot a box or drop places into the item-pack system, the state-two lot, the server
// event's stamps and the pack shown and hidden with the model and the streaming.
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <map>
#include <vector>

#include "Fixtures/GameInPlay.h"
#include "Fixtures/MapObjGimmickTestSupport.h"
#include "Title/App/GameTestSupport.h"
#include "Title/Source/Game/World/Manager/GameManagerImp.h"
#include "Title/Game/Map/ItemPack/MapObjLotPackTestSupport.h"
#include "Title/Game/StateAct/StateActTestSupport.h"
#include "Title/Source/Game/Map/ItemPack/MapItemLot.h"
#include "Title/Source/Game/Map/ItemPack/MapItemPack.h"
#include "Title/Source/Game/Map/Animation/MapAnimationComponents.h"
#include "Title/Source/Game/Map/Area/MapAreaCtrl.h"
#include "Title/Source/Game/Map/Area/MapAreaGameProviders.h"
#include "Title/Source/Game/Map/Gimmick/MapAreaGimmickLists.h"
#include "Title/Source/Game/Map/Stream/MapBackreadObj.h"
#include "Title/Source/Game/Map/Model/MapModelComponent.h"
#include "Title/Source/Game/Map/ItemPack/MapObjItemDropComponent.h"
#include "Title/Source/Game/Map/Gimmick/MapObjSvrEventTreasureBoxComponent.h"
#include "Title/Source/Game/Map/Gimmick/MapObjTreasureBoxComponent.h"

namespace MapObjTreasureBoxComponentTest {

constexpr zk_int32 kLotId = 700;
// The tests give kItem + 1 and kItem + 2 to other lots, so the item found in a pack tells which
// lot it was placed from.
constexpr zk_uint32 kItem = 4321;
constexpr zk_uint32 kInstanceId = 9001;

using MapObjLotPackTest::FakeLots;
using MapObjLotPackTest::FakeServices;

// The bytes of a row: 32-bit words at byte offsets.
struct RowBytes {
    explicit RowBytes(zk_size_t size) : bytes(size, 0) {}
    // Returns the row itself so that calls can be chained. The four bytes from the offset on must
    // lie within the size given to the constructor.
    RowBytes& Word(zk_size_t at, zk_int32 value) {
        std::memcpy(&bytes[at], &value, 4);
        return *this;
    }
    // The row only points at these bytes, so the RowBytes has to outlive each component built from
    // it. The tests therefore keep it in a local declared before the box.
    MapParamRow Row() const {
        MapParamRow row;
        row.data = bytes.data();
        row.size = bytes.size();
        return row;
    }
    std::vector<zk_uint8> bytes;
};

// Bullet i goes to byte 4 + 4 * i, so five bullets take bytes 4 to 23 and just fill the row. An
// empty list leaves all of them zero, which makes a box without traps.
RowBytes TreasureRow(const std::vector<zk_int32>& bullets) {
    RowBytes row(24);
    for (zk_size_t i = 0; i < bullets.size(); ++i) row.Word(4 + 4 * i, bullets[i]);
    return row;
}

// A map object with the model level available, a reaction and state-act component (the gimmick
// state the test sets) and the component given, which stays the test's.
class BoxObject : public ZKTest::DummyPolyMapEntity {
public:
    // The component is declared before this object in each test, so the object goes first and can
    // still take the component out of itself.
    explicit BoxObject(MapEntityComponent* component) : m_component(component) {
        SetPartType(1);
        parts.AttachTo(this);
        AddComponent(component);
    }
    ~BoxObject() override {
        // The false keeps the entity from freeing a component that lives on the test's stack.
        RemoveComponent(m_component, false);
        parts.Detach();
    }
    ZKTest::GimmickStateParts parts;

private:
    MapEntityComponent* m_component;
};

// A visible model on the object while it lives: the pack is shown, not only placed.
struct VisibleModel {
    // Declare it after the BoxObject: it is then destroyed first and removes its model while the
    // object is still there.
    explicit VisibleModel(BoxObject& owner) : object(owner) { object.AddComponent(&model); }
    ~VisibleModel() { object.RemoveComponent(&model, false); }
    BoxObject& object;
    MapModelComponent model;
};

class TreasureBoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        packs.Initialize();
        // The pack system is initialized before the services hand it to the boxes, and TearDown
        // goes the other way, cutting off the services before the system is finalized.
        services.packs = &packs;
        MapObjLotPacks::SetServices(&services);
        MapItemLot::SetServices(&lots);
        lots.AddLot(kMapItemLotOther, kLotId, kItem);
        // Weights 10..50 % across the status values for kind 1, 20..60 % for kind 2, and so on.
        for (zk_int32 i = 0; i < 10; ++i) services.ints[i] = 10 * (i + 1);
        // The first word is the id under which a box's stamp is kept; the lot id follows at its
        // own offset.
        instance.Word(0, static_cast<zk_int32>(kInstanceId)).Word(MapObjLotPack::kLotIdAt, kLotId);
    }
    void TearDown() override {
        MapItemLot::SetServices(nullptr);
        MapObjLotPacks::SetServices(nullptr);
        packs.Finalize();
    }
    zk_int32 PackCount() const { return packs.GetPool(0)->GetActiveCount(); }
    // Gives the item of the pack's first entry, or 0 when the pack has no contents in the system,
    // so a missing pack simply fails the comparison with an item id.
    zk_int32 PackItem(const MapObjLotPack& pack) const {
        MapItemPackRecord contents;
        if (!packs.GetContents(pack.GetId(), &contents) || contents.GetCount() == 0) return 0;
        return static_cast<zk_int32>(contents.entries[0].itemId);
    }

    MapItemPackSystem packs;
    FakeServices services;
    FakeLots lots;
    RowBytes instance{40};
};

TEST_F(TreasureBoxTest, BoxesWithoutTrapsOrOfUntrappedKindsGetKindZeroWithoutADraw) {
    struct Case {
        std::vector<zk_int32> bullets;
        zk_uint8 kind;
    };
    // The two reasons for no trap, apart: the first box has a kind that can be trapped but no
    // bullets, the second has all five bullets but kind 28.
    const Case cases[] = {{{0, 0, 0, 0, 0}, 1}, {{11, 12, 13, 14, 15}, 28}};
    for (const Case& c : cases) {
        const RowBytes row = TreasureRow(c.bullets);
        MapObjTreasureBoxComponent box(row.Row(), instance.Row(), c.kind);
        BoxObject object(&box);
        services.draws = 0;
        box.ChooseTrapKind();
        // The signal is 20 plus the trap kind, so 20 is the closed state without a trap.
        EXPECT_EQ(object.parts.ctrl.signals, std::vector<zk_uint8>{20}) << "kind " << int(c.kind);
        EXPECT_EQ(services.draws, 0);
    }
}

TEST_F(TreasureBoxTest, WeightsRunFromLowAtStatusOneToHighAtNinetyNine) {
    const RowBytes row = TreasureRow({11, 12, 13, 14, 15});
    MapObjTreasureBoxComponent box(row.Row(), instance.Row());
    // kind: (lo, hi) common ints 1 (0, 1), 2 (2, 3), 3 (6, 7), 4 (8, 9), 5 (4, 5).
    const zk_int32 lo[] = {0, 2, 6, 8, 4};
    for (zk_int32 kind = 1; kind <= 5; ++kind) {
        EXPECT_FLOAT_EQ(box.GetTrapWeight(kind, 1), services.ints[lo[kind - 1]] * 0.01f) << kind;
        EXPECT_FLOAT_EQ(box.GetTrapWeight(kind, 99), services.ints[lo[kind - 1] + 1] * 0.01f) << kind;
    }
    const RowBytes sparse = TreasureRow({0, 12, 0, 0, 0});
    MapObjTreasureBoxComponent other(sparse.Row(), instance.Row());
    EXPECT_EQ(other.GetTrapWeight(1, 50), 0.0f) << "a kind without a bullet weighs nothing";
}

TEST_F(TreasureBoxTest, TheDrawWalksTheNormalisedWeightsAndZeroWeightsGiveKindZero) {
    const RowBytes row = TreasureRow({11, 0, 13, 0, 0});
    MapObjTreasureBoxComponent box(row.Row(), instance.Row());
    BoxObject object(&box);
    // At v = 1: kind 1 weighs 0.10, kind 3 weighs 0.70; normalised 0.125 and 0.875.
    struct Case {
        zk_float32 r;
        zk_uint8 state;
    };
    // A draw of 0.1 lies below 0.125 and picks kind 1; 0.5 is past it and picks kind 3. A draw of
    // exactly 1.0 does not belong to the last kind but ends at kind 1.
    for (const Case& c : {Case{0.1f, 21}, Case{0.5f, 23}, Case{1.0f, 21}}) {
        object.parts.ctrl.signals.clear();
        services.random = c.r;
        box.ChooseTrapKind();
        EXPECT_EQ(object.parts.ctrl.signals, std::vector<zk_uint8>{c.state}) << c.r;
    }
    // The bullets are still there, only the weights are gone. The box therefore does draw once,
    // unlike one without bullets, and has nothing to pick from.
    for (auto& entry : services.ints) entry.second = 0;
    object.parts.ctrl.signals.clear();
    services.draws = 0;
    box.ChooseTrapKind();
    EXPECT_EQ(object.parts.ctrl.signals, std::vector<zk_uint8>{20});
    EXPECT_EQ(services.draws, 1);

    // A guest in another world leaves the box as it is.
    services.online = services.gameManagerFlag = true;
    object.parts.ctrl.signals.clear();
    box.ChooseTrapKind();
    EXPECT_TRUE(object.parts.ctrl.signals.empty());
}

TEST_F(TreasureBoxTest, TrapStatesFireTheirKindsBulletButKindFiveAndSeventyFireNothing) {
    const RowBytes row = TreasureRow({11, 12, 0, 14, 15});
    MapObjTreasureBoxComponent box(row.Row(), instance.Row());
    BoxObject object(&box);
    // The last digit picks the bullet: 71, 72 and 74 fire 11, 12 and 14. State 73 meets an empty
    // bullet, and 75 fires nothing though its bullet 15 is set. State 79 fires nothing either but
    // is still remembered as the last one.
    for (zk_uint8 state : {70, 71, 72, 73, 74, 75, 79}) box.OnStateChanged(state);
    EXPECT_EQ(services.fired, (std::vector<zk_int32>{11, 12, 14}));
    EXPECT_EQ(box.GetLastState(), 79);
    EXPECT_EQ(PackCount(), 0);
}

TEST_F(TreasureBoxTest, OpeningPlacesTheLotOnceAndAStateTwoBoxPlacesTheStateTwoLot) {
    // This lot has another item than the ordinary one, so the check at the end can tell which of
    // the two was placed.
    lots.AddLot(kMapItemLotOther, MapObjLotPack::kStateTwoLotId, kItem + 1);
    const RowBytes row = TreasureRow({});
    MapObjTreasureBoxComponent box(row.Row(), instance.Row());
    BoxObject object(&box);
    box.OnStateChanged(50);
    EXPECT_FALSE(box.GetPack().IsAlive()) << "no model: the pack is hidden at once";
    EXPECT_FALSE(box.GetPack().IsShown());
    EXPECT_EQ(box.GetPack().GetLotId(), kLotId) << "the lot waits to be shown";
    VisibleModel model(object);
    // Showing the model is what places the kept lot; the open state is not entered again for it.
    box.OnModelVisibility(true);
    ASSERT_TRUE(box.GetPack().IsAlive());
    EXPECT_EQ(PackItem(box.GetPack()), static_cast<zk_int32>(kItem));
    object.parts.ctrl.state = 51;
    box.OnStateChanged(51);
    EXPECT_EQ(PackCount(), 1) << "a live pack is not placed again";
    EXPECT_TRUE(box.IsOpenedState());

    // The reset takes the pack out of the world. Without it the live pack would keep the next lot
    // from being placed.
    box.ResetPack();
    EXPECT_EQ(PackCount(), 0);
    // The state is set before the spawn, because the lot is chosen by the state the object has at
    // that moment.
    object.parts.SetState(2);
    box.SpawnItemLot();
    EXPECT_EQ(box.GetPack().GetLotId(), MapObjLotPack::kStateTwoLotId);
    EXPECT_EQ(PackItem(box.GetPack()), static_cast<zk_int32>(kItem + 1));
}

// The manager query is a plain function and cannot capture the test's world, so this pointer
// carries the manager to it.
StateActManager* g_changes = nullptr;
StateActManager* Changes() {
    return g_changes;
}

TEST_F(TreasureBoxTest, AStateEnteredAndLeftWithinOneFrameIsStillHandled) {
    StateActTest::World world;
    g_changes = world.manager.get();
    MapObjStateActComponent::SetManagerQuery(&Changes);
    const RowBytes row = TreasureRow({});
    MapObjTreasureBoxComponent box(row.Row(), instance.Row());
    BoxObject object(&box);
    VisibleModel model(object);
    // Opened and closed again in the same frame: the box ends where it began.
    object.parts.ctrl.state = 10;
    world.manager->RecordChange(&object.parts.stateAct, 50);
    world.manager->RecordChange(&object.parts.stateAct, 10);
    // The update walks the recorded changes in order: 50 places the lot, then 10 chooses the trap
    // kind, which is 20 because the row has no bullets.
    box.Update(nullptr);
    EXPECT_EQ(PackCount(), 1) << "the open state placed the lot";
    EXPECT_EQ(object.parts.ctrl.signals, std::vector<zk_uint8>{20}) << "the closed state chose a trap kind";
    EXPECT_EQ(box.GetLastState(), 10);
    // The next frame's list is empty: nothing is handled again.
    world.manager->ClearChanges();
    box.Update(nullptr);
    EXPECT_EQ(object.parts.ctrl.signals.size(), 1u);
    // The query is shared by all state-act components and would outlast this test's world, so it
    // is taken back before the world goes.
    MapObjStateActComponent::SetManagerQuery(nullptr);
    g_changes = nullptr;
}

TEST_F(TreasureBoxTest, AMissingLotOrTheGuestFlagPlacesNothingAndTheNextTriggerTriesAgain) {
    RowBytes missing(40);
    // Lot 705 was never added, so the search for it finds nothing and no pack comes to life.
    missing.Word(MapObjLotPack::kLotIdAt, kLotId + 5);
    const RowBytes row = TreasureRow({});
    MapObjTreasureBoxComponent box(row.Row(), missing.Row());
    BoxObject object(&box);
    box.OnStateChanged(50);
    EXPECT_FALSE(box.GetPack().IsAlive());
    MapObjTreasureBoxComponent flagged(row.Row(), instance.Row());
    BoxObject other(&flagged);
    // The flag is looked at on each spawn and leaves no mark on the box, so the same box places
    // its lot as soon as the flag is cleared.
    lots.guest = true;
    flagged.SpawnItemLot();
    EXPECT_FALSE(flagged.GetPack().IsAlive());
    lots.guest = false;
    flagged.SpawnItemLot();
    EXPECT_TRUE(flagged.GetPack().IsAlive());
}

TEST_F(TreasureBoxTest, ServerEventBoxesRenewOnANewerNumberAndKeepAStampAheadOfTheServer) {
    // The same lot id in another category with its own item, so the item alone shows whether the
    // server-event lot or the ordinary one was used.
    lots.AddLot(kMapItemLotSvrEvent, kLotId, kItem + 2);
    const RowBytes row = TreasureRow({});
    MapObjSvrEventTreasureBoxComponent box(row.Row(), instance.Row());
    BoxObject object(&box);
    const zk_uint32 id = kInstanceId;

    // Stamped 5, server at 4: not tracked, nothing placed, the stamp stays.
    services.stamps[id] = 5;
    services.serverNumber = 4;
    box.SpawnItemLot();
    EXPECT_EQ(PackCount(), 0);
    EXPECT_EQ(box.GetStamp(), 5);

    // The server moved on: the server-event lot, and the new stamp.
    services.serverNumber = 6;
    // The stamp 5 is now behind the server's 6, so the box is renewed and takes over 6 as its
    // stamp.
    box.SpawnItemLot();
    EXPECT_EQ(PackItem(box.GetPack()), static_cast<zk_int32>(kItem + 2));
    EXPECT_EQ(box.GetStamp(), 6);

    // Never stamped: the ordinary lot.
    box.ResetPack();
    // With no stamp at all the box is not a tracked one, and it falls back to the ordinary
    // category of the same lot id.
    services.stamps.clear();
    services.serverNumber = 0;
    box.SpawnItemLot();
    EXPECT_EQ(PackItem(box.GetPack()), static_cast<zk_int32>(kItem));

    // Online but not ready: a stamped box is not renewed.
    box.ResetPack();
    services.stamps[id] = 3;
    services.serverNumber = 7;
    services.online = true;
    services.ready = false;
    box.SpawnItemLot();
    EXPECT_EQ(PackCount(), 0);
    // The stamp moves from 3 to 7 although nothing was placed. A further spawn at the same server
    // number would no longer find the box behind.
    EXPECT_EQ(box.GetStamp(), 7);
}

TEST_F(TreasureBoxTest, TheAreasListResetsTheServerEventBoxesStampedBeforeTheServersNumber) {
    lots.AddLot(kMapItemLotSvrEvent, kLotId, kItem + 2);
    const RowBytes row = TreasureRow({});
    RowBytes otherInstance(40);
    // The stamps are kept by instance id, so the second box needs an id of its own or both would
    // share one stamp.
    otherInstance.Word(0, static_cast<zk_int32>(kInstanceId + 1)).Word(MapObjLotPack::kLotIdAt, kLotId);
    MapObjSvrEventTreasureBoxComponent old(row.Row(), instance.Row());
    MapObjSvrEventTreasureBoxComponent current(row.Row(), otherInstance.Row());
    BoxObject oldObject(&old);
    BoxObject currentObject(&current);
    services.serverNumber = 6;
    old.SpawnItemLot();
    current.SpawnItemLot();
    ASSERT_EQ(PackCount(), 2);
    // The server moved on past the old box's stamp only.
    services.stamps[kInstanceId] = 5;
    // The area's set-up step 12 asks its list.
    MapAreaCtrl area;
    MapAreaSvrEventTreasureBoxCtrl boxes(&area);
    area.SetPart(MapAreaPart::SvrEventTreasureBoxCtrl, &boxes);
    boxes.Enter(&old);
    boxes.Enter(&current);
    MapAreaGameProviders::Get()->Notify(MapAreaNotice::OldTreasureBoxesReset, area);
    // The old box forgets its lot as well as its pack, so showing its model would not bring the
    // pack back.
    EXPECT_EQ(old.GetPack().GetLotId(), 0);
    EXPECT_TRUE(current.GetPack().IsAlive());
    EXPECT_EQ(PackCount(), 1);
    EXPECT_TRUE(boxes.ResetOldBoxes());
    EXPECT_EQ(PackCount(), 1) << "a box reset once stays reset";
    // Both boxes leave, and the area lets go of the list, before the list and the boxes go out of
    // scope.
    boxes.Leave(&old);
    boxes.Leave(&current);
    area.SetPart(MapAreaPart::SvrEventTreasureBoxCtrl, nullptr);
}

TEST_F(TreasureBoxTest, AnItemDropPlacesOnItsFirstStreamInOnlyAndHidesWithTheStreaming) {
    MapObjItemDropComponent drop(instance.Row());
    BoxObject object(&drop);
    VisibleModel model(object);
    ASSERT_TRUE(drop.Initialize());
    // The two numbers decide: 0 to 0 is passed over, and only the call with 0 and 1 counts as
    // streaming in.
    drop.OnBackreadActivate(nullptr, 0, 0);
    EXPECT_EQ(PackCount(), 0) << "a refresh is no stream-in";
    drop.OnBackreadActivate(nullptr, 0, 1);
    EXPECT_TRUE(drop.HasSpawned());
    ASSERT_TRUE(drop.GetPack().IsAlive());
    drop.DropPack(true);
    EXPECT_EQ(PackCount(), 0);
    drop.OnModelVisibility(true);
    EXPECT_EQ(PackCount(), 1) << "a dropped pack's lot is shown again";
    // Unlike DropPack, Reset also drops the lot id. Streaming in then has nothing to show, and
    // since the drop has already spawned it places nothing new.
    drop.GetPack().Reset();
    drop.OnBackreadActivate(nullptr, 0, 1);
    EXPECT_EQ(PackCount(), 0) << "only the first stream-in places";
    // The respawn goes past the spawned mark, so it is the way to place the lot again after the
    // first time.
    drop.RespawnLot();
    EXPECT_EQ(PackCount(), 1);
    drop.OnModelVisibility(true);
    EXPECT_TRUE(drop.GetPack().IsShown());
    drop.OnBackreadDeactivate(nullptr, 0, 1);
    EXPECT_FALSE(drop.GetPack().IsShown());
    EXPECT_EQ(PackCount(), 0) << "a hidden pack leaves the world, its lot kept";
    drop.OnBackreadActivate(nullptr, 0, 1);
    EXPECT_EQ(PackCount(), 1) << "shown again from the lot";
    drop.Finalize();
}

}  // namespace MapObjTreasureBoxComponentTest

namespace MapObjTreasureBoxComponentTest {

// The floor below every point lies at height 0.5.
class FloorServices : public MapItemPackServices {
public:
    // Reports a point straight below or above the start of the ray at height 0.5 and notes the
    // layer asked for, so a test can check both the height and the layer.
    MapItemPackRayHit CastRay(zk_uint32 layer, const Vector4& from, const Vector4& to) override {
        layers.push_back(layer);
        (void)to;
        MapItemPackRayHit hit;
        hit.hit = floor;
        hit.point = Vector4{from.x, 0.5f, from.z, 1.0f};
        return hit;
    }
    bool floor = true;
    std::vector<zk_uint32> layers;
};

TEST_F(TreasureBoxTest, ThePackLiesOnTheFloorBelowDummyPolygon249AndFollowsIt) {
    FloorServices floor;
    packs.SetServices(&floor);
    MapObjItemDropComponent drop(instance.Row());
    BoxObject object(&drop);
    VisibleModel model(object);
    Matrix44 poly = Matrix44::Identity();
    poly.row[3] = Vector4{1.0f, 2.0f, 3.0f, 1.0f};
    // The dummy polygon is in place before the lot is spawned, because the pack takes its position
    // from it at that time.
    object.dummyPolys.Place(MapObjLotPack::kSpawnDummyPoly, poly);
    drop.RespawnLot();
    ASSERT_TRUE(drop.GetPack().IsAlive());
    Matrix44 at;
    ASSERT_TRUE(packs.GetMatrix(drop.GetPack().GetId(), &at));
    EXPECT_FLOAT_EQ(at.row[3].x, 1.0f);
    // Across, the pack follows the polygon at (1, 3), but its height is the floor's 0.5 and not
    // the polygon's 2.
    EXPECT_FLOAT_EQ(at.row[3].y, 0.5f);
    EXPECT_FLOAT_EQ(at.row[3].z, 3.0f);
    EXPECT_EQ(floor.layers.front(), MapObjLotPack::kFloorRayLayer);

    // Moved with no floor below: the pack lies at the dummy polygon.
    floor.floor = false;
    // The old place is cleared first, so the polygon is found at its new matrix only.
    object.dummyPolys.Clear();
    poly.row[3] = Vector4{4.0f, 5.0f, 6.0f, 1.0f};
    object.dummyPolys.Place(MapObjLotPack::kSpawnDummyPoly, poly);
    drop.Reposition();
    drop.Update(nullptr);
    ASSERT_TRUE(packs.GetMatrix(drop.GetPack().GetId(), &at));
    EXPECT_FLOAT_EQ(at.row[3].x, 4.0f);
    EXPECT_FLOAT_EQ(at.row[3].y, 5.0f);
    // The pack is taken out while the floor services are still set. They are local to this test,
    // whereas the pack system belongs to the fixture, so they must be cleared before the test
    // ends.
    drop.DropPack(true);
    packs.SetServices(nullptr);
}

TEST_F(TreasureBoxTest, TheModelShowsAndHidesTheBoxsPackAndAStreamOutHidesIt) {
    const RowBytes row = TreasureRow({});
    MapObjTreasureBoxComponent box(row.Row(), instance.Row());
    BoxObject object(&box);
    MapModelComponent model;
    object.AddComponent(&model);
    object.parts.ctrl.state = 50;
    box.OnStateChanged(50);
    EXPECT_TRUE(box.GetPack().IsShown()) << "opened with the model visible";
    // The test tells only the model. The box hears of it through the object they share, without a
    // direct call to OnModelVisibility.
    model.SetVisible(false);
    EXPECT_FALSE(box.GetPack().IsShown());
    model.SetVisible(true);
    EXPECT_TRUE(box.GetPack().IsShown());
    box.OnBackreadDeactivate(nullptr, 0, 1);
    EXPECT_FALSE(box.GetPack().IsShown());
    // Streamed in again in the state already handled: shown, nothing placed again.
    box.OnBackreadActivate(nullptr, 0, 1);
    EXPECT_TRUE(box.GetPack().IsShown());
    EXPECT_EQ(PackCount(), 1);
    // The model is a local declared after the object and would be destroyed first, so it is
    // removed here, without being freed.
    object.RemoveComponent(&model, false);
}

// A game in play, for the gimmick base's set-up.
class InPlayBoxTest : public GameTestSupport::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        ZKTest::RegisterGameModules();
        game = StartInPlay();
        ASSERT_NE(game, nullptr);
        game->SetState(kGameStateInGame);
        MapObjLotPacks::SetServices(&services);
    }
    // The services belong to this fixture, so the shared pointer to them is cleared before the
    // game is torn down.
    void TearDown() override {
        MapObjLotPacks::SetServices(nullptr);
        GameTest::TearDown();
    }
    GameManagerImp* game = nullptr;
    FakeServices services;
    RowBytes instance{40};
};

TEST_F(InPlayBoxTest, AServerEventBoxJoinsItsAreasListWhileSetUpAndAClosedBoxChoosesItsKind) {
    MapAreaCtrl area;
    MapAreaSvrEventTreasureBoxCtrl boxes(&area);
    area.SetPart(MapAreaPart::SvrEventTreasureBoxCtrl, &boxes);
    // All five bullets are set, so the missing draw further down can only come from the box's
    // kind.
    const RowBytes row = TreasureRow({11, 12, 13, 14, 15});
    {
        // The components outlive the entity: its teardown still tells the back-read component.
        MapObjBackreadComponent backread(nullptr, nullptr);
        MapMdlAnimationComponent animation;
        MapObjStateActComponent stateAct;
        ZKTest::FakeStateActCtrl ctrl;
        // The control is in the closed state before Initialize, which is why the set-up itself
        // chooses a trap kind.
        ctrl.state = 10;
        stateAct.SetCtrl(&ctrl);
        MapObjSvrEventTreasureBoxComponent box(row.Row(), instance.Row());
        MapEntity entity(nullptr, MapEntity::kKindObject);
        GameEntityComponent* components[] = {&backread, &animation, &stateAct, &box};
        for (GameEntityComponent* component : components) entity.AddComponent(component);
        entity.Initialize(&area, MsbPartEntry(), MsbModelEntry());
        entity.SetComponents(components, 4);
        ASSERT_TRUE(box.Initialize());
        EXPECT_TRUE(boxes.Contains(&box));
        // Kind 36 never gets a trap.
        EXPECT_EQ(ctrl.signals, std::vector<zk_uint8>{20});
        EXPECT_EQ(services.draws, 0);
        box.Finalize();
        EXPECT_EQ(boxes.GetCount(), 0);
        stateAct.Finalize();
        // The entity's component array is emptied first, then each component is taken out unfreed,
        // since all four live on the stack of this block.
        entity.SetComponents(nullptr, 0);
        for (GameEntityComponent* component : components) entity.RemoveComponent(component, false);
    }
    area.SetPart(MapAreaPart::SvrEventTreasureBoxCtrl, nullptr);
}

}  // namespace MapObjTreasureBoxComponentTest
