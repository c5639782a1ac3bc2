// The effect manager and the Sfx object roots: creation from a matrix, deletion by tag, cut-scene
// mode, colour modes and the roots' user data.
#include <gtest/gtest.h>

#include <cmath>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXEffectInstance.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXManager.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXSfxCtrl.h"
#include "SfxFramework/Source/Handle/FXCGSfxCtrl.h"
#include "SfxFramework/Source/System/FXCGManager.h"
#include "SfxFramework/Source/System/SfxFxAdapterLink.h"
#include "SfxFramework/Source/System/SfxFxObjectRoot.h"
#include "SfxFramework/System/SfxSystemTestSupport.h"

namespace FXCGManagerTestLocal {

class SfxManagerTest : public SfxSystemTestSupport::SystemTest {
protected:
    // The base SetUp must run first because `system` comes from it, and the manager is fetched
    // once the system has been stepped to running.
    void SetUp() override {
        SfxSystemTestSupport::SystemTest::SetUp();
        StepToRunning();
        manager = system->GetManager();
        ASSERT_NE(manager, nullptr);
    }
    // Makes an effect at the origin with no rotation. EXPECT is used because gtest's ASSERT macros
    // can't be used in a function that returns a value. The result is cut down to the library's
    // base handle, which is all these tests need.
    FFX::FXSfxCtrl Make(zk_int32 id, zk_uint32 category) {
        PosQuat p;
        p.position = Vector4{0.0f, 0.0f, 0.0f, 1.0f};
        p.rotation = Vector4{0.0f, 0.0f, 0.0f, 1.0f};
        FX4CG::FXCGSfxCtrl handle;
        EXPECT_TRUE(system->CreateSfx(&handle, id, p, category, 0, false));
        return handle;
    }
    // Reads the instance without a null check, so it must not be called on an empty handle.
    static bool IsActive(FFX::FXSfxCtrl& handle) { return handle.GetInstance()->IsActive(); }
    // Borrowed from the system, which owns it.
    SfxFxManagerBase* manager = nullptr;
};

TEST_F(SfxManagerTest, CreateFromAScaledMatrix) {
    // Rotation of 90 degrees about z, each axis scaled by 2, translation (1, 2, 3).
    Matrix34 m;
    // A Matrix34 carries its translation in the w of each row, unlike Matrix44 with its row 3. The
    // first column is (0, 2, 0): the x axis turned onto y and stretched to length 2.
    m.row[0] = Vector4{0.0f, -2.0f, 0.0f, 1.0f};
    m.row[1] = Vector4{2.0f, 0.0f, 0.0f, 2.0f};
    m.row[2] = Vector4{0.0f, 0.0f, 2.0f, 3.0f};
    FFX::FXSfxCtrl handle;
    ASSERT_TRUE(manager->CreateSfxFromMatrix(&handle, 7, m));
    FFX::FXEffectInstance* instance = handle.GetInstance();
    EXPECT_FLOAT_EQ(instance->local.position.x, 1.0f);
    EXPECT_FLOAT_EQ(instance->local.position.y, 2.0f);
    EXPECT_FLOAT_EQ(instance->local.position.z, 3.0f);
    // q and -q are the same rotation, so only magnitudes are compared. For 90 degrees about z both
    // z and w are the sine and cosine of 45 degrees, sqrt(0.5).
    const Vector4 q = instance->local.rotation;
    EXPECT_NEAR(std::fabs(q.z), std::sqrt(0.5f), 1e-5f);
    EXPECT_NEAR(std::fabs(q.w), std::sqrt(0.5f), 1e-5f);
    EXPECT_NEAR(q.x, 0.0f, 1e-6f);
    // The instance's placement holds only position and rotation, so the scale taken out of the
    // matrix goes to the root.
    EXPECT_FLOAT_EQ(instance->root->scale.x, 2.0f);
    EXPECT_FLOAT_EQ(instance->root->scale.z, 2.0f);
}

TEST_F(SfxManagerTest, DeleteByTagDeletesOnlyTaggedRoots) {
    FFX::FXSfxCtrl a = Make(1, 0);
    FFX::FXSfxCtrl b = Make(2, 0);
    // The tag is the root's rootValue. Only `a` gets 77, so a delete by 77 must report one effect
    // and leave `b` alone.
    a.GetInstance()->root->rootValue = 77;
    EXPECT_EQ(manager->DeleteByTag(12345), 0);
    EXPECT_FALSE(a.IsEmpty());
    EXPECT_FALSE(b.IsEmpty());
    EXPECT_EQ(manager->DeleteByTag(77), 1);
    EXPECT_TRUE(a.IsEmpty());
    EXPECT_FALSE(b.IsEmpty());
}

// On entry category 0 is marked and switched off, category 1 runs on and category 2 is deleted. On
// leaving, only marked effects are switched back on.
TEST_F(SfxManagerTest, CutsceneModeActsByCategoryAndMark) {
    FFX::FXSfxCtrl plain = Make(1, 0);
    FFX::FXSfxCtrl other = Make(3, 1);
    FFX::FXSfxCtrl doomed = Make(2, 2);
    ASSERT_TRUE(IsActive(plain));
    SfxFxObjectRoot* root = static_cast<SfxFxObjectRoot*>(plain.GetInstance()->root);

    system->SetCutsceneMode(true);
    EXPECT_TRUE(manager->IsCutsceneMode());
    EXPECT_TRUE(root->IsCutsceneFlagged());
    EXPECT_FALSE(IsActive(plain));
    EXPECT_TRUE(IsActive(other));
    EXPECT_TRUE(doomed.IsEmpty());
    // Entering again changes nothing; an effect made during the scene is not marked.
    plain.SetStatusFlag(true, 0);
    system->SetCutsceneMode(true);
    EXPECT_TRUE(IsActive(plain));
    FFX::FXSfxCtrl later = Make(4, 0);
    // Same category as `plain` and also off, but without the mark. Leaving the mode must not
    // switch it on, which shows that the mark decides and not the category.
    later.SetStatusFlag(false, 0);

    system->SetCutsceneMode(false);
    EXPECT_FALSE(root->IsCutsceneFlagged());
    EXPECT_TRUE(IsActive(plain));
    EXPECT_FALSE(IsActive(later));
}

TEST_F(SfxManagerTest, ColourModeTwoAllocatesTheLightVectorsOnce) {
    FFX::FXSfxCtrl handle = Make(1, 0);
    SfxFxObjectRoot* root = static_cast<SfxFxObjectRoot*>(handle.GetInstance()->root);
    // Mode 1 needs no light vectors, so none are allocated; they first appear with mode 2.
    root->SetColourMode(1);
    EXPECT_EQ(root->lightColour, nullptr);
    root->SetColourMode(2);
    ASSERT_NE(root->lightColour, nullptr);
    // Both addresses are kept to show that setting mode 2 again reuses the vectors and does not
    // allocate new ones.
    const Vector4* light = root->lightColour;
    const Vector4* area = root->areaLight[0];
    EXPECT_EQ(light->x, 1.0f);
    EXPECT_EQ(light->w, 1.0f);
    for (const Vector4* vector : root->areaLight) {
        ASSERT_NE(vector, nullptr);
        EXPECT_EQ(vector->x, 0.0f);
        EXPECT_EQ(vector->w, 1.0f);
    }
    root->SetColourMode(2);
    EXPECT_EQ(root->lightColour, light);
    EXPECT_EQ(root->areaLight[0], area);

    // Twelve different values, so reading 11 from the z of the third vector shows that all three
    // were stored in order.
    const Vector4 vectors[3] = {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}};
    root->SetAreaLight(vectors, 0.25f, true);
    Vector4 back[3] = {};
    zk_float32 scalar = 0.0f;
    EXPECT_TRUE(root->GetAreaLight(back, &scalar));
    EXPECT_EQ(back[2].z, 11.0f);
    EXPECT_EQ(scalar, 0.25f);
}

