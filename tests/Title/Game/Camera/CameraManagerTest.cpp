// The camera manager: slots and activation (the free camera taking over the old view), the view
// records behind a debug camera, the fall-dead request, messages and requests without an in-game
// camera, the table look-ups, the map and character notices and the visibility tests.
#include "Title/Source/Game/Camera/CameraManager.h"

#include <gtest/gtest.h>

#include <cmath>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "Fixtures/AreaParamWriter.h"
#include "Fixtures/CameraParamWriter.h"
#include "Fixtures/ChrDamageTestCharacter.h"
#include "Framework/Source/Resource/ParamFileResourceObject.h"
#include "Framework/Source/Resource/FrameworkResourceModule.h"
#include "Title/Source/Game/World/Data/GameDataPath.h"
#include "Title/App/GameTestSupport.h"
#include "Title/Source/Game/Camera/FreeCameraOperator.h"
#include "Title/Source/Game/Camera/PlayerCameraOperator.h"
#include "Title/Source/Game/Camera/IngameCameraOperator.h"
#include "Title/Source/Game/Character/Model/Animation/ChrTimeActServices.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Source/Game/World/Data/GameDataManager.h"
#include "Title/Source/Game/World/Data/GameDataStandIns.h"
#include "Title/Source/Game/World/Manager/GameManagerImp.h"
#include "Title/Source/Graphics/AppModel/AppResourceManager.h"
#include "Title/Source/Graphics/Model/ModelCtrl.h"
#include "Title/Source/Graphics/Model/ModelDataBase.h"
#include "Title/Source/Game/SaveData/GameOptionsRecord.h"

