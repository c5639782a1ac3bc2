// The effect colour controllers on a running Sfx system whose area light a test sets: pools,
// which effects get a controller, the cross-fade after a change of area light, the vectors made
// of the area-light record and the weights that mix the colour.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXEffectInstance.h"
#include "Fixtures/SfxOneStateEffects.h"
#include "Fixtures/SfxParamTableWriter.h"
#include "SfxFramework/Source/Handle/FXCGSfxCtrl.h"
#include "SfxFramework/Source/Handle/SfxEffectColourControllers.h"
#include "SfxFramework/Source/Handle/SfxParamTableList.h"
#include "SfxFramework/Source/System/SfxFxObjectRoot.h"
#include "SfxFramework/System/SfxSystemTestSupport.h"

namespace SfxEffectColourControllersTest {

// A system whose area light is what the test says.
class LitSystem : public SfxSystem {
public:
    using SfxSystem::SfxSystem;
    // Writes the colour and the record even when no light is found, and the return value alone
    // tells the two cases apart. The caller's record must have room for 13 values.
    zk_int32 GetAreaLight(Vector4* colour, zk_int16* record, const Vector4& position) override {
        ++queries;
        lastPosition = position;
        *colour = lightColour;
        std::memcpy(record, lightRecord, sizeof(lightRecord));
        return found ? 1 : 0;
    }
    Vector4 lightColour{0.0f, 0.0f, 0.0f, 1.0f};
    zk_int16 lightRecord[13] = {};
    // Until a test sets this, the system reports no light, with a black colour and a zero record.
    bool found = false;
    zk_int32 queries = 0;
    Vector4 lastPosition{};
};

class ColourTest : public ::testing::Test {
protected:
    // The library module is registered before the system is made. Loading the binders and taking
    // one step of zero time must bring the system to state 5, or the test stops here.
    void SetUp() override {
        FFX::RegisterEffectLibraryModule();
        system = std::make_unique<LitSystem>(ZKKR::GetDefaultHeap());
        ASSERT_TRUE(system->Initialize(SfxSystemTestSupport::GameRecord()));
        system->LoadBinders();
        system->Step(0.0f);
        ASSERT_EQ(system->GetStateNumber(), 5);
        controllers = system->GetColourControllers();
    }
    // Rows have to be added before the effects that need them are created. A failed ASSERT leaves
    // this helper but not the test that called it.
    void AddRows(const std::vector<SfxParamTableWriter::Row>& rows) {
        const std::vector<zk_uint8> file = SfxParamTableWriter::Write(rows);
        ASSERT_TRUE(system->AddSfxParamTable(file.data(), static_cast<zk_uint32>(file.size())));
    }
    // With all three weights at 1 the strength alone decides how far the light tints each colour
    // channel.
    static SfxParamTableWriter::Row Lit(zk_int32 id, zk_float32 strength, zk_uint8 recordFlag) {
        SfxParamTableWriter::Row row;
        row.effectId = id;
        row.areaLightStrength = strength;
        row.areaLightRecordFlag = recordFlag;
        row.areaLightWeights[0] = 1.0f;
        row.areaLightWeights[1] = 1.0f;
        row.areaLightWeights[2] = 1.0f;
        return row;
    }
    FX4CG::FXCGSfxCtrl Make(zk_int32 id, bool secondViewHidden = false) {
        PosQuat p;
        p.position = Vector4{1.0f, 2.0f, 3.0f, 1.0f};
        p.rotation = Vector4{0.0f, 0.0f, 0.0f, 1.0f};
        FX4CG::FXCGSfxCtrl handle;
        EXPECT_TRUE(system->CreateSfx(&handle, id, p, 0, 0, secondViewHidden));
        return handle;
    }
    static SfxFxObjectRoot* RootOf(const FX4CG::FXCGSfxCtrl& handle) {
        // Reads through the instance, so the handle must not be empty.
        return static_cast<SfxFxObjectRoot*>(handle.GetInstance()->root);
    }

