/*
 * Follows a character's face from its packed appearance bytes to the generated parts. The first
 * tests need no game: they map a feature number between the two sexes, decode the byte block into
 * a face setup, and derive centroids and axis scales from recorded vertex moves. The fixture tests
 * then build a whole model on a running face generation manager, where a refresh from the
 * equipment makes the face and repeated frames bind it. Block, preset and equipment each have a
 * say in the result, so the tests give them differing values to show which one wins.
 */
#include "Title/Source/Game/Character/Model/Asm/ChrAsmModelFace.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Fixtures/FaceGenResourceWriters.h"
#include "Framework/Source/Resource/BinderResourceObject.h"
#include "Title/Game/FaceGen/FaceGenServedFixture.h"
#include "Title/Source/Game/Character/Equip/EquipData.h"
#include "Title/Source/Game/Character/Equip/EquipSet.h"
#include "Title/Source/Game/Character/Model/Asm/ChrAsmAppearanceBlock.h"
#include "Title/Source/Game/Character/Model/Asm/ChrAsmModel.h"
#include "Title/Source/Game/FaceGen/AppFgCtrl.h"
#include "Title/Source/Game/FaceGen/AppFgFlver.h"
#include "Title/Source/Game/FaceGen/AppFgVertexMoveInfo.h"
#include "Title/Source/Game/FaceGen/FaceGenFlv2Tri.h"
#include "Title/Source/Game/FaceGen/FaceGenParameter.h"
#include "Title/Source/Graphics/AppModel/AppResourceManager.h"

