// The action and default cameras over "CameraActionParam" rows: transitions, anchors raised by the
// character's height, turning with the character or keeping world offsets, missing and short rows,
// and the parameter id rules.
#include "Title/Source/Game/Camera/ActionCameraOperator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "Fixtures/CameraParamWriter.h"
#include "Fixtures/ChrDamageTestCharacter.h"
#include "Title/Game/World/Entity/EntityHandleTestSupport.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "Framework/Source/Resource/FrameworkResourceModule.h"
#include "Framework/Source/Resource/ParamFileResourceObject.h"
#include "Title/Source/Game/Camera/CameraManager.h"
#include "Title/Source/Game/World/Data/GameDataPath.h"
#include "Title/Source/Graphics/AppModel/AppResourceManager.h"
#include "Title/Source/Game/Character/Status/ChrAttributeRecord.h"
#include "Title/Source/Graphics/Camera/ViewParam.h"

namespace ActionCameraOperatorTest {

// An absolute tolerance, as the points come out of matrix products at coordinates of up to about
// 20.
constexpr zk_float32 kTolerance = 1e-4f;
constexpr zk_float32 kHalfPi = 1.5707963f;

// Compares x, y and z and leaves w out, so it serves for positions and directions alike.
void ExpectPoint(const Vector4& actual, zk_float32 x, zk_float32 y, zk_float32 z) {
    EXPECT_NEAR(actual.x, x, kTolerance);
    EXPECT_NEAR(actual.y, y, kTolerance);
    EXPECT_NEAR(actual.z, z, kTolerance);
}

class ActionCameraTest : public EntityHandleTestSupport::HandleWorldTest {
protected:
    void SetUp() override {
        HandleWorldTest::SetUp();
        cameras = game->GetCameraManager();
        ASSERT_NE(cameras, nullptr);
        // Set before any camera is made, since the aspect of 1280 / 720 is taken from the screen
        // size during Setup.
        SetDrawScreenSize(1280, 720);
        character = ZKTest::MakeDamageTestCharacter(characters, 50, 14, false);
        // The height that the anchors work with: half of it raises by 0.9, the whole by 1.8.
        character->attributes.heightReference = 1.8f;
        Place(0.0f, {10.0f, 0.0f, 20.0f});
        ZKTest::CameraActionRowValues values;
        values.fieldOfView = 0.8f;
        // The look-at point is 1 above the anchor and the camera 4 behind it. The rows that follow
        // differ from this one in their anchor alone.
        values.target[1] = 1.0f;
        values.camera[2] = -4.0f;
        ZKTest::CameraActionRowValues raisedHalf = values;
        raisedHalf.anchor = 1;
        ZKTest::CameraActionRowValues raisedFull = values;
        raisedFull.anchor = 2;
        ZKTest::CameraActionRowValues origin = values;
        origin.anchor = 3;
        // The row ids equal the anchor kinds 0 to 3. Row 4 has the same values as row 0 but is one
        // byte short of the 32 that are read.
        table = ZKTest::CameraParamTable({ZKTest::CameraActionRow(0, values), ZKTest::CameraActionRow(1, raisedHalf),
                                          ZKTest::CameraActionRow(2, raisedFull), ZKTest::CameraActionRow(3, origin),
                                          ZKTest::CameraActionRow(4, values, 31)});
        // The game's camera manager takes the table as its resource manager loads it.
        ZKRF::RegisterReflectionModule();
        RegisterFrameworkResourceModule();
        resources = std::make_unique<AppResourceManager>(ZKKR::GetFallbackHeap(), ZKKR::GetFallbackHeap());
        // The manager asks for its tables first, which creates the resource objects. The test then
        // looks one up by the same path and gives it its bytes, in place of a file being read.
        cameras->LoadParams(resources.get());
        ZKTX::ZKWString path;
        GameDataPath::CameraParam(CameraManager::kActionTable, path);
        ParamFileResourceObject* held = resources->GetParamFileResourceObject(path.c_str(), nullptr, 0);
        ASSERT_NE(held, nullptr);
        ASSERT_TRUE(held->OnFileRead(table.data(), static_cast<zk_uint32>(table.size())));
        // Set after the bytes have been taken in, so the table counts as loaded only once it has
        // its content.
        held->SetLoadState(kResourceLoadLoaded);
    }
    // The manager gives its tables back before the resource manager that holds them goes. The
    // character is taken off the world's lists before it is deleted, so no list keeps its address.
    // The test for null covers a SetUp that stopped early.
    void TearDown() override {
        if (cameras) cameras->ReleaseParams();
        resources.reset();
        characters->ClearLists();
        delete character;
        HandleWorldTest::TearDown();
    }
    // Builds the character's matrix from a turn about y and a position. Cameras see the change at
    // their next Setup or Update.
    void Place(zk_float32 yaw, const Vector4& at) {
        Matrix44 world;
        Matrix44::FromPositionYaw(&world, &at, yaw);
        character->SetWorldMatrix(world);
    }

