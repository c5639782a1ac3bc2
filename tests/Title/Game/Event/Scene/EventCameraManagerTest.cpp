// The event camera (focus and parameter requests through the in-game camera, the followed focus,
// dummy polygon positions) and the event draw control's mark on the draw system.
#include "Title/Source/Game/Event/Scene/EventCameraManager.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>

#include "Framework/Source/Draw/System/DrawSystem.h"
#include "Platform/D3D9/D3D9Testing.h"
#include "Title/Game/Camera/CameraTableTestSupport.h"
#include "Title/Source/Game/Camera/IngameCameraOperator.h"
#include "Title/Source/Game/Event/Scene/EventDrawCtrl.h"
#include "Title/Source/Graphics/Model/DummyPolyMatrixQuery.h"
#include "Title/Source/Graphics/Model/FlverModelData.h"
#include "Title/Source/Graphics/Model/ModelMatrixMath.h"

namespace EventCameraManagerTest {

// A character whose dummy polygon 100 sits 2 above its position; an empty query comes first, as
// a model may hand one.
class DummyPolyCharacter : public ZKTest::DamageTestCharacter {
public:
    using DamageTestCharacter::DamageTestCharacter;
    // Only id 100 yields queries; another id, such as the 5 the first test asks for, returns
    // before the collector is touched and so counts as unknown.
    void CollectDummyPolys(zk_int32 id, ModelDummyPolyCollector* collector) override {
        if (id != 100) return;
        // The entry is a member rather than a local, so the address given to the query below stays
        // valid after this call returns.
        std::memset(&entry, 0, sizeof entry);
        entry.position = {0.0f, 2.0f, 0.0f, 1.0f};
        Matrix44 world;
        GetWorldMatrix(&world);
        DummyPolyMatrixQuery query;
        collector->Add(query);
        // The local point (0, 2, 0) goes through the character's world matrix: placed at (5, 1,
        // -3), the polygon comes out at (5, 3, -3).
        query.Set(&entry, ModelMatrixMath::FromRowMatrix(world), 0);
        collector->Add(query);
    }
    Flver::MdlDmyEntry entry;
};

// Puts a target character at (5, 1, -3) while the focus records carry (9, 9, 9), so a coordinate
// tells where a point came from: x is 5 when it was taken from the entity and 9 when the record's
// own position was used.
class EventCameraTest : public CameraTableTestSupport::CameraTableTest {
protected:
    void SetUp() override {
        CameraTableTest::SetUp();
        if (cameras->GetIngameCamera() == nullptr) ASSERT_TRUE(cameras->CreateOperator(CameraManager::kIngameSlot));
        ingame = cameras->GetIngameCamera();
        ASSERT_NE(ingame, nullptr);
        target = new DummyPolyCharacter(52, characters->GetNextSerial());
        target->AddReference();
        ASSERT_TRUE(characters->RegisterCharacter(target));
        Matrix44 world = Matrix44::Identity();
        world.row[3] = {5.0f, 1.0f, -3.0f, 1.0f};
        target->SetWorldMatrix(world);
        handle = GameEntityHandle::FromCharacter(target);
        camera.Start();
    }
    void TearDown() override {
        // The camera stops first, while the in-game operator still exists, because stopping
        // withdraws its requests there. The character lists are then cleared before the target is
        // deleted, so that they hold no pointer to a dead object.
        camera.Stop();
        characters->ClearLists();
        delete target;
        CameraTableTest::TearDown();
    }
    // Null means that no request with this id is left, which is how the tests see that one was
    // withdrawn.
    const CameraRequest* Request(zk_int32 id) const {
        for (const CameraRequest& request : ingame->GetRequests())
            if (request.id == id) return &request;
        return nullptr;
    }
    // The argument 77 has no meaning of its own; it is there to be found again as the request's
    // parameterId.
    EventCameraFocus Focus(zk_int32 dummy, zk_int32 follow) const {
        EventCameraFocus focus;
        focus.position = {9.0f, 9.0f, 9.0f, 1.0f};
        focus.entity = handle;
        focus.dummyPolyId = dummy;
        focus.argument = 77;
        focus.follow = follow;
        return focus;
    }