namespace ChrAsmModelFaceTest {

// The numbers sit in a table of two columns, one for each sex, and a value is looked up in both
// columns before the wanted one is read. Row 3/27 therefore answers 27 for sex 1 and 3 for sex 0
// whichever of its two numbers is asked, and 30 leads back to 11. Zero and -1 map to themselves
// here, while 10 and 63 stand in neither column and give -1 for both sexes.
TEST(ChrAsmModelFaceFeatures, AValueIsFoundInEitherColumnAndAnswersTheWantedSex) {
    EXPECT_EQ(ChrAsmModelFace::MapFeatureBySex(3, 1), 27);
    EXPECT_EQ(ChrAsmModelFace::MapFeatureBySex(27, 0), 3);
    EXPECT_EQ(ChrAsmModelFace::MapFeatureBySex(27, 1), 27);
    EXPECT_EQ(ChrAsmModelFace::MapFeatureBySex(0, 1), 0);
    EXPECT_EQ(ChrAsmModelFace::MapFeatureBySex(-1, 1), -1);
    EXPECT_EQ(ChrAsmModelFace::MapFeatureBySex(30, 0), 11);
    for (zk_int32 sex : {0, 1}) {
        EXPECT_EQ(ChrAsmModelFace::MapFeatureBySex(10, sex), -1);
        EXPECT_EQ(ChrAsmModelFace::MapFeatureBySex(63, sex), -1);
    }
}

TEST(ChrAsmModelFaceBlock, TheBlockDecodesIntoTheFaceSetupAndItsFixedPointValuesKeepTwoDecimals) {
    ChrAsmAppearanceBlock block;
    // Bytes 0 to 15 hold 10 to 25, so a decoded colour tells which byte it came from. Vectors 0 to
    // 3 take three bytes each and vector 4 takes four: colours[1][0] is byte 3, value 13, and
    // colours[4][3] is byte 12 + 3 = 15, value 25.
    for (zk_uint32 i = 0; i < 16; ++i) block.bytes[i] = static_cast<zk_uint8>(10 + i);
    block.bytes[16] = 0x85;                          // -123 as a packed coefficient
    block.bytes[ChrAsmAppearanceBlock::kSexAt] = 7;  // any non-zero byte is female
    block.bytes[ChrAsmAppearanceBlock::kBodyTextureAt] = 2;
    block.bytes[ChrAsmAppearanceBlock::kFirstSelectionAt] = 0x80 | 3;
    // The byte is 0xAE and carries three fields. The low four bits, 0xE, are a signed number, 14 -
    // 16 = -2; the bits above them give skin variant 2; bit 7 belongs to neither, since counting
    // it in would make the variant 10.
    block.bytes[ChrAsmAppearanceBlock::kLookAt] = 0x80 | 0x20 | 0x0E;  // third selection -2
    block.bytes[ChrAsmAppearanceBlock::kSecondSelectionAt] = 4;
    block.bytes[ChrAsmAppearanceBlock::kSpareAt] = 9;
    block.bytes[ChrAsmAppearanceBlock::kTattooSelectionAt] = 5;
    // Fixed-point fields store hundredths in an integer. 1.23 becomes 123, 0.999 becomes 99.9 and
    // is cut to 99, and -1.0 ends as 0 because the y field has no sign. The rotation does keep its
    // sign, as the -2.5 read back below shows.
    block.SetFixed(ChrAsmAppearanceBlock::kTattooXAt, 1.23f);
    block.SetFixed(ChrAsmAppearanceBlock::kTattooRotationAt, -2.5f);
    block.SetFixed(ChrAsmAppearanceBlock::kTattooScaleAt, 0.999f);
    block.SetFixed(ChrAsmAppearanceBlock::kTattooYAt, -1.0f);
    EXPECT_EQ(block.GetFixedRaw(ChrAsmAppearanceBlock::kTattooXAt), 123);
    EXPECT_EQ(block.GetFixedRaw(ChrAsmAppearanceBlock::kTattooScaleAt), 99) << "truncated toward zero";
    EXPECT_EQ(block.GetFixedRaw(ChrAsmAppearanceBlock::kTattooYAt), 0) << "held to the unsigned field";
    EXPECT_EQ(block.GetFirstSelection(), 3);
    EXPECT_EQ(block.GetSkinVariant(), 2);

    AppFgFaceSetup setup;
    ChrAsmModelFace::MakeFaceSetup(block, 1, setup);
    // The sex byte holds 7, yet the setup carries 1: the value is reduced to a plain switch and
    // not copied through.
    EXPECT_EQ(setup.switchValue, 1);
    EXPECT_EQ(setup.lowDetail, 1);
    EXPECT_EQ(setup.packedCoefficients[0], -123);
    EXPECT_EQ(setup.firstSelection, 27) << "feature 3 in the numbering of sex 1";
    EXPECT_EQ(setup.thirdSelection, -2);
    EXPECT_EQ(setup.secondSelection, 4);
    EXPECT_EQ(setup.tattooSelection, 5);
    EXPECT_EQ(setup.spareValue, 9);
    EXPECT_EQ(setup.extra, 2);
    EXPECT_FLOAT_EQ(setup.tattooX, 1.23f);
    EXPECT_FLOAT_EQ(setup.tattooRotation, -2.5f);
    EXPECT_EQ(setup.colours[1][0], 13.0f);
    EXPECT_EQ(setup.colours[3][3], 0.0f) << "vectors 0 to 3 have no fourth component";
    EXPECT_EQ(setup.colours[4][3], 25.0f);

    // Writing keeps the bits beside each field.
    block.SetFirstSelection(-1);
    // The byte was 0x83. Writing -1 sets the seven low bits, 0x7F, and leaves bit 7 as it was,
    // which together make 0xFF.
    EXPECT_EQ(block.bytes[ChrAsmAppearanceBlock::kFirstSelectionAt], 0xFF);
    block.SetThirdSelection(5);
    // 0xAE becomes 0xA5: the low four bits take the 5, while the skin variant and bit 7 keep their
    // 0xA0.
    EXPECT_EQ(block.bytes[ChrAsmAppearanceBlock::kLookAt], 0xA5);
}

// The length is checked before anything is copied, so a refused read leaves the old contents
// whole. A null pointer is told apart from a short buffer even when the stated length would be
// enough, and a buffer two bytes longer than the record is accepted.
TEST(ChrAsmModelFaceBlock, ABlockFromOutsideShorterThanTheRecordIsRefused) {
    ChrAsmAppearanceBlock block;
    block.bytes[0] = 0x11;
    const zk_uint8 bytes[ChrAsmAppearanceBlock::kSize + 2] = {0x22};
    EXPECT_EQ(block.Read(bytes, ChrAsmAppearanceBlock::kSize - 1),
              ChrAsmAppearanceBlock::ReadResult::kTooShort);
    EXPECT_EQ(block.Read(nullptr, 500), ChrAsmAppearanceBlock::ReadResult::kNoData);
    EXPECT_EQ(block.bytes[0], 0x11) << "a refused block changes nothing";
    EXPECT_EQ(block.Read(bytes, sizeof bytes), ChrAsmAppearanceBlock::ReadResult::kOk);
    EXPECT_EQ(block.bytes[0], 0x22);
}

TEST(ChrAsmModelFaceMoves, CentroidsAndAxisScalesFollowTheRecordedMoves) {
    ChrAsmModelFace face(ZKKR::GetFallbackHeap());
    ASSERT_TRUE(face.Setup(ChrAsmModelFace::SetupRecord{}));
    EXPECT_EQ(face.GetAxisScale(0).x, 1.0f) << "nothing recorded yet";
    ZKTest::F2trSpec spec;
    spec.meshes = {{{0}}};
    // Each point is a position followed by the index of the vertex it is measured against: the
    // first point goes with positions[0..2], the second with positions[3..5].
    spec.pointSets = {{0, {{1.0f, 2.0f, 3.0f, 0}, {-0.5f, 0.0005f, 2.0f, 1}}}};
    FaceGenFlv2Tri map(ZKKR::GetFallbackHeap());
    const ZKTest::Bytes bytes = ZKTest::WriteF2tr(spec);
    ASSERT_TRUE(map.Parse(bytes.data(), bytes.size()));
    // Moves (P.x - x, P.y - y, -P.z - z): (2, 2, 5) and (-0.5, 0.9995, -1).
    const float positions[6] = {3.0f, 4.0f, -8.0f, -1.0f, 1.0f, -1.0f};
    // The control gives its recorded moves out as const, so the cast lets the test record into the
    // very object from which the face computes its centroids, without generating a face first.
    auto* moves = const_cast<AppFgVertexMoveInfo*>(face.GetFaceCtrl()->GetVertexMoveInfo());
    ASSERT_NE(moves, nullptr);
    moves->RecordPoints(map, positions, 2);
    face.ComputeCentroids();
    const Vector4 centroid = face.GetCentroid(0);
    // The x and y are means, (2 - 0.5) / 2 = 0.75 and (2 + 0.9995) / 2 = 1.49975. The z is not
    // averaged: the mean of 5 and -1 would be 2.
    EXPECT_FLOAT_EQ(centroid.x, 0.75f);
    EXPECT_FLOAT_EQ(centroid.y, 1.49975f);
    EXPECT_FLOAT_EQ(centroid.z, 5.0f) << "the largest move z";
    EXPECT_EQ(centroid.w, 0.0f);
    EXPECT_EQ(face.GetCentroid(1).x, 0.0f) << "an empty set";
    // Per axis: pairs of one sign, |q| above 0.001; (largest |p| + largest |q|) / largest |q|,
    // grown by 5 % when above 1.
    const Vector4 scale = face.GetAxisScale(0);
    // With p the move and q the point, each axis drops different pairs. On x both count: (2 + 1) /
    // 1 = 3. On y the second point's 0.0005 is too small, which leaves (2 + 2) / 2 = 2. On z the
    // second pair, -1 against 2, differs in sign, which leaves (5 + 3) / 3.
    EXPECT_NEAR(scale.x, 3.0f * 1.05f, 1e-5f);
    EXPECT_NEAR(scale.y, 2.0f * 1.05f, 1e-5f);
    EXPECT_NEAR(scale.z, 8.0f / 3.0f * 1.05f, 1e-5f);
    EXPECT_EQ(scale.w, 1.0f);
    // Sets without recorded points answer the neutral scale 1 and not 0, which would flatten
    // whatever is multiplied by it.
    EXPECT_EQ(face.GetAxisScale(1).y, 1.0f);
    EXPECT_EQ(face.GetAxisScale(7).z, 1.0f);
}

// An assembled model in face mode 1 on the served face generation manager, with the presets.
class GeneratedFaceTest : public FaceGenServedFixture::FaceGenServedTest {
protected:
    void SetUp() override {
        FaceGenServedTest::SetUp();
        // A failed ASSERT in the base SetUp returns from that function alone, so this has to be
        // asked before manager and game are used.
        if (HasFatalFailure()) return;
        manager->LoadFaceEditData(game->GetResourceManager());
        data.Init(4, 0, 0, 0);
    }
    // The model goes before the base fixture takes down the game and the face manager that its
    // face works with.
    void BeforeTearDown() override { model.reset(); }
    // Preset index with every byte 0 except the second selection.
    void LoadPreset(zk_int32 index, zk_uint8 secondSelection) {
        char16_t name[32];
        const std::string narrow = "NetworkTest_Preset0" + std::to_string(index) + ".bin";
        // Running up to and including size() copies the closing zero too. With a one-digit index
        // the name takes 24 characters and the terminator, which fits the 32.
        for (zk_size_t i = 0; i <= narrow.size(); ++i) name[i] = narrow.c_str()[i];
        BinderMemoryResourceObject* entry = game->GetResourceManager()->GetBinderMemoryResourceObject(
            u"parts:/model/parts/FacePreset.bnd", name, nullptr, nullptr);
        ASSERT_NE(entry, nullptr);
        ZKTest::Bytes bytes(FaceGenManager::kPresetMinimumSize, 0);
        // The preset's sex is 1 against the equipment's 0, so a test can see whose sex the
        // finished face has.
        bytes[ChrAsmAppearanceBlock::kSexAt] = 1;
        bytes[ChrAsmAppearanceBlock::kSecondSelectionAt] = secondSelection;
        entry->OnFileRead(bytes.data(), static_cast<zk_uint32>(bytes.size()));
        // The entry is filled by hand, so its load state has to be set by hand as well before the
        // manager is asked for the preset.
        entry->SetLoadState(kResourceLoadLoaded);
        ASSERT_NE(manager->GetPreset(index), nullptr);
    }
    void Make(zk_uint8 facePreset) {
        // A second call replaces the model, and the old one is destroyed with its face. Pointers
        // taken from Face() before the call are then stale.
        model = std::make_unique<ChrAsmModel>();
        ChrAsmModel::InitParams params;
        params.data = &data;
        params.facePreset = facePreset;
        ASSERT_TRUE(model->Initialize(params));
    }
    // Null until a refresh has made a face. Parameters() goes through it without a check, so tests
    // assert Face() first.
    ChrAsmModelFace* Face() const { return model->GetModeEightRecord(); }
    FaceGenParameter* Parameters() const { return Face()->GetFaceCtrl()->GetParameters(); }
    // Runs whole frames until the face exists, is bound and its control has finished generating.
    // The frame limit turns a face that does not get there into a false result instead of an
    // endless loop.
    bool RunUntilBound(int frames = 16) {
        for (int i = 0; i < frames; ++i) {
            manager->Update();
            model->Update(1.0f / 30.0f);
            model->UpdatePose(1.0f / 30.0f);
            Serve();
            if (Face() != nullptr && Face()->IsBound() && !Face()->GetFaceCtrl()->IsGenerating()) return true;
        }
        return false;
    }