    // Made in SetUp and gone before the game's heaps, which hold its tables.
    std::unique_ptr<AppResourceManager> resources;
    CameraManager* cameras = nullptr;
    // Owned by the fixture and deleted in TearDown.
    ZKTest::DamageTestCharacter* character = nullptr;
    ZKTest::Bytes table;
};

TEST(CameraOperatorInterface, AnOperatorThatOverridesNothingIsCutToAndLooksFiveAhead) {
    // Adds nothing, so what is checked is the base class's own behaviour.
    struct DebugOnly : PerspectiveCameraOperator {};
    DebugOnly camera;
    // Only the position is set. The axes are still those of the identity, so 5 ahead along z takes
    // 3 to 8 and leaves x and y as they are.
    camera.m_world.row[3] = {1.0f, 2.0f, 3.0f, 1.0f};
    CameraDefaultState state{};
    camera.GetDefaultState(&state);
    EXPECT_EQ(state.flags[0], 1);
    EXPECT_EQ(state.flags[1], 1);
    EXPECT_EQ(state.values[0], 0.0f);
    EXPECT_EQ(state.values[1], 0.0f);
    ExpectPoint(camera.GetTargetPoint(), 1.0f, 2.0f, 8.0f);
}

TEST_F(ActionCameraTest, TransitionsAreALinearBlendForTheActionCameraAndACutForTheDefault) {
    ActionCameraOperator action;
    DefaultCameraOperator fallback;
    CameraDefaultState state{};
    action.GetDefaultState(&state);
    EXPECT_EQ(state.flags[0], 2);
    EXPECT_EQ(state.flags[1], 2);
    EXPECT_FLOAT_EQ(state.values[0], 0.2f);
    EXPECT_FLOAT_EQ(state.values[1], 0.2f);
    // The same state is passed again with the blend's values still in it, so the default camera
    // has to write all four fields to bring them back to a cut of 0 seconds.
    fallback.GetDefaultState(&state);
    EXPECT_EQ(state.flags[0], 1);
    EXPECT_EQ(state.flags[1], 1);
    EXPECT_EQ(state.values[0], 0.0f);
    EXPECT_EQ(state.values[1], 0.0f);
}

TEST_F(ActionCameraTest, SetupTakesTheRowsLensAndPlacesTheCameraBehindTheCharacter) {
    // Makes sure the character can be reached through a handle; an operator that cannot find it
    // would place the camera from the origin.
    ASSERT_NE(ChrHandle().Assign(character).GetActiveCharacter(), nullptr);
    ActionCameraOperator action;
    ASSERT_TRUE(action.Setup(character, 0));
    EXPECT_FLOAT_EQ(action.m_fieldOfView, 0.8f);
    EXPECT_NEAR(action.m_aspect, 1280.0f / 720.0f, 1e-6f);
    EXPECT_FLOAT_EQ(action.m_near, 0.1f);
    EXPECT_FLOAT_EQ(action.m_far, 5000.0f);
    // The row's offset of -4 along z goes onto the character's z of 20, giving 16. The look-at
    // point stays at z 20, 1 above the ground.
    ExpectPoint(action.m_world.row[3], 10.0f, 0.0f, 16.0f);
    ExpectPoint(action.GetTargetPoint(), 10.0f, 1.0f, 20.0f);
    Matrix44 projection;
    // The matrix stored by Setup has to match one built now from the same lens, so it is not left
    // over from before the row was read.
    action.GetProjectionMatrix(&projection);
    Matrix44 expected;
    action.BuildProjectionMatrix(&expected);
    EXPECT_FLOAT_EQ(projection.row[0].x, expected.row[0].x);
    EXPECT_FLOAT_EQ(projection.row[1].y, expected.row[1].y);
}

TEST_F(ActionCameraTest, AnchorsRaiseBothPointsByTheHeightOrHalfOfItOrUseTheOrigin) {
    // One row of the table with the height it adds to the anchor, and whether the anchor is the
    // world's origin instead of the character.
    struct Case {
        zk_int32 row;
        zk_float32 raise;
        bool origin;
    };
    for (const Case& c : {Case{0, 0.0f, false}, Case{1, 0.9f, false}, Case{2, 1.8f, false}, Case{3, 0.0f, true}}) {
        SCOPED_TRACE(c.row);
        ActionCameraOperator action;
        DefaultCameraOperator fallback;
        ASSERT_TRUE(action.Setup(character, c.row));
        ASSERT_TRUE(fallback.Setup(character, c.row));
        // For the origin anchor the character's position drops out, leaving the camera at (0, 0,
        // -4) and the action camera's look-at point at (0, 1, 0).
        const zk_float32 x = c.origin ? 0.0f : 10.0f;
        const zk_float32 z = c.origin ? 0.0f : 20.0f;
        for (const PerspectiveCameraOperator* camera : {static_cast<const PerspectiveCameraOperator*>(&action),
                                                        static_cast<const PerspectiveCameraOperator*>(&fallback)})
            ExpectPoint(camera->m_world.row[3], x, c.raise, z - 4.0f);
        // The raise applies to both points. For row 2 the camera is at 1.8 and the look-at point
        // at 2.8, so the line of sight keeps its slope.
        ExpectPoint(action.GetTargetPoint(), x, c.raise + 1.0f, z);
        // The default camera's focus is the character's own position plus the offset, unraised.
        ExpectPoint(fallback.GetTargetPoint(), 10.0f, 1.0f, 20.0f);
    }
}

TEST_F(ActionCameraTest, TheActionCameraTurnsWithItsCharacterAndTheDefaultKeepsWorldOffsets) {
    ActionCameraOperator action;
    DefaultCameraOperator fallback;
    ASSERT_TRUE(action.Setup(character, 0));
    ASSERT_TRUE(fallback.Setup(character, 0));
    // The character turns on the spot after both cameras were set up, so a difference between them
    // can only come from how Update treats the turn.
    Place(kHalfPi, {10.0f, 0.0f, 20.0f});
    action.Update(1.0f / 30.0f);
    fallback.Update(1.0f / 30.0f);
    // A quarter turn about y takes the local (0, 0, -4) to (-4, 0, 0) or (4, 0, 0) by the turn's
    // sense; the character's own z axis says which.
    Matrix44 world;
    character->GetWorldMatrix(&world);
    ExpectPoint(action.m_world.row[3], 10.0f - 4.0f * world.row[2].x, 0.0f, 20.0f - 4.0f * world.row[2].z);
    // The expected point above uses the character's own matrix. This check adds that the camera
    // really swung out to the side by the full 4.
    EXPECT_NEAR(std::fabs(action.m_world.row[3].x - 10.0f), 4.0f, kTolerance);
    // Both look 4 ahead and 1 up: the action camera along the character's z, the default camera
    // along the world's.
    const zk_float32 ahead = 4.0f / std::sqrt(17.0f);
    // The camera is 4 away and 1 below the look-at point, a distance of sqrt(17), so the unit
    // direction is about 0.970 ahead and 0.243 up.
    const zk_float32 up = 1.0f / std::sqrt(17.0f);
    ExpectPoint(action.m_world.row[2], world.row[2].x * ahead, up, world.row[2].z * ahead);
    // The default camera still has -4 along the world's z, which keeps it at 16 whatever way the
    // character faces.
    ExpectPoint(fallback.m_world.row[3], 10.0f, 0.0f, 16.0f);
    ExpectPoint(fallback.m_world.row[2], 0.0f, up, ahead);
}

TEST_F(ActionCameraTest, WithoutARowNothingIsPlacedAndSetupStillSucceeds) {
    // Id 4's row owns 31 of the 32 bytes read: it counts as absent, as id 99 does.
    for (zk_int32 id : {99, 4, -1}) {
        SCOPED_TRACE(id);
        ActionCameraOperator action;
        // A lens set by hand, to show that it survives when there is no row to replace it.
        action.m_fieldOfView = 1.0f;
        action.m_aspect = 2.0f;
        action.m_near = 1.0f;
        action.m_far = 11.0f;
        ASSERT_TRUE(action.Setup(character, id));
        // Setup stores the id as given, even a negative one, and reports success without a row.
        // SetParamId treats negative ids differently.
        EXPECT_EQ(action.GetParamId(), id);
        ExpectPoint(action.m_world.row[3], 0.0f, 0.0f, 0.0f);
        EXPECT_FLOAT_EQ(action.m_fieldOfView, 1.0f);
        // The projection is built from the lens already present: far / (far - near) is 11 / 10 =
        // 1.1.
        EXPECT_FLOAT_EQ(action.m_second.row[2].z, 1.1f);
        action.Update(0.1f);
        ExpectPoint(action.m_world.row[3], 0.0f, 0.0f, 0.0f);
        // The position is still the origin and the axes are unturned, so the look-at point falls
        // back to 5 ahead along z.
        ExpectPoint(action.GetTargetPoint(), 0.0f, 0.0f, 5.0f);
    }
}

TEST_F(ActionCameraTest, AGoneTargetPlacesTheCamerasAtTheOffsetsFromTheOrigin) {
    ActionCameraOperator action;
    DefaultCameraOperator fallback;
    // Row 2 would raise the camera by the character's full height. With no character there is no
    // height to add, and the y stays 0.
    ASSERT_TRUE(action.Setup(nullptr, 2));
    ASSERT_TRUE(fallback.Setup(nullptr, 2));
    ExpectPoint(action.m_world.row[3], 0.0f, 0.0f, -4.0f);
    ExpectPoint(fallback.m_world.row[3], 0.0f, 0.0f, -4.0f);
    // The default camera's focus needs its character; without one the point 5 ahead stays.
    const Vector4& forward = fallback.m_world.row[2];
    ExpectPoint(fallback.GetTargetPoint(), 5.0f * forward.x, 5.0f * forward.y, -4.0f + 5.0f * forward.z);
    // The action camera adds the row's look-at offset to the origin, so unlike the default camera
    // it still has a focus of its own.
    ExpectPoint(action.GetTargetPoint(), 0.0f, 1.0f, 0.0f);
}

TEST_F(ActionCameraTest, SetParamIdIgnoresNegativeIds) {
    ActionCameraOperator action;
    // The table has no row 10, but the id is kept all the same, which is enough for this test.
    ASSERT_TRUE(action.Setup(character, 10));
    action.SetParamId(-1);
    EXPECT_EQ(action.GetParamId(), 10);
    // 0 is the lowest id accepted, so the limit lies between it and the -1 ignored above.
    action.SetParamId(0);
    EXPECT_EQ(action.GetParamId(), 0);
}

}  // namespace ActionCameraOperatorTest