    EventCameraManager camera;
    IngameCameraOperator* ingame = nullptr;
    DummyPolyCharacter* target = nullptr;
    GameEntityHandle handle;
};

TEST_F(EventCameraTest, DummyPolygonsMinusOneAndMinusTwoAndUnknownOnesGiveTheEntitysPosition) {
    for (const zk_int32 dummy : {-1, -2, 5}) {
        const Vector4 at = EventCameraManager::GetDummyPolyPosition(handle, dummy);
        EXPECT_FLOAT_EQ(at.x, 5.0f) << dummy;
        EXPECT_FLOAT_EQ(at.y, 1.0f) << dummy;
        EXPECT_FLOAT_EQ(at.z, -3.0f) << dummy;
    }
    // The character stands at height 1 and the polygon 2 above it, hence 3. The empty query added
    // first must be passed over to get there.
    const Vector4 poly = EventCameraManager::GetDummyPolyPosition(handle, 100);
    EXPECT_FLOAT_EQ(poly.y, 3.0f) << "the first query with an entry";
    EXPECT_FLOAT_EQ(poly.x, 5.0f);
}

TEST_F(EventCameraTest, AFocusReplacesTheLastAndFallsBackToTheRecordsPositionWithoutAnEntity) {
    int owner = 0;
    camera.FocusOn(&owner, Focus(100, 0));
    const zk_int32 first = camera.GetFocusRequestId();
    const CameraRequest* request = Request(first);
    ASSERT_NE(request, nullptr);
    EXPECT_EQ(request->kind, 8);
    EXPECT_EQ(request->parameterId, 77);
    EXPECT_FLOAT_EQ(request->point.y, 3.0f);
    EXPECT_EQ(camera.GetOwner(), &owner);

    // The record still names dummy polygon 100, but with an empty handle there is no entity to
    // ask, so the request takes the record's (9, 9, 9).
    EventCameraFocus lost = Focus(100, 0);
    lost.entity = GameEntityHandle();
    camera.FocusOnNoOwner(lost);
    EXPECT_EQ(Request(first), nullptr) << "the first request went";
    ASSERT_NE(Request(camera.GetFocusRequestId()), nullptr);
    EXPECT_FLOAT_EQ(Request(camera.GetFocusRequestId())->point.x, 9.0f);
    EXPECT_EQ(camera.GetOwner(), nullptr);
    EXPECT_EQ(ingame->GetRequests().size(), 1u);

    camera.ReleaseFocus();
    EXPECT_EQ(camera.GetFocusRequestId(), 0);
    EXPECT_TRUE(ingame->GetRequests().empty());
    EXPECT_FALSE(camera.GetFocusEntity().GetWord() != 0);
}

// With the follow mark the event sub-camera gets the entity's new place every frame; without it,
// or once the entity is gone, nothing is sent.
TEST_F(EventCameraTest, AFollowedFocusSendsTheEntitysNewPositionEachFrame) {
    camera.FocusOnNoOwner(Focus(-1, 1));
    Matrix44 world = Matrix44::Identity();
    world.row[3] = {6.0f, 1.0f, -3.0f, 1.0f};
    target->SetWorldMatrix(world);
    camera.Update(0.1f);
    EXPECT_FLOAT_EQ(ingame->event.GetEventPoint().x, 6.0f);
    EXPECT_FLOAT_EQ(camera.GetFocusPosition().x, 6.0f);

    // The entity moves on to x = 7, yet the event point keeps the 6 sent by the earlier followed
    // frame. A value of 7 would mean that the unfollowed focus was still being sent.
    camera.FocusOnNoOwner(Focus(-1, 0));
    world.row[3].x = 7.0f;
    target->SetWorldMatrix(world);
    camera.Update(0.1f);
    EXPECT_FLOAT_EQ(ingame->event.GetEventPoint().x, 6.0f);
}

// The request's two words hold the raw bits of the floats, not converted numbers: 3.0f must arrive
// as 0x40400000, where a numeric conversion would give 3 and would turn 1.5f into 1.
TEST_F(EventCameraTest, TheParameterRequestCarriesBothTimesAndASecondReplacesTheFirst) {
    camera.SetCameraParam(41, 3.0f, 1.5f);
    const zk_int32 first = camera.GetParamRequestId();
    const CameraRequest* request = Request(first);
    ASSERT_NE(request, nullptr);
    EXPECT_EQ(request->kind, 9);
    EXPECT_EQ(request->parameterId, 41);
    EXPECT_EQ(request->first, std::bit_cast<zk_uint32>(3.0f));
    EXPECT_EQ(request->second, std::bit_cast<zk_uint32>(1.5f));
    camera.SetCameraParam(42, 1.0f, 1.0f);
    EXPECT_EQ(Request(first), nullptr) << "its id would otherwise be lost";
    EXPECT_EQ(ingame->GetRequests().size(), 1u);
    // The focus and parameter requests have separate ids, so Stop is called with one of both kinds
    // outstanding and must withdraw the two and zero both ids.
    camera.FocusOnNoOwner(Focus(-1, 0));
    camera.Stop();
    EXPECT_TRUE(ingame->GetRequests().empty());
    EXPECT_EQ(camera.GetParamRequestId(), 0);
    EXPECT_EQ(camera.GetFocusRequestId(), 0);
}

// Mode 2 is not stored as given: the control falls back to mode 0 and clears the mark, and Stop
// ends in the same state. The last call comes after Finalize, when there is no draw system to
// mark, and must still record mode 1.
TEST(EventDrawCtrlTest, ModeOneHoldsTheDrawSystemsMarkAndAnyOtherModeClearsIt) {
    plat::d3d9::testing::Reset();
    DrawSystem system;
    DrawSystemCreationParams params;
    params.width = 64;
    params.height = 64;
    ASSERT_TRUE(system.Initialize(params));
    EventDrawCtrl draw;
    draw.SetDrawMode(1);
    EXPECT_EQ(system.GetEventDrawMark(), 1);
    draw.SetDrawMode(2);
    EXPECT_EQ(system.GetEventDrawMark(), 0);
    EXPECT_EQ(draw.GetDrawMode(), 0);
    draw.SetDrawMode(1);
    draw.Stop();
    EXPECT_EQ(system.GetEventDrawMark(), 0);
    EXPECT_EQ(draw.GetDrawMode(), 0);
    system.Finalize();
    draw.SetDrawMode(1);
    EXPECT_EQ(draw.GetDrawMode(), 1) << "without a draw system only the mode is kept";
}

}  // namespace EventCameraManagerTest