    // The order matters: data points at set and the model is given &data, so destruction in
    // reverse order takes the user down before what it uses.
    EquipSet set;
    EquipData data{&set};
    std::unique_ptr<ChrAsmModel> model;
};

TEST_F(GeneratedFaceTest, APresetGivesTheFaceItsLookUnlessTheBlockAsksForItsOwn) {
    LoadPreset(3, 2);
    Make(3);
    ASSERT_TRUE(model->RefreshFromEquipment());
    ASSERT_NE(Face(), nullptr);
    EXPECT_EQ(Parameters()->GetAppliedSelection(1), 2) << "the preset's second selection";
    EXPECT_EQ(Parameters()->GetAppliedSwitch(), 0) << "the preset's sex gives way to the equipment's";
    EXPECT_EQ(model->GetAppearanceBlock().bytes[ChrAsmAppearanceBlock::kSecondSelectionAt], 2)
        << "a preset-made face writes its look back into the model's block";

    // Bit 7 of byte 149: the model's own block, with the equipment's sex.
    Make(3);
    zk_uint8 look[ChrAsmAppearanceBlock::kSize] = {};
    // Sex 1 goes in here and 0 is expected back in the block below: even a look of the model's own
    // takes the sex of the equipment.
    look[ChrAsmAppearanceBlock::kSexAt] = 1;
    look[ChrAsmAppearanceBlock::kLookAt] = 0x80;
    look[ChrAsmAppearanceBlock::kSecondSelectionAt] = 6;
    model->SetAppearance(&look);
    ASSERT_TRUE(model->RefreshFromEquipment());
    ASSERT_NE(Face(), nullptr);
    EXPECT_EQ(Parameters()->GetAppliedSelection(1), 6);
    EXPECT_EQ(model->GetAppearanceBlock().bytes[ChrAsmAppearanceBlock::kSexAt], 0);

    // Only presets 1 to 8 are looked up: any other byte builds from the block.
    for (zk_uint8 preset : {zk_uint8{9}, zk_uint8{100}, zk_uint8{255}}) {
        Make(preset);
        ASSERT_TRUE(model->RefreshFromEquipment());
        ASSERT_NE(Face(), nullptr) << int(preset);
        EXPECT_EQ(Parameters()->GetAppliedSelection(1), 1) << "the default look's second selection";
    }
    // Face preset 0 is the default face, not preset file 0.
    LoadPreset(0, 2);
    Make(0);
    ASSERT_TRUE(model->RefreshFromEquipment());
    ASSERT_NE(Face(), nullptr);
    EXPECT_EQ(Parameters()->GetAppliedSelection(1), 6) << "the default face's second selection";
    // A second refresh keeps the face it made.
    ChrAsmModelFace* first = Face();
    model->RefreshFromEquipment();
    EXPECT_EQ(Face(), first);
}

TEST_F(GeneratedFaceTest, AnEditWhileTheModelIsHeldWaitsAndIsBuiltOnceTheHoldClears) {
    Make(255);
    ASSERT_TRUE(model->RefreshFromEquipment());
    ASSERT_TRUE(RunUntilBound());
    ASSERT_NE(Face()->GetFaceCtrl()->GetPart(3), nullptr);
    EXPECT_EQ(std::u16string(Face()->GetFaceCtrl()->GetPart(3)->GetName()), u"FG_4001_M");

    // The edit starts from the face's current parameters, so the tattoo position and second
    // selection are its only changes. The second selection shows in the part's name: 1 gives
    // FG_4001_M and 2 gives FG_4002_M.
    ChrAsmAppearanceBlock block;
    ASSERT_TRUE(Face()->GetParams(block));
    block.bytes[ChrAsmAppearanceBlock::kSecondSelectionAt] = 2;
    block.SetFixed(ChrAsmAppearanceBlock::kTattooXAt, 1.23f);
    model->GetStatus()->hold = 1;
    ASSERT_TRUE(Face()->SetParams(block));
    EXPECT_TRUE(model->GetStatus()->faceUpdatePending);
    // The face is updated directly for four frames while the hold is set, which gives the edit
    // every chance to slip through early.
    for (int i = 0; i < 4; ++i) {
        manager->Update();
        Face()->Update();
        Serve();
    }
    EXPECT_EQ(std::u16string(Face()->GetFaceCtrl()->GetPart(3)->GetName()), u"FG_4001_M")
        << "nothing visible yet";
    // The waiting edit is kept in the model's status; the control itself has not begun to hold
    // anything.
    EXPECT_FALSE(Face()->GetFaceCtrl()->IsHolding());

    model->GetStatus()->hold = 0;
    ASSERT_TRUE(RunUntilBound());
    EXPECT_FALSE(model->GetStatus()->faceUpdatePending);
    ASSERT_NE(Face()->GetFaceCtrl()->GetPart(3), nullptr);
    EXPECT_EQ(std::u16string(Face()->GetFaceCtrl()->GetPart(3)->GetName()), u"FG_4002_M");
    ChrAsmAppearanceBlock back;
    ASSERT_TRUE(Face()->GetParams(back));
    EXPECT_EQ(back.bytes[ChrAsmAppearanceBlock::kSecondSelectionAt], 2);
    EXPECT_EQ(back.GetFixedRaw(ChrAsmAppearanceBlock::kTattooXAt), 123);
}

TEST_F(GeneratedFaceTest, WithoutAFaceGenerationManagerTheSlotStaysEmptyAndTheBodyIsNotHeldBack) {
    // Taking down the game manager takes the face generation manager with it, which the next line
    // confirms before the model is made.
    DestroyGameManager(GetGlobalHeapAllocator());
    ASSERT_EQ(FaceGenManager::GetInstance(), nullptr);
    Make(255);
    ASSERT_TRUE(model->RefreshFromEquipment());
    EXPECT_EQ(model->GetPart(0), nullptr);
    model->ReleaseDrawing();
    model->Update(0.0f);
    // Readiness must not depend on a face being there: with no manager to make one, waiting for it
    // would keep the body from being shown for good.
    EXPECT_TRUE(model->GetStatus()->faceReady);
}

}  // namespace ChrAsmModelFaceTest