namespace CameraManagerTest {

// Absolute tolerance for the NEAR checks. The largest value compared with it here is 13.0, where
// neighbouring floats are about 1e-6 apart, so it leaves room for roughly a hundred rounding
// steps.
constexpr zk_float32 kTolerance = 1e-4f;

// A manager on the fallback heap with the in-game camera and the free camera made and initialised.
struct Cameras {
    // The operators are created before Initialize so that it covers them, and the screen size is
    // set first because the view record's width is later expected to be 1280. Passing false leaves
    // the in-game slot empty, which is how the refusals are tested.
    explicit Cameras(bool withIngame = true) {
        SetDrawScreenSize(1280, 720);
        EXPECT_TRUE(manager.CreateOperator(CameraManager::kFreeSlot));
        if (withIngame) EXPECT_TRUE(manager.CreateOperator(CameraManager::kIngameSlot));
        manager.Initialize();
    }
    // Asks the manager on each call instead of holding a pointer, because creating a slot again
    // replaces its operator.
    IngameCameraOperator* Ingame() { return manager.GetIngameCamera(); }
    CameraManager manager{ZKKR::GetFallbackHeap()};
};

GameFrameRecord Frame(zk_float32 time) {
    GameFrameRecord frame;
    frame.frameTime = time;
    return frame;
}

TEST(CameraManagerSlots, CreatesTheFourKindsAndRefusesTheOthers) {
    CameraManager manager(ZKKR::GetFallbackHeap());
    // Before any activation the active slot is -1. GetView(-1) means the view of the active slot,
    // so it has nothing to give yet; once slot 0 is active the same call answers the record of
    // slot 0.
    EXPECT_EQ(manager.GetActiveSlot(), -1);
    EXPECT_EQ(manager.GetView(-1), nullptr);
    for (zk_int32 slot : {0, 1, 2, 5}) EXPECT_TRUE(manager.CreateOperator(slot)) << slot;
    // Slots 3 and 4 lie inside the range of view records but have no kind of operator, while 6 and
    // -1 lie outside it. All four are refused the same way.
    for (zk_int32 slot : {3, 4, 6, -1}) EXPECT_FALSE(manager.CreateOperator(slot)) << slot;
    EXPECT_EQ(manager.GetOperatorCount(), 4);
    // The count would not show which class a slot received, so the kind is checked by a cast.
    EXPECT_NE(dynamic_cast<FreeOrthoCameraOperator*>(manager.GetOperator(5)), nullptr);
    // Creating a slot again replaces its operator.
    EXPECT_TRUE(manager.CreateOperator(2));
    EXPECT_EQ(manager.GetOperatorCount(), 4);
    // Slot 3 was refused above and is empty, so destroying an empty slot still answers true.
    EXPECT_TRUE(manager.DestroyOperator(3));
    manager.Initialize();
    EXPECT_TRUE(manager.IsInitialized());
    manager.Finalize();
    EXPECT_FALSE(manager.IsInitialized());
    // Finalize empties the slots but leaves the view records readable, which is why GetView(2) can
    // be dereferenced below.
    EXPECT_EQ(manager.GetOperatorCount(), 0);
    // The records start from the default view with a subjective weight of 0.
    EXPECT_NEAR(manager.GetView(2)->fieldOfView, 0.9599311f, kTolerance);
    EXPECT_EQ(manager.GetView(2)->lodOverride, 0.0f);
    // Index 6 is one past the last record and answers null, so a caller with an unchecked slot
    // number has to test the pointer.
    EXPECT_EQ(manager.GetView(6), nullptr);
}

TEST(CameraManagerSlots, WithoutAnIngameCameraMessagesAndRequestsAreRefused) {
    Cameras cameras(false);
    CameraManager& manager = cameras.manager;
    EXPECT_FALSE(manager.HandleRequest(CameraMessage::Turn(0.1f, 0.2f)));
    EXPECT_FALSE(manager.HandleRequest(CameraMessage::FollowParam(7)));
    // The refused message carried 7, yet the id stays -1: the manager does not record a follow id
    // that no in-game camera took.
    EXPECT_EQ(manager.GetFollowCameraParamId(), -1);
    CameraRequest request;
    request.kind = 2;
    // 0 is the answer for a request that was not taken. Ids that are handed out start at 1, so 0
    // can serve as "none held".
    EXPECT_EQ(manager.AddRequest(request), 0);
    EXPECT_FALSE(manager.RemoveRequest(1));
    EXPECT_FALSE(manager.IsSubjectiveView());
    EXPECT_FALSE(manager.IsFallDeadView());
}

TEST(CameraManagerMessages, EveryKindIsAnsweredAndReachesTheIngameCamera) {
    Cameras cameras;
    CameraManager& manager = cameras.manager;
    // Only the kind is filled in, so each handler must also cope with a message whose vectors and
    // values were left as constructed.
    for (zk_int32 kind = 1; kind <= 11; ++kind) {
        CameraMessage message;
        message.kind = kind;
        EXPECT_TRUE(manager.HandleRequest(message)) << kind;
    }
    EXPECT_TRUE(manager.HandleRequest(CameraMessage::FollowParam(4200)));
    // One message sets the id in two places, the manager's own record and the row blender of the
    // follow camera, and both have to agree.
    EXPECT_EQ(manager.GetFollowCameraParamId(), 4200);
    EXPECT_EQ(cameras.Ingame()->follow.blender.requestedParamId, 4200);
    // A cut-scene frame places the cut-scene camera.
    CameraMessage frame;
    frame.kind = 6;
    frame.vectors[0] = {1.0f, 2.0f, 3.0f, 1.0f};
    // For a cut-scene frame vectors[0] is the camera's place, values[0] the distance to the target
    // and values[1] the field of view.
    frame.values[0] = 10.0f;
    frame.values[1] = 0.7f;
    frame.values[2] = 1.0f;
    manager.HandleRequest(frame);
    EXPECT_NEAR(cameras.Ingame()->demo.m_fieldOfView, 0.7f, kTolerance);
    // The message sets no angles, so the camera looks along +z and the target lies ahead of the
    // eye: 3 + 10 = 13.
    EXPECT_NEAR(cameras.Ingame()->demo.GetTargetPoint().z, 13.0f, kTolerance);
}

TEST(CameraManagerRequests, IdsCountUpAndRemovalAnswersWhileAnyIsHeld) {
    Cameras cameras;
    CameraManager& manager = cameras.manager;
    EXPECT_FALSE(manager.RemoveRequest(1));
    CameraRequest subjective;
    subjective.kind = 2;
    // The ids come from one counter shared by all kinds: this kind 2 request gets 1 and the kind 6
    // request after it gets 2.
    EXPECT_EQ(manager.AddRequest(subjective), 1);
    CameraRequest grappler;
    grappler.kind = 6;
    EXPECT_EQ(manager.AddRequest(grappler), 2);
    // The answer tells whether any request was held when the call came, not whether the id was
    // found. With 1 and 2 held, the unknown 99 still answers true; once both are gone, removing 1
    // again answers false.
    EXPECT_TRUE(manager.RemoveRequest(99));
    EXPECT_TRUE(manager.RemoveRequest(2));
    EXPECT_TRUE(manager.RemoveRequest(1));
    EXPECT_FALSE(manager.RemoveRequest(1));
}

TEST(CameraManagerMessages, TurnsLeaveTheCutSceneCamera) {
    Cameras cameras;
    CameraManager& manager = cameras.manager;
    CameraMessage frame;
    frame.kind = 6;
    // vectors[1] holds the angles of the cut-scene camera. Three different values are used so that
    // a swapped or overwritten component would show.
    frame.vectors[1] = {0.3f, 0.4f, 0.5f, 0.0f};
    frame.values[0] = 10.0f;
    frame.values[1] = 0.7f;
    frame.values[2] = 1.0f;
    manager.HandleRequest(frame);
    manager.HandleRequest(CameraMessage::Turn(1.0f, 2.0f));
    const zk_float32* angles = cameras.Ingame()->demo.GetAngles();
    // The angles are compared exactly, since the turn message must not touch them at all.
    EXPECT_EQ(angles[0], 0.3f);
    EXPECT_EQ(angles[1], 0.4f);
    EXPECT_EQ(angles[2], 0.5f);
    // The follow camera is turned.
    EXPECT_TRUE(cameras.Ingame()->follow.resetImmediate);
    // The second argument of Turn arrives as the follow camera's yaw target.
    EXPECT_EQ(cameras.Ingame()->follow.turnTargetYaw, 2.0f);
}

TEST(CameraManagerRequests, FallDeadMessageHoldsOneRequestUntilCleared) {
    Cameras cameras;
    CameraManager& manager = cameras.manager;
    manager.SetActiveOperator(CameraManager::kIngameSlot);
    manager.HandleRequest(CameraMessage::FallDead(true));
    manager.Update(Frame(0.016f));
    // A second message while the request is still held must not add another: the list has to keep
    // one entry, or clearing would remove one and leave the other behind.
    manager.HandleRequest(CameraMessage::FallDead(true));
    manager.Update(Frame(0.016f));
    ASSERT_EQ(cameras.Ingame()->GetRequests().size(), 1u);
    EXPECT_EQ(cameras.Ingame()->GetRequests()[0].kind, 5);
    EXPECT_EQ(cameras.Ingame()->GetRequests()[0].parameterId, -1);
    // The manager remembers the id it was given, because it needs that id to take the request out
    // again when the message is cleared.
    EXPECT_NE(manager.GetFallDeadRequestId(), 0);
    manager.HandleRequest(CameraMessage::FallDead(false));
    // The checks come after an Update, which is where the cleared state has to have taken effect.
    // The remembered id returns to 0, so a later message can start a new request.
    manager.Update(Frame(0.016f));
    EXPECT_TRUE(cameras.Ingame()->GetRequests().empty());
    EXPECT_EQ(manager.GetFallDeadRequestId(), 0);
    // The map-camera restore forgets it without a removal: the reset emptied the list.
    manager.HandleRequest(CameraMessage::FallDead(true));
    manager.Update(Frame(0.016f));
    manager.RestoreMapCamera();
    EXPECT_EQ(manager.GetFallDeadRequestId(), 0);
    EXPECT_TRUE(cameras.Ingame()->GetRequests().empty());
    // The fall-dead state itself must be dropped by the restore as well. If just the id were
    // forgotten, this update would see the state still set with no id held and add the request
    // anew.
    manager.Update(Frame(0.016f));
    EXPECT_TRUE(cameras.Ingame()->GetRequests().empty());
}

TEST(CameraManagerActivation, TheFreeCameraTakesOverTheOldViewWithoutRoll) {
    Cameras cameras;
    CameraManager& manager = cameras.manager;
    manager.SetActiveOperator(CameraManager::kIngameSlot);
    IngameCameraOperator* ingame = cameras.Ingame();
    // A rolled camera at (1, 2, 3) looking along +x; its view record's focus 4 ahead.
    Matrix44 rolled = Matrix44::Identity();
    // The rows of the matrix are the side, up and forward axes and then the position. The up row
    // points along -y here, which is the roll that the takeover has to remove.
    rolled.row[0] = {0.0f, 0.0f, -1.0f, 0.0f};
    rolled.row[1] = {0.0f, -1.0f, 0.0f, 0.0f};
    rolled.row[2] = {1.0f, 0.0f, 0.0f, 0.0f};
    rolled.row[3] = {1.0f, 2.0f, 3.0f, 1.0f};
    // The pose and the record are written by hand, with no Update before the switch, because an
    // update would write the record again from the cameras.
    ingame->m_world = rolled;
    // GetView gives read-only access, so the cast is what lets the test write into the manager's
    // own record.
    ViewParam& view = const_cast<ViewParam&>(*manager.GetView(2));
    view.focusPoint = {5.0f, 2.0f, 3.0f, 1.0f};
    view.fieldOfView = 0.6f;
    manager.SetActiveOperator(CameraManager::kFreeSlot);
    auto* free = dynamic_cast<FreeCameraOperator*>(manager.GetOperator(0));
    ASSERT_NE(free, nullptr);
    // The free camera's distance is the length from the old eye to the old focus: from (1, 2, 3)
    // to (5, 2, 3) is 4.
    EXPECT_NEAR(free->distance, 4.0f, kTolerance);
    EXPECT_NEAR(free->m_fieldOfView, 0.6f, kTolerance);
    EXPECT_NEAR(free->m_world.row[3].x, 1.0f, kTolerance);
    EXPECT_NEAR(free->m_world.row[3].z, 3.0f, kTolerance);
    // The forward axis is still +x while the up axis is +y again: the direction of view is kept
    // and just the roll is lost.
    EXPECT_NEAR(free->m_world.row[2].x, 1.0f, kTolerance);
    EXPECT_NEAR(free->m_world.row[1].y, 1.0f, kTolerance);
    EXPECT_EQ(manager.GetActiveSlot(), 0);
}

TEST(CameraManagerActivation, AnOldViewWithoutUsableValuesLeavesTheFreeCamerasOwn) {
    const zk_float32 nan = std::nanf("");
    const zk_float32 inf = INFINITY;
    struct Case {
        const char* name;
        Vector4 focus;
        zk_float32 fieldOfView;
        Vector4 eye;
        // A true flag means the free camera's own value from before the switch must survive; false
        // means the value of the old view must have been taken.
        bool keepsDistance;
        bool keepsFieldOfView;
        bool keepsPlace;
    };
    // A bad focus costs just the distance and a bad lens just the field of view; 4.0 counts as bad
    // because half a turn is about 3.14 radians. A bad eye stops the whole takeover, so the valid
    // lens of 0.6 in the last case is not taken either.
    const Case cases[] = {
        {"focus not a number", {nan, 0.0f, 0.0f, 1.0f}, 0.6f, {1.0f, 2.0f, 3.0f, 1.0f}, true, false, false},
        {"focus at infinity", {inf, 0.0f, 0.0f, 1.0f}, 0.6f, {1.0f, 2.0f, 3.0f, 1.0f}, true, false, false},
        {"lens not a number", {5.0f, 2.0f, 3.0f, 1.0f}, nan, {1.0f, 2.0f, 3.0f, 1.0f}, false, true, false},
        {"lens closed", {5.0f, 2.0f, 3.0f, 1.0f}, 0.0f, {1.0f, 2.0f, 3.0f, 1.0f}, false, true, false},
        {"lens past half a turn", {5.0f, 2.0f, 3.0f, 1.0f}, 4.0f, {1.0f, 2.0f, 3.0f, 1.0f}, false, true, false},
        {"eye not a number", {5.0f, 2.0f, 3.0f, 1.0f}, 0.6f, {nan, 2.0f, 3.0f, 1.0f}, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Cameras cameras;
        CameraManager& manager = cameras.manager;
        manager.SetActiveOperator(CameraManager::kIngameSlot);
        auto* free = dynamic_cast<FreeCameraOperator*>(manager.GetOperator(0));
        ASSERT_NE(free, nullptr);
        // The free camera's own values are read before the switch, since they are what the keep
        // flags are compared against afterwards.
        const zk_float32 distance = free->distance;
        const zk_float32 fieldOfView = free->m_fieldOfView;
        const Vector4 place = free->m_world.row[3];
        Matrix44 world = Matrix44::Identity();
        // The forward axis is +x and the up axis stays +y, so no roll is involved and the distance
        // to a usable focus is 5 - 1 = 4.
        world.row[2] = {1.0f, 0.0f, 0.0f, 0.0f};
        world.row[0] = {0.0f, 0.0f, -1.0f, 0.0f};
        world.row[3] = c.eye;
        cameras.Ingame()->m_world = world;
        ViewParam& view = const_cast<ViewParam&>(*manager.GetView(2));
        view.focusPoint = c.focus;
        view.fieldOfView = c.fieldOfView;
        manager.SetActiveOperator(CameraManager::kFreeSlot);
        EXPECT_EQ(manager.GetActiveSlot(), 0);
        EXPECT_TRUE(std::isfinite(free->distance));
        EXPECT_TRUE(std::isfinite(free->m_fieldOfView));
        EXPECT_TRUE(std::isfinite(free->m_world.row[3].x));
        if (c.keepsDistance) {
            // A kept value must be bit for bit the earlier one, so the comparison is exact; the
            // taken distance is computed and needs the tolerance.
            EXPECT_EQ(free->distance, distance);
        } else {
            EXPECT_NEAR(free->distance, 4.0f, kTolerance);
        }
        EXPECT_EQ(free->m_fieldOfView, c.keepsFieldOfView ? fieldOfView : 0.6f);
        EXPECT_EQ(free->m_world.row[3].x, c.keepsPlace ? place.x : 1.0f);
    }
}

// Adds nothing to the base fixture but a suite name. Tests in this suite run with a game manager,
// which is where the current view is published.
class CameraManagerInGame : public GameTestSupport::GameTest {};

TEST_F(CameraManagerInGame, ReactivatingTheActiveSlotLeavesTheCurrentViewAlone) {
    GameManagerImp* game = StartInPlay();
    ASSERT_NE(game, nullptr);
    Cameras cameras;
    cameras.manager.SetActiveOperator(2);
    EXPECT_EQ(game->GetCurrentView(), cameras.manager.GetView(2));
    // Clearing the current view from outside makes a repeated activation visible: if the second
    // call did its work again, the pointer would be set once more.
    game->SetCurrentView(nullptr);
    cameras.manager.SetActiveOperator(2);
    EXPECT_EQ(game->GetCurrentView(), nullptr);
    // An empty slot may be made active; the record of that slot is current.
    cameras.manager.SetActiveOperator(4);
    EXPECT_EQ(game->GetCurrentView(), cameras.manager.GetView(4));
    // The active slot has no operator here, and the update has to get through without one.
    // Reaching the end of the test is the check.
    cameras.manager.Update(Frame(0.016f));
}

TEST_F(CameraManagerInGame, AManagerThatGoesTakesTheCurrentViewWithIt) {
    GameManagerImp* game = StartInPlay();
    ASSERT_NE(game, nullptr);
    {
        // The block ends the manager's life while the game is still running. The current view
        // points into a record owned by the manager, so without the clearing the game would be
        // left with a dangling pointer.
        Cameras cameras;
        cameras.manager.SetActiveOperator(CameraManager::kIngameSlot);
        EXPECT_NE(game->GetCurrentView(), nullptr);
    }
    EXPECT_EQ(game->GetCurrentView(), nullptr);
    EXPECT_EQ(game->GetCurrentCameraMatrix(), nullptr);
}

TEST(CameraManagerUpdate, BehindADebugCameraTheIngameRecordStillFollows) {
    Cameras cameras;
    CameraManager& manager = cameras.manager;
    manager.SetActiveOperator(CameraManager::kFreeSlot);
    IngameCameraOperator* ingame = cameras.Ingame();
    // The follow camera has no character here; it is moved directly to show the step.
    ingame->follow.m_world.row[3] = {7.0f, 8.0f, 9.0f, 1.0f};
    manager.Update(Frame(0.016f));
    EXPECT_EQ(manager.GetView(2)->world.row[3].x, 7.0f);
    // The width comes from the screen size set when Cameras was built.
    EXPECT_EQ(manager.GetView(2)->width, 1280u);
    EXPECT_EQ(manager.GetView(-1), manager.GetView(0));
    // Not initialised: nothing is stepped.
    ingame->follow.m_world.row[3] = {1.0f, 1.0f, 1.0f, 1.0f};
    manager.Finalize();
    manager.Update(Frame(0.016f));
    EXPECT_EQ(manager.GetView(2)->world.row[3].x, 7.0f);
}

TEST(CameraManagerView, PointsBehindTheCameraAreNeverOnScreen) {
    Cameras cameras;
    CameraManager& manager = cameras.manager;
    manager.SetActiveOperator(CameraManager::kFreeSlot);
    // A point behind the camera needs its own test. Dividing (0, 0, -10) by its negative depth
    // would still give the centre of the screen, so the side limits alone would accept it.
    struct Case {
        Vector4 point;
        bool onScreen;
    };
    // The fourth point is far outside to the side. The last two share a depth of 10 and differ in
    // height, which puts the upper edge of the view between 4 and 6 there.
    const Case cases[] = {
        {{0.0f, 0.0f, 10.0f, 1.0f}, true},
        {{0.0f, 0.0f, -10.0f, 1.0f}, false},
        {{0.0f, 0.0f, -0.001f, 1.0f}, false},
        {{100.0f, 0.0f, 10.0f, 1.0f}, false},
        {{0.0f, 4.0f, 10.0f, 1.0f}, true},
        {{0.0f, 6.0f, 10.0f, 1.0f}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(manager.IsPointOnScreen(c.point, 1.0f, 1.0f, 1.0f, 1.0f), c.onScreen) << c.point.x << c.point.y << c.point.z;
    // The narrower of each pair of limits decides.
    EXPECT_FALSE(manager.IsPointOnScreen({0.0f, 4.0f, 10.0f, 1.0f}, 1.0f, 0.5f, 1.0f, 1.0f));
    EXPECT_FALSE(manager.IsPointOnScreen({0.0f, 4.0f, 10.0f, 1.0f}, 1.0f, 1.0f, 1.0f, 0.5f));
    // Without an active operator the identity camera is used.
    CameraManager none(ZKKR::GetFallbackHeap());
    // With the identity camera there is no perspective: 0.5 is measured directly against the limit
    // of 1, and a depth of 0 passes.
    EXPECT_TRUE(none.IsPointOnScreen({0.5f, 0.5f, 0.0f, 1.0f}, 1.0f, 1.0f, 1.0f, 1.0f));
    EXPECT_FALSE(none.IsEntityInView(nullptr));
}

// The nine tables through a resource manager whose loads the test delivers.
class CameraManagerTables : public ::testing::Test {
protected:
    // The registrations run before the test body asks for any table. The managers below are
    // members and are already constructed by then.
    void SetUp() override {
        ZKRF::RegisterReflectionModule();
        RegisterFrameworkResourceModule();
    }
    // Plays the part of the loader: finds the table object by its path, hands it the file image
    // and marks it loaded. A failed assertion returns from this helper but does not stop the test
    // that called it.
    void Deliver(zk_int32 index, const ZKTest::Bytes& image) {
        // The image is copied into a member because the callers pass temporaries, whose bytes
        // would be gone as soon as the call returned.
        kept[index] = image;
        ZKTX::ZKWString path;
        GameDataPath::CameraParam(index, path);
        ParamFileResourceObject* table = resources.GetParamFileResourceObject(path.c_str(), nullptr, 0);
        ASSERT_NE(table, nullptr);
        ASSERT_TRUE(table->OnFileRead(kept[index].data(), static_cast<zk_uint32>(kept[index].size())));
        // OnFileRead is called directly and not by a loader, so the loaded state is set by hand
        // too.
        table->SetLoadState(kResourceLoadLoaded);
    }
    AppResourceManager resources{ZKKR::GetFallbackHeap(), ZKKR::GetFallbackHeap()};
    CameraManager manager{ZKKR::GetFallbackHeap()};
    ZKTest::Bytes kept[CameraManager::kTableCount];
};

TEST_F(CameraManagerTables, LoadsTheNineTablesInOrderAndLooksRowsUp) {
    // The position in this list is the table index used by Deliver below: 0 is the normal table, 2
    // the action table and 8 the impact table.
    const zk_wchar* paths[] = {u"param:/CameraNormalParam.param",   u"param:/CameraSubjectiveParam.param",
                               u"param:/CameraActionParam.param",   u"param:/CameraExFollowParam.param",
                               u"param:/CameraFreeParam.param",     u"param:/CameraMenuParam.param",
                               u"param:/CameraGrapplerParam.param", u"param:/CameraEventParam.param",
                               u"param:/CameraExFollowImpactParam.param"};
    for (zk_int32 i = 0; i < CameraManager::kTableCount; ++i) {
        ZKTX::ZKWString path;
        EXPECT_TRUE(GameDataPath::CameraParam(i, path));
        EXPECT_EQ(path, ZKTX::ZKWString(paths[i])) << i;
    }
    ZKTX::ZKWString outside;
    EXPECT_FALSE(GameDataPath::CameraParam(9, outside));
    // An index past the end answers false but still fills in the path of table 0. A caller must go
    // by the answer, since the path alone looks valid.
    EXPECT_EQ(outside, ZKTX::ZKWString(u"param:/CameraNormalParam.param"));

    EXPECT_EQ(manager.FindActionParam(1), nullptr);
    manager.LoadParams(&resources);
    ZKTest::CameraActionRowValues values;
    // Row 2 is given a length of 31 bytes, so its id is in the table and just its size is wrong.
    Deliver(2, ZKTest::CameraParamTable({ZKTest::CameraActionRow(1, values), ZKTest::CameraActionRow(2, values, 31)}));
    // Compact and named indices are both searched, by the header's flag byte (a normal camera row
    // owns the 88 bytes its camera reads).
    Deliver(0, ZKTest::CameraParamTable({ZKTest::CameraActionRow(5, values, 88)}, false));
    Deliver(8, ZKTest::CameraParamTable({ZKTest::CameraActionRow(6, values)}, true));
    EXPECT_NE(manager.FindActionParam(1), nullptr);
    // Shorter than the action camera reads: absent.
    EXPECT_EQ(manager.FindActionParam(2), nullptr);
    // Id 3 is in no row of the delivered table, unlike 2, which has a row that is too short. Both
    // give null.
    EXPECT_EQ(manager.FindActionParam(3), nullptr);
    EXPECT_NE(manager.FindNormalParam(5), nullptr);
    EXPECT_NE(manager.FindExFollowImpactParam(6), nullptr);
    // Id 5 exists in the normal table, but the subjective table has not been delivered. Null shows
    // that each look-up stays within its own table.
    EXPECT_EQ(manager.FindSubjectiveParam(5), nullptr);
    manager.ReleaseParams();
    EXPECT_EQ(manager.FindActionParam(1), nullptr);
}

// A model part whose box the test sets; the control that holds it does not own it.
struct BoxModelData : ModelDataBase {
    // Does nothing because the part is a local variable of the test; deleting it would free stack
    // memory.
    void DeleteSelf() override {}
    bool HasModel() const override { return true; }
    // The world matrix is ignored, so the box is the one the test wrote, wherever the model has
    // been placed.
    void GetBoundingBox(ModelBox& result, const Matrix34&, const BoneTransform*) const override { result = box; }
    void GetDummyPoly(DummyPolyMatrixQuery&, zk_uint32, const Matrix34&, const BoneTransform*) const override {}
    ModelBox box{{-1.0f, 0.0f, -1.0f, 1.0f}, {1.0f, 2.0f, 1.0f, 1.0f}};
};

struct ViewedCharacter : ZKTest::ChrRecordsTestCharacter {
    ViewedCharacter() : ZKTest::ChrRecordsTestCharacter(1, 2) {}
    // Null until the test assigns a model, which provides the case of a character without one.
    ModelCtrl* GetModel() const override { return model; }
    ModelCtrl* model = nullptr;
};

TEST_F(CameraManagerInGame, AnEntityIsInViewOfTheIngameCameraByItsBoxOrItsPosition) {
    ASSERT_NE(StartInPlay(), nullptr);
    Cameras cameras;
    CameraManager& manager = cameras.manager;
    // The in-game camera at the origin looking along +z, whichever camera is active.
    manager.SetActiveOperator(CameraManager::kFreeSlot);
    ViewedCharacter character;
    EXPECT_FALSE(manager.IsEntityInView(&character)) << "no model";
    ModelCtrl model(ZKKR::GetFallbackHeap());
    character.model = &model;
    struct Case {
        Vector4 at;
        bool inView;
    };
    // Without a part that gives bounds, the model's position decides.
    const Case points[] = {{{0.0f, 0.0f, 10.0f, 1.0f}, true}, {{0.0f, 0.0f, -10.0f, 1.0f}, false},
                           {{30.0f, 0.0f, 10.0f, 1.0f}, false}};
    for (const Case& c : points) {
        Matrix44 world = Matrix44::Identity();
        world.row[3] = c.at;
        model.SetWorldMatrix(world);
        EXPECT_EQ(manager.IsEntityInView(&character), c.inView) << c.at.x << " " << c.at.z;
    }
    // With one, its box: a box reaching into the view from beside it counts (crossing).
    BoxModelData part;
    ModelDataBase* const parts[ModelCtrl::kPartCount] = {&part, nullptr, nullptr, nullptr};
    ASSERT_TRUE(model.SetModelData(parts));
    ASSERT_TRUE(model.PartProvidesBounds());
    // The model is still at x = 30 from the last case, which was out of view. A true answer now
    // can come just from the box, whose near side reaches in to x = 8.
    part.box = {{8.0f, 0.0f, 9.0f, 1.0f}, {30.0f, 2.0f, 11.0f, 1.0f}};
    EXPECT_TRUE(manager.IsEntityInView(&character));
    // This box is centred on the axis but lies between z = -11 and -9, so depth alone must rule it
    // out.
    part.box = {{-3.0f, 0.0f, -11.0f, 1.0f}, {3.0f, 2.0f, -9.0f, 1.0f}};
    EXPECT_FALSE(manager.IsEntityInView(&character));
    // The part is declared after the model and is destroyed first, so the model has to let go of
    // it before the test ends.
    model.ReleaseModelData();
    // Without an in-game camera nothing is in view.
    EXPECT_TRUE(manager.DestroyOperator(CameraManager::kIngameSlot));
    EXPECT_FALSE(manager.IsEntityInView(&character));
}

TEST_F(CameraManagerInGame, TimeActCameraRequestsCarryTheArgumentAndCharacterOnlyForTheGrappler) {
    GameManagerImp* game = StartInPlay();
    ASSERT_NE(game, nullptr);
    // The time-act services are given no manager and their requests arrive at the game's own, so
    // that one is used here and not a local Cameras.
    CameraManager* manager = game->GetCameraManager();
    ASSERT_NE(manager, nullptr);
    if (manager->GetIngameCamera() == nullptr) ASSERT_TRUE(manager->CreateOperator(CameraManager::kIngameSlot));
    IngameCameraOperator* ingame = manager->GetIngameCamera();
    // Empties the request list, so that entries 0 and 1 below are the two made by this test.
    ingame->ResetCameras();
    ViewedCharacter character;
    ChrTimeActServices services;
    // For kind 6 the argument 3 becomes the first word and the character's handle the second.
    const zk_int32 grappler = services.StartCameraRequest(6, 4100, 3, &character);
    // The same argument and character are passed again on purpose: the zeros found in this request
    // show that they were dropped for kind 9.
    const zk_int32 override = services.StartCameraRequest(9, 77, 3, &character);
    ASSERT_EQ(ingame->GetRequests().size(), 2u);
    EXPECT_EQ(ingame->GetRequests()[0].parameterId, 4100);
    EXPECT_EQ(ingame->GetRequests()[0].first, 3u);
    EXPECT_EQ(ingame->GetRequests()[0].second, character.GetHandleWord());
    // The follow-camera override's two words are its blend times: none given, 0.0 each.
    EXPECT_EQ(ingame->GetRequests()[1].kind, 9);
    EXPECT_EQ(ingame->GetRequests()[1].parameterId, 77);
    EXPECT_EQ(ingame->GetRequests()[1].first, 0u);
    EXPECT_EQ(ingame->GetRequests()[1].second, 0u);
    services.EndCameraRequest(override);
    services.EndCameraRequest(grappler);
    EXPECT_TRUE(ingame->GetRequests().empty());
}

TEST_F(CameraManagerInGame, TheMapAndTheCharacterNameTheFollowCamera) {
    GameManagerImp* game = StartInPlay();
    ASSERT_NE(game, nullptr);
    ASSERT_NE(game->GetMapManager(), nullptr);
    {
        Cameras cameras;
        CameraManager& manager = cameras.manager;
        ZKTest::AreaParamRowValues row;
        // The row is keyed by the map id written in decimal, two digits for each byte. 0x0A020000
        // has the bytes 10, 2, 0 and 0, which gives 10020000.
        row.decimalMapId = 10020000;
        row.followCameraParamId = 3100;
        ASSERT_TRUE(ZKTest::InstallAreaParamTable(game->GetMapManager()->GetParams(), {row}));
        manager.OnMapEntered(0x0A020000);
        EXPECT_EQ(manager.GetMapCameraParamId(), 3100);
        const ExFollowParamBlender& rows = cameras.Ingame()->follow.blender;
        EXPECT_EQ(rows.requestedParamId, 3100);
        // No row: nothing changes.
        manager.OnMapEntered(0x0A030000);
        EXPECT_EQ(manager.GetMapCameraParamId(), 3100);
        // No character and the map's id already followed: nothing is sent.
        manager.OnCharacterNotice(nullptr);
        // The follow id was never sent on its own here; it is 3100 because entering the map passed
        // the map's id on.
        EXPECT_EQ(manager.GetFollowCameraParamId(), 3100);
        // Another id followed since: the map's comes back.
        manager.HandleRequest(CameraMessage::FollowParam(12));
        EXPECT_EQ(rows.requestedParamId, 12);
        manager.OnCharacterNotice(nullptr);
        EXPECT_EQ(rows.requestedParamId, 3100);
        // Settings come from the option words every frame.
        game->GetGameDataManager()->GetOptions()->SetCameraWord(0, 0x32000000u);
        manager.Update(Frame(0.0f));
        EXPECT_EQ(manager.GetSettings().speed, 0x32);
        EXPECT_TRUE(manager.GetSettings().keepPitchOnReset);
    }
}

}  // namespace CameraManagerTest
