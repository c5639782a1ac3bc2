// The object generation: the request record names the object and dummy polygon, the status flag
// runs it once; the object of the current map is placed, shown, switched on and its physics reset.
#include "Title/Source/Game/Character/Action/ChrObjGenerateCtrl.h"

#include <gtest/gtest.h>

#include "Title/Game/Character/ChrDamageActionTestSupport.h"
#include "Title/Game/World/Entity/EntityHandleTestSupport.h"
#include "Title/Source/Game/Character/Core/ChrRequestRecord.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Source/Game/Map/MapStandIns.h"
#include "Title/Source/Game/World/Manager/GameManagerImp.h"
#include "Title/Source/Game/World/Manager/MapEntryRequest.h"

namespace ChrObjGenerateCtrlTest {

// The start record and the object's map entry both carry this id, which makes object 500 an object
// of the current map.
constexpr zk_int32 kMap = 0x0A000000;

class GenerateCharacter : public ChrDamageActionTestSupport::TestCharacter {
public:
    GenerateCharacter() { m_requestRecords[0] = &request; }
    // Members are destroyed before the base destructor runs, so the slot is cleared here, while
    // request still exists.
    ~GenerateCharacter() override { m_requestRecords[0] = nullptr; }
    ChrRequestRecord request;
};

class ObjGenerateTest : public EntityHandleTestSupport::HandleWorldTest {
protected:
    void SetUp() override {
        HandleWorldTest::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so this check stops
        // the set-up before game and maps are used.
        if (HasFatalFailure()) return;
        // Kept so that TearDown can put the start record back after a test has replaced it.
        played = game->GetStartRecord();
        MapEntryRequest start;
        start.mapId = kMap;
        game->SetStartRecord(start);
        object.hasPhysics = true;
        // The entry holds a plain pointer to a fixture member; TearDown empties the list before
        // that member is destroyed.
        maps->mapObjects.push_back({kMap, 500, &object});
        chr.SetPosition({3.0f, 1.0f, -2.0f, 1.0f});
        ASSERT_TRUE(ctrl.Bind(&chr));
    }
    void TearDown() override {
        maps->mapObjects.clear();
        game->SetStartRecord(played);
        HandleWorldTest::TearDown();
    }
    // Asks for the object at the dummy polygon and raises the generate flag.
    void Request(zk_int32 id, zk_int32 dummy) {
        // This bit lets the control take the two ids from the record; the status flag below makes
        // it run.
        chr.request.flags |= ChrRequestRecord::kFlagObjGenerate;
        chr.request.generateObjectId = id;
        chr.request.generateDummyPoly = dummy;
        chr.status.SetStatusFlag(ChrStatusFlag::ObjGenerate, true);
    }

    MapEntryRequest played;
    GenerateCharacter chr;
    MapEntity object;
    ChrObjGenerateCtrl ctrl;
};

TEST_F(ObjGenerateTest, DummyPolygonZeroShowsTheObjectWhereTheMapPlacedIt) {
    Request(500, 0);
    ctrl.Update(0.0f);
    EXPECT_FALSE(chr.status.GetStatusFlag(ChrStatusFlag::ObjGenerate));
    EXPECT_TRUE(object.shown);
    EXPECT_TRUE(object.switchedOn);
    EXPECT_EQ(object.GetMatrix().row[3].x, 0.0f);
    // With dummy polygon 0 the matrix is left alone, so no physics move is counted, yet the
    // physics is still reset once.
    EXPECT_EQ(object.physicsMoves, 0);
    ASSERT_EQ(object.physicsResets.size(), 1u);
    EXPECT_EQ(object.physicsResets[0].reset, 1);
    EXPECT_EQ(object.physicsResets[0].index, -1);
}

TEST_F(ObjGenerateTest, ADummyPolygonTheModelLacksPlacesTheObjectAtTheCharacter) {
    Request(500, 7);
    ctrl.Update(0.0f);
    EXPECT_EQ(object.GetMatrix().row[3].x, 3.0f);
    EXPECT_EQ(object.GetMatrix().row[3].z, -2.0f);
    EXPECT_EQ(object.physicsMoves, 1);
    EXPECT_TRUE(object.shown);
    // Without the request bit the ids stay; without the flag nothing runs again.
    chr.request.flags = 0;
    chr.request.generateObjectId = 0;
    ctrl.Update(0.0f);
    // The record now says 0, but with its bit cleared the control keeps the 500 it took before.
    // The first Update cleared the status flag, so the move count stays at 1.
    EXPECT_EQ(ctrl.GetObjectId(), 500);
    EXPECT_EQ(object.physicsMoves, 1);
}

TEST_F(ObjGenerateTest, NothingAppearsForAStateTwoObjectAMissingOneOrNoMapButTheFlagClears) {
    const auto generateNothing = [&](zk_int32 id) {
        // Dummy polygon 7 would move the object if generation went ahead, so a move count of 0
        // shows that it did not.
        Request(id, 7);
        ctrl.Update(0.0f);
        EXPECT_FALSE(chr.status.GetStatusFlag(ChrStatusFlag::ObjGenerate)) << id;
        EXPECT_FALSE(object.shown) << id;
        EXPECT_EQ(object.physicsMoves, 0) << id;
        EXPECT_TRUE(object.physicsResets.empty()) << id;
    };
    object.objectState = 2;
    generateNothing(500);
    // Back to state 0, so that the next refusals come from the id or the map and not from the
    // state.
    object.objectState = 0;
    generateNothing(0);
    generateNothing(501);
    game->SetStartRecord(MapEntryRequest());
    generateNothing(500);
    // The flag alone, before any request, generates nothing either.
    ChrObjGenerateCtrl fresh;
    ASSERT_TRUE(fresh.Bind(&chr));
    chr.request.flags = 0;
    chr.status.SetStatusFlag(ChrStatusFlag::ObjGenerate, true);
    fresh.Update(0.0f);
    EXPECT_FALSE(object.shown);
    EXPECT_FALSE(fresh.Bind(nullptr));
}

}  // namespace ChrObjGenerateCtrlTest