TEST_F(SfxManagerTest, RootsKnowTheViewAndTheirDistance) {
    Matrix44 camera = Matrix44::Identity();
    // The effect sits at the origin, so the camera is sqrt(9 + 16) = 5 away: inside 5.5 and
    // outside 4.5.
    camera.row[3] = Vector4{3.0f, 0.0f, 4.0f, 1.0f};
    system->SetCamera(camera);
    system->Step(0.0f);
    FFX::FXSfxCtrl handle = Make(1, 0);
    system->Step(0.0f);
    SfxFxObjectRoot* root = static_cast<SfxFxObjectRoot*>(handle.GetInstance()->root);
    EXPECT_EQ(root->view, &system->GetViewRecord());
    EXPECT_EQ(root->system, system.get());
    EXPECT_EQ(root->GetEffectId(), 1);
    EXPECT_TRUE(root->IsWithin(5.5f));
    EXPECT_FALSE(root->IsWithin(4.5f));
    // A negative range must count as out of reach. Comparing squares alone would get this wrong,
    // as 100 is more than 25.
    EXPECT_FALSE(root->IsWithin(-10.0f));
    EXPECT_EQ(manager->GetCameraMatrix().row[3].z, 4.0f);
}

TEST_F(SfxManagerTest, TheAdapterGetsTheSetupRecord) {
    const ManagerSetupRecord& record = manager->GetAdapter()->GetSetupRecord();
    EXPECT_EQ(record.word0, 10000);
    const zk_int32 groups[5] = {38, 39, 40, 54, 0};
    for (zk_int32 i = 0; i < 5; ++i) EXPECT_EQ(record.drawGroups[i], groups[i]) << i;
    // These are compared by address: the adapter's record has to point to the manager's own
    // objects.
    EXPECT_EQ(record.defaultShaderContext, manager->GetDefaultShaderContext());
    EXPECT_EQ(record.libraryManager, manager->GetLibraryManager());
    EXPECT_EQ(record.word8, 3);
    EXPECT_EQ(record.word9, 2);
    EXPECT_EQ(record.word10, 4);
    EXPECT_EQ(record.word11, 4);
    // Camera matrices 0 to 3 only.
    Matrix44 moved = Matrix44::Identity();
    moved.row[3].x = 9.0f;
    // Index 4 is the first one past the end. The call must be ignored, so the matrix read back
    // still has x = 0 and not 9.
    manager->SetCameraMatrix(moved, 4);
    EXPECT_EQ(manager->GetCameraMatrix().row[3].x, 0.0f);
}

}  // namespace FXCGManagerTestLocal