    // The tests' effect ids come from no binder.
    ZKTest::ScopedOneStateEffects oneStateEffects;
    // Declared after the one-state effects, so it is destroyed before them. The controllers below
    // are a pointer borrowed from this system.
    std::unique_ptr<LitSystem> system;
    SfxEffectColourControllers* controllers = nullptr;
};

TEST_F(ColourTest, OnlyEffectsWithAreaLightStrengthGetAControllerWhateverTheSecondViewAsks) {
    SfxParamTableWriter::Row scaled;
    scaled.effectId = 30;
    scaled.colourScale = 2.0f;
    AddRows({Lit(10, 0.5f, 1), Lit(20, 0.0f, 1), scaled, Lit(40, 0.5f, 0)});
    EXPECT_EQ(controllers->GetFreeEntries(), 50);
    EXPECT_EQ(controllers->GetFreeLightNodes(), 10);
    EXPECT_EQ(controllers->GetFreeColourNodes(), 10);

    FX4CG::FXCGSfxCtrl both = Make(10, true);
    // The mode is made of bits: 4 for the hidden second view and 2 for a controller, so effect 10
    // gets 6. Effect 20 has no strength and keeps just the 4.
    EXPECT_EQ(RootOf(both)->GetColourMode(), 6);
    FX4CG::FXCGSfxCtrl dark = Make(20, true);
    EXPECT_EQ(RootOf(dark)->GetColourMode(), 4);
    FX4CG::FXCGSfxCtrl tinted = Make(30);
    EXPECT_EQ(RootOf(tinted)->GetColourMode(), 0);
    FX4CG::FXCGSfxCtrl lightOnly = Make(40);
    EXPECT_EQ(RootOf(lightOnly)->GetColourMode(), 2);
    FX4CG::FXCGSfxCtrl unknown = Make(50);
    EXPECT_EQ(RootOf(unknown)->GetColourMode(), 0);
    // Effects 10 and 40 have controllers and take a light node each, so 8 of 10 remain. A colour
    // node goes just to effect 10, whose record flag is 1, so 9 remain.
    EXPECT_EQ(controllers->GetActiveCount(), 2);
    EXPECT_EQ(controllers->GetFreeLightNodes(), 8);
    EXPECT_EQ(controllers->GetFreeColourNodes(), 9);

    // An entry and its nodes go back to their pools once the effect is gone.
    both.DeleteAll();
    // The deleted effect is noticed during a step, and that is when its entry and nodes go back.
    system->Step(0.0f);
    EXPECT_EQ(controllers->GetActiveCount(), 1);
    EXPECT_EQ(controllers->GetFreeEntries(), 49);
    EXPECT_EQ(controllers->GetFreeLightNodes(), 9);
    EXPECT_EQ(controllers->GetFreeColourNodes(), 10);
}

TEST_F(ColourTest, PastThePoolsEntriesAndNodesAreAllocatedAndFreedOnRelease) {
    AddRows({Lit(10, 1.0f, 1)});
    std::vector<FX4CG::FXCGSfxCtrl> handles;
    // Two more than the 50 pooled entries and far beyond the 10 nodes of each kind, so the
    // overflow path is taken for both.
    for (zk_int32 i = 0; i < 52; ++i) handles.push_back(Make(10));
    EXPECT_EQ(controllers->GetActiveCount(), 52);
    EXPECT_EQ(controllers->GetFreeEntries(), 0);
    EXPECT_EQ(controllers->GetExtraEntries(), 2);
    EXPECT_EQ(controllers->GetFreeLightNodes(), 0);
    system->Step(0.0f);
    for (FX4CG::FXCGSfxCtrl& handle : handles) handle.DeleteAll();
    system->Step(0.0f);
    EXPECT_EQ(controllers->GetActiveCount(), 0);
    EXPECT_EQ(controllers->GetExtraEntries(), 0);
    // Back to 50 and not 52: the two extra entries are freed and do not enlarge the pool.
    EXPECT_EQ(controllers->GetFreeEntries(), 50);
    EXPECT_EQ(controllers->GetFreeLightNodes(), 10);
    EXPECT_EQ(controllers->GetFreeColourNodes(), 10);
}

TEST_F(ColourTest, TheRecordGivesThreeVectorsAndAScalar) {
    zk_int16 record[13] = {};
    record[9] = 1024;
    record[3] = 2048;
    record[6] = 0;
    record[0] = 4096;
    record[12] = 512;
    Vector4 vectors[3];
    zk_float32 scalar = 0.0f;
    SfxEffectColourControllers::VectorsOf(record, vectors, &scalar);
    // A record value of 1024 stands for 1. The x, y and z parts are scaled by 0.488603 and w by
    // 0.282095, so 2048 gives y = 2 x 0.488603 and 4096 gives w = 4 x 0.282095. The scalar is
    // plain: 512 / 1024 = 0.5.
    EXPECT_NEAR(vectors[0].x, 0.488603f, 1e-6f);
    EXPECT_NEAR(vectors[0].y, 0.977206f, 1e-6f);
    EXPECT_EQ(vectors[0].z, 0.0f);
    EXPECT_NEAR(vectors[0].w, 1.12838f, 1e-5f);
    EXPECT_EQ(vectors[1].x, 0.0f);
    EXPECT_EQ(scalar, 0.5f);
}

TEST_F(ColourTest, AChangedAreaLightCrossFadesOverHalfASecondAndTheWeightsMixTheColour) {
    SfxParamTableWriter::Row half = Lit(10, 0.5f, 1);
    // The third weight works on both blue and the third vector. At 0 it leaves the channel at 1
    // and the vector at its neutral w of 1.
    half.areaLightWeights[2] = 0.0f;
    AddRows({half});
    FX4CG::FXCGSfxCtrl handle = Make(10);
    SfxFxObjectRoot* root = RootOf(handle);
    ASSERT_NE(root->lightColour, nullptr);

    system->lightColour = Vector4{0.2f, 0.4f, 0.6f, 1.0f};
    system->lightRecord[0] = 1024;
    system->lightRecord[12] = 1024;
    system->found = true;
    system->Step(0.0f);
    EXPECT_GE(system->queries, 1);
    EXPECT_EQ(system->lastPosition.y, 2.0f);
    // First light: no fade from anything. m = (0.5, 0.5, 0): c = 0.5 + c x 0.5, blue untouched.
    EXPECT_FLOAT_EQ(root->lightColour->x, 0.6f);
    EXPECT_FLOAT_EQ(root->lightColour->y, 0.7f);
    EXPECT_FLOAT_EQ(root->lightColour->z, 1.0f);
    Vector4 vectors[3];
    zk_float32 scalar = 0.0f;
    EXPECT_TRUE(root->GetAreaLight(vectors, &scalar));
    // The scalar is 1024 / 1024 and is not reduced by the strength of 0.5, unlike the vectors.
    EXPECT_EQ(scalar, 1.0f);
    // w = 0.282095 x 0.5 + 0.5 for the first vector, 1 for the third (weight 0).
    EXPECT_NEAR(vectors[0].w, 0.282095f * 0.5f + 0.5f, 1e-6f);
    EXPECT_EQ(vectors[2].w, 1.0f);

    // A new light: 0.25 s in, halfway (s = 0.5) between the old and the new.
    system->lightColour = Vector4{1.0f, 1.0f, 1.0f, 1.0f};
    system->lightRecord[0] = 0;
    system->lightRecord[12] = 0;
    system->Step(0.25f);
    // The lights are mixed first, 0.5 x 0.2 + 0.5 x 1 = 0.6, and the strength is applied after
    // that: 0.5 + 0.5 x 0.6 = 0.8.
    EXPECT_FLOAT_EQ(root->lightColour->x, 0.5f + 0.5f * (0.5f * 0.2f + 0.5f * 1.0f));
    EXPECT_TRUE(root->GetAreaLight(vectors, &scalar));
    EXPECT_EQ(scalar, 512.0f / 1024.0f);
    // The total is now 0.55 s, past the half second, so the mix stops at the new light and does
    // not overshoot.
    system->Step(0.3f);
    EXPECT_FLOAT_EQ(root->lightColour->x, 1.0f);
    EXPECT_TRUE(root->GetAreaLight(vectors, &scalar));
    EXPECT_EQ(scalar, 0.0f);

    // Losing the light is a change even with the same (all-zero) values: it cross-fades too, and
    // the found bit clears. Once the fade is over the same answer changes nothing.
    system->found = false;
    system->lightColour = Vector4{0.0f, 0.0f, 0.0f, 1.0f};
    system->Step(0.25f);
    EXPECT_FLOAT_EQ(root->lightColour->x, 0.5f + 0.5f * 0.5f);
    // The found state changes at once, although the colour is still halfway through its fade.
    EXPECT_FALSE(root->GetAreaLight(vectors, &scalar));
    system->Step(0.25f);
    // Black light at strength 0.5 still leaves half of the channel, so losing the light darkens
    // the effect to 0.5 and not to 0.
    EXPECT_FLOAT_EQ(root->lightColour->x, 0.5f);
    system->Step(0.25f);
    EXPECT_FLOAT_EQ(root->lightColour->x, 0.5f);
}

TEST_F(ColourTest, ColourModeTwoMakesTheRootsLightVectorsOnceAndOtherModesNone) {
    FX4CG::FXCGSfxCtrl handle = Make(60);
    SfxFxObjectRoot* root = RootOf(handle);
    system->SetColourMode(handle, 4);
    EXPECT_EQ(root->GetColourMode(), 4);
    EXPECT_EQ(root->lightColour, nullptr);
    system->SetColourMode(handle, 2);
    // Mode 2 creates the vectors with neutral contents, a white light colour and (0, 0, 0, 1), so
    // the effect looks unchanged until a light is set.
    ASSERT_NE(root->lightColour, nullptr);
    ASSERT_NE(root->areaLight[2], nullptr);
    EXPECT_EQ(root->lightColour->x, 1.0f);
    EXPECT_EQ(root->areaLight[2]->x, 0.0f);
    EXPECT_EQ(root->areaLight[2]->w, 1.0f);
    Vector4* kept = root->lightColour;
    system->SetColourMode(handle, 2);
    // Asking for the mode again keeps the same allocation, so pointers taken from the root remain
    // valid.
    EXPECT_EQ(root->lightColour, kept);
    handle.DeleteAll();
    system->SetColourMode(handle, 2);  // empty: nothing
}

}  // namespace SfxEffectColourControllersTest
