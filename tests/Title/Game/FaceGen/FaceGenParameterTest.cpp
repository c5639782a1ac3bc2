/*
 * Drives FaceGenParameter through a gtest fixture and checks what each way in does to the stored
 * values, the coefficients and the changed flags. Values enter by parameter index, packed bytes,
 * value block, face record or race preset, and reach the coefficients when an apply pushes them. A
 * face gets coefficients only if a manager exists when it is created, so the order of making
 * manager and face matters. Flags add up until AcknowledgeChanges, which the tests call before
 * checking that one setter raises only its own flags.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "Fixtures/FaceGenTinyModel.h"
#include "Fixtures/ParamTableWriter.h"
#include "Title/Source/Game/FaceGen/FaceGenControls.h"
#include "Title/Source/Game/FaceGen/FaceGenParameter.h"
#include "Title/Source/Game/FaceGen/FaceGenSam.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "Framework/Source/Resource/FrameworkResourceModule.h"
#include "Framework/Source/Resource/ParamFileResourceObject.h"
#include "Title/Source/Game/FaceGen/FaceGenManager.h"
#include "Title/Source/Graphics/AppModel/AppResourceManager.h"
#include "Title/Source/Game/World/Manager/GameCallLog.h"

namespace FaceGenParameterTest {

// Lets unique_ptr end a face through its own DeleteSelf instead of plain delete, to match creation
// through Create with an allocator.
struct ParameterDeleter {
    void operator()(FaceGenParameter* parameter) const { parameter->DeleteSelf(); }
};
typedef std::unique_ptr<FaceGenParameter, ParameterDeleter> ParameterPtr;

class FaceGenParameterTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The controls are filled before a test body runs, because faces made by MakeFace keep a
        // pointer to this fixture member.
        ZKTest::FillTinyFaceGenCtlData(ctl);
        GameCallLog::Clear();
    }
    void TearDown() override { GameCallLog::Clear(); }

    // A manager and a face made while it exists. The manager has no resident binder here, so the
    // face is given the tiny model's controls in its place.
    ParameterPtr MakeWithManager() {
        // The manager has to exist before Create runs; without one GetCoefficients returns null
        // and there is nothing to attach the controls to.
        manager = std::make_unique<FaceGenManager>(GetSystemHeapAllocator());
        return MakeFace();
    }
    ParameterPtr MakeFace() {
        ParameterPtr face(FaceGenParameter::Create(GetSystemHeapAllocator()));
        // The coefficients only borrow ctl. Faces are locals of the test bodies, so they are gone
        // before the fixture and its ctl are destroyed.
        if (face->GetCoefficients() != nullptr) face->GetCoefficients()->ctlData = &ctl;
        return face;
    }
    // Returns a reference into the live list, so each call sees the value left by the latest push.
    float& GS(FaceGenParameter& face, zk_uint32 i) {
        return face.GetCoefficients()->coefficients[kFaceGenGeometrySymmetric].values[i];
    }

    FaceGenCtlData ctl;
    std::unique_ptr<FaceGenManager> manager;
};

TEST_F(FaceGenParameterTest, ConstructionValuesAndTheParameterTable) {
    // Calls Create directly, with no manager alive, to see the bare construction state.
    ParameterPtr face(FaceGenParameter::Create(GetSystemHeapAllocator()));
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->GetCoefficients(), nullptr);
    // Selection 3 starts at 0 while the other four start at -1, the value for nothing selected
    // yet.
    for (zk_uint32 which = 0; which < 5; ++which) EXPECT_EQ(face->GetAppliedSelection(which), which == 3 ? 0 : -1);
    EXPECT_EQ(face->GetTattooScale(), 1.0f);
    EXPECT_EQ(face->GetExtraValue(), -1);
    EXPECT_EQ(face->GetExtraFloat(), 1.0f);
    EXPECT_EQ(face->GetColour(4)[3], 1.0f);
    ParameterPtr next(FaceGenParameter::Create(GetSystemHeapAllocator()));
    // The cast to 8 bits keeps the difference at 1 even when the serial wraps from 255 to 0.
    EXPECT_EQ(static_cast<zk_uint8>(next->GetSerial() - face->GetSerial()), 1);

    struct Row {
        zk_uint32 index;
        zk_uint16 code;
        zk_int32 place;
    };
    // The low byte of a code is the control or colour number: 0x0313 is GS control 19, 0x051E is
    // TS control 30, 0x1009 is colour code 9. Colour parameters have no place in the value block,
    // hence -1, and later places close up over them: index 23 sits at 27 but index 27 at 28. Index
    // 93 has no parameter and yields 0xFFFF.
    const Row rows[] = {{0, 0x0313, 4},   {12, 0x051E, 16}, {13, 0x0506, 17}, {23, 0x0302, 27}, {24, 0x1009, -1},
                        {27, 0x030F, 28}, {33, 0x1002, -1}, {34, 0x0507, 32}, {50, 0x051D, 48}, {82, 0x0321, 80},
                        {88, 0x1008, -1}, {91, 0x100E, -1}, {92, 0x1060, -1}, {93, 0xFFFF, -1}};
    for (const Row& row : rows) {
        EXPECT_EQ(FaceGenParameter::GetParameterCode(row.index), row.code) << row.index;
        EXPECT_EQ(FaceGenParameter::GetValuePlace(row.index), row.place) << row.index;
    }
}

TEST_F(FaceGenParameterTest, ParametersPushIntoTheCoefficientsAndRaiseTheirFlags) {
    ParameterPtr face = MakeWithManager();
    ASSERT_NE(face->GetCoefficients(), nullptr);
    EXPECT_EQ(face->GetCoefficients()->currentGroup, kFaceGenNoGroup);
    // Parameter 0 is GS control 19 (e19 in the tiny model); the value is read back as stored.
    EXPECT_TRUE(face->SetParameter(0, 3.0f));
    EXPECT_FLOAT_EQ(GS(*face, 19), 3.0f);
    EXPECT_EQ(face->GetParameter(0), 3.0f);
    EXPECT_TRUE(face->IsShapeChanged());
    EXPECT_FALSE(face->IsTextureChanged());
    // Beyond the GS limit of 50 / 7 the coefficient is clamped; the stored value is not.
    EXPECT_TRUE(face->SetParameter(0, 20.0f));
    EXPECT_FLOAT_EQ(GS(*face, 19), 50.0f / 7.0f);
    EXPECT_EQ(face->GetParameter(0), 20.0f);
    // The push also set the group-0 attributes and caricature (the caricature stores group 0).
    EXPECT_EQ(face->GetCoefficients()->currentGroup, 0u);
    // GA always ends at 0 (limits 0 / 7); force apply, once set, stays set.
    face->GetCoefficients()->coefficients[kFaceGenGeometryAsymmetric].values[3] = 2.0f;
    face->ApplyNow();
    EXPECT_EQ(face->GetCoefficients()->coefficients[kFaceGenGeometryAsymmetric].values[3], 0.0f);
    // Clears the shape flag left by the GS pushes, so the checks below show that a TS parameter
    // raises texture changed alone.
    face->AcknowledgeChanges();
    EXPECT_TRUE(face->SetParameter(12, 1.0f));  // TS control 30
    EXPECT_FLOAT_EQ(face->GetCoefficients()->coefficients[kFaceGenTextureSymmetric].values[30], 1.0f);
    EXPECT_TRUE(face->IsTextureChanged());
    EXPECT_FALSE(face->IsShapeChanged());

    // Parameter 92 writes the tattoo alpha only.
    face->AcknowledgeChanges();
    const FaceGenCoefficients before = *face->GetCoefficients();
    // Parameter 92 has code 0x1060, whose low byte is 96. It ends in the fourth component of
    // colour slot 4 and must leave GS control 19 as it was.
    EXPECT_TRUE(face->SetParameter(92, 77.0f));
    EXPECT_EQ(face->GetColour(4)[3], 77.0f);
    EXPECT_EQ(face->GetParameter(92), 77.0f);
    EXPECT_TRUE(face->IsColourChanged());
    EXPECT_TRUE(face->IsTextureChanged());
    EXPECT_EQ(face->GetCoefficients()->coefficients[kFaceGenGeometrySymmetric].values[19],
              before.coefficients[kFaceGenGeometrySymmetric].values[19]);
    // Codes 12-14 and 96 raise texture changed; the other colours only colour changed.
    face->AcknowledgeChanges();
    EXPECT_TRUE(face->SetParameter(31, 9.0f));  // slot 0 red
    EXPECT_EQ(face->GetColour(0)[0], 9.0f);
    EXPECT_TRUE(face->IsColourChanged());
    EXPECT_FALSE(face->IsTextureChanged());
    EXPECT_TRUE(face->SetParameter(24, 8.0f));  // code 9: slot 1 red
    EXPECT_EQ(face->GetColour(1)[0], 8.0f);
    EXPECT_TRUE(face->SetParameter(83, 7.0f));  // code 3: slot 2 red
    EXPECT_EQ(face->GetColour(2)[0], 7.0f);
    // Unknown targets are refused with false: colour code 15 has no slot, and parameter 93 has
    // code 0xFFFF.
    EXPECT_FALSE(face->SetColour(15, 1.0f));
    EXPECT_FALSE(face->SetParameter(93, 1.0f));
}

TEST_F(FaceGenParameterTest, PackingTruncatesTimesSevenWithinTheLimits) {
    ParameterPtr face = MakeWithManager();
    // These references write straight into the coefficients, past the clamping that SetParameter
    // applies, so out-of-range values can reach the packer.
    FaceGenList<float>& gs = face->GetCoefficients()->coefficients[kFaceGenGeometrySymmetric].values;
    FaceGenList<float>& ga = face->GetCoefficients()->coefficients[kFaceGenGeometryAsymmetric].values;
    FaceGenList<float>& ts = face->GetCoefficients()->coefficients[kFaceGenTextureSymmetric].values;
    gs[0] = 10.0f;
    gs[1] = -0.3f;
    gs[2] = 20.0f;
    gs[3] = 18.0f;
    gs[4] = -0.2f;
    gs[5] = -40.0f;
    gs[6] = std::nanf("");
    ga[29] = 1.0f;
    ts[49] = -1.0f;
    zk_int8 bytes[FaceGenParameter::kPackedSize];
    EXPECT_TRUE(face->PackCoefficients(bytes));
    // Each value is multiplied by 7, cut toward zero and held within -125 to 125. So 10 gives 70,
    // -0.3 gives -2.1 and then -2, 18 gives 126 and then 125, and -40 gives -280 and then -125.
    // NaN packs as 0.
    const zk_int8 expected[] = {70, -2, 125, 125, -1, -125, 0};
    for (zk_uint32 i = 0; i < 7; ++i) EXPECT_EQ(bytes[i], expected[i]) << i;
    // The bytes run GS 0 to 49, GA 50 to 79, TS 80 to 129. The last GA control is therefore 50 +
    // 29 = 79 and the last TS control 80 + 49 = 129.
    EXPECT_EQ(bytes[79], 7);
    EXPECT_EQ(bytes[129], -7);

    zk_int8 packed[FaceGenParameter::kPackedSize] = {};
    packed[0] = 14;
    packed[1] = -125;
    packed[50] = 7;
    packed[80] = 21;
    // Unpacking divides by 7, so 14 becomes 2.0 and -125 becomes about -17.857. Bytes left at zero
    // overwrite old values, which is why gs[2] drops from 20 to 0.
    EXPECT_TRUE(face->LoadPackedCoefficients(packed));
    EXPECT_EQ(gs[0], 2.0f);
    EXPECT_FLOAT_EQ(gs[1], -17.857143f);
    // GA keeps its 1.0 here, although a push through ApplyNow would bring it back to 0.
    EXPECT_EQ(ga[0], 1.0f);
    EXPECT_EQ(ts[0], 3.0f);
    EXPECT_EQ(gs[2], 0.0f);
    // The value block is read back from the controls: parameter 21 is GS control 0.
    EXPECT_EQ(face->GetParameter(21), 2.0f);
    EXPECT_TRUE(face->IsShapeChanged());
    EXPECT_TRUE(face->IsTextureChanged());
}

TEST_F(FaceGenParameterTest, SelectionsApplyOnlyWhenPendingOrAppliedDiffer) {
    ParameterPtr face = MakeWithManager();
    face->SetFirstSelection(2);
    EXPECT_EQ(face->GetAppliedSelection(0), 2);
    // Pending flags are numbered one off from the selections: flag 0 belongs to the switch and
    // flag 1 to selection 0.
    EXPECT_TRUE(face->IsPendingChanged(1));
    EXPECT_TRUE(face->IsShapeChanged());
    face->AcknowledgeChanges();
    // Same as pending and applied: nothing.
    face->SetFirstSelection(2);
    EXPECT_FALSE(face->IsPendingChanged(1));
    EXPECT_FALSE(face->IsShapeChanged());
    // Pending equal but applied different (set while suspended, then acknowledged): it applies.
    face->SetSuspended(true);
    // While suspended the new value is held as pending only, so the applied selection stays at 2,
    // even when the same value is set again.
    face->SetFirstSelection(5);
    EXPECT_EQ(face->GetAppliedSelection(0), 2);
    face->SetFirstSelection(5);
    EXPECT_EQ(face->GetAppliedSelection(0), 2);
    face->SetSuspended(false);  // clearing applies once
    EXPECT_EQ(face->GetAppliedSelection(0), 5);
    face->AcknowledgeChanges();

    face->SetThirdSelection(1);
    EXPECT_TRUE(face->IsTextureChanged());  // the third selection's apply raises texture changed
    face->SetSwitch(1);
    EXPECT_EQ(face->GetAppliedSwitch(), 1);
    EXPECT_TRUE(face->IsPendingChanged(0));
    // Clears what the third selection and the switch raised; otherwise the tattoo's flags below
    // could not be told apart from theirs.
    face->AcknowledgeChanges();
    face->SetTattooSelection(3);
    EXPECT_EQ(face->GetAppliedSelection(4), 3);
    EXPECT_TRUE(face->IsTextureChanged());
    EXPECT_FALSE(face->IsShapeChanged());
}

TEST_F(FaceGenParameterTest, SuspensionAndAMissingManagerKeepValuesOutOfTheCoefficients) {
    ParameterPtr face = MakeWithManager();
    face->SetSuspended(true);
    // Suspension holds back only the push. The call still succeeds, the value can be read back and
    // the shape flag goes up, while the coefficient stays 0 until suspension ends.
    EXPECT_TRUE(face->SetParameter(0, 3.0f));
    EXPECT_EQ(GS(*face, 19), 0.0f);
    EXPECT_EQ(face->GetParameter(0), 3.0f);
    EXPECT_TRUE(face->IsShapeChanged());
    face->SetSuspended(false);
    EXPECT_FLOAT_EQ(GS(*face, 19), 3.0f);

    // Unforced applies push only in mode 2.
    ParameterPtr unforced = MakeFace();
    float values[FaceGenParameter::kValueCount] = {};
    values[4] = 2.0f;  // parameter 0
    unforced->SetValueBlock(values);
    EXPECT_EQ(GS(*unforced, 19), 0.0f);
    // The mode changes once the manager has begun and stepped.
    manager->RequestMode(2);
    manager->Begin();
    manager->Update();
    // Asserted, not expected: the next check means nothing unless mode 2 is really active.
    ASSERT_EQ(manager->GetMode(), 2);
    // Sends the same block again. Equal values do not stop the push, so the coefficient now
    // follows place 4.
    unforced->SetValueBlock(values);
    EXPECT_FLOAT_EQ(GS(*unforced, 19), 2.0f);

    manager.reset();
    ParameterPtr orphan(FaceGenParameter::Create(GetSystemHeapAllocator()));
    EXPECT_EQ(orphan->GetCoefficients(), nullptr);
    // With no coefficients the face still works as a value store: it keeps the number, raises the
    // flag and packs successfully, with a first byte of 0.
    EXPECT_TRUE(orphan->SetParameter(5, 1.5f));
    EXPECT_EQ(orphan->GetParameter(5), 1.5f);
    EXPECT_TRUE(orphan->IsShapeChanged());
    // A face made with a manager that is gone no longer pushes either.
    face->SetParameter(0, 1.0f);
    EXPECT_FLOAT_EQ(GS(*face, 19), 3.0f);
    zk_int8 bytes[FaceGenParameter::kPackedSize];
    EXPECT_TRUE(orphan->PackCoefficients(bytes));
    EXPECT_EQ(bytes[0], 0);
}

TEST_F(FaceGenParameterTest, ResetToDefaultsTakesRacePresetFiveAndTheDefaultSelections) {
    ZKTest::Bytes row(FaceGenParameter::kValueCount * 4);
    for (zk_uint32 i = 0; i < FaceGenParameter::kValueCount; ++i) {
        // Place 0 gets 30 so attribute 0 stands out. The other places hold a quarter of their
        // index, which floats store exactly, so place 4 must read back as exactly 1.0.
        const float value = i == 0 ? 30.0f : 0.25f * static_cast<float>(i);
        std::memcpy(row.data() + 4 * i, &value, 4);
    }
    ZKTest::ParamTableDescription table;
    // Row 4 is an all-zero decoy: taking the wrong row would give attribute 0 the value 0 instead
    // of 30.
    table.rows.push_back({4, ZKTest::Bytes(row.size(), 0), "", {}, {}});
    table.rows.push_back({5, row, "", {}, {}});
    table.namedRows = false;
    ZKTest::ParamTableFile file = ZKTest::WriteParamTable(table);
    ZKRF::RegisterReflectionModule();
    RegisterFrameworkResourceModule();
    AppResourceManager resources(ZKKR::GetFallbackHeap(), ZKKR::GetFallbackHeap());
    ParameterPtr face = MakeWithManager();
    manager->LoadFaceEditData(&resources);
    // The manager holds the table the resource manager keeps under the race preset's path.
    ParamFileResourceObject* presets =
        resources.GetParamFileResourceObject(u"param:/FaceEditParamRacePreset.param", nullptr, 0);
    ASSERT_NE(presets, nullptr);
    presets->SetCopy(false);
    // Plays the part of a finished load: hands the image to the object, then marks it loaded. A
    // failed ASSERT leaves only the lambda, so the state is not set but the test goes on.
    auto read = [&](ZKTest::ParamTableFile& image) {
        ASSERT_TRUE(presets->OnFileRead(image.bytes.data(), static_cast<zk_uint32>(image.bytes.size())));
        presets->SetLoadState(kResourceLoadLoaded);
    };
    EXPECT_EQ(manager->FindRacePreset(5), nullptr) << "not loaded yet";
    read(file);
    // The tattoo's rotation is the one placement value the defaults leave alone.
    FaceGenFaceRecord rotated;
    rotated.tattooRotation = 1.0f;
    ASSERT_TRUE(face->LoadFaceRecord(rotated));
    // Ending suspension applies once even outside mode 2, as the suspension test shows.
    face->SetSuspended(true);
    face->SetSuspended(false);
    face->ResetToDefaults();
    EXPECT_EQ(face->GetAttribute0Value(), 30.0f);
    EXPECT_EQ(face->GetParameter(0), 1.0f);  // value place 4
    EXPECT_EQ(face->GetColour(4)[3], 128.0f);
    EXPECT_EQ(face->GetAppliedSwitch(), 0);
    // Listed in the order first, second, third, selection 3, tattoo.
    const zk_int32 selections[] = {4, 6, -1, 0, -1};
    for (zk_uint32 which = 0; which < 5; ++which) EXPECT_EQ(face->GetAppliedSelection(which), selections[which]);
    EXPECT_EQ(face->GetTattooX(), 0.25f);
    EXPECT_EQ(face->GetTattooY(), 0.0f);
    EXPECT_EQ(face->GetTattooScale(), 0.3f);
    EXPECT_EQ(face->GetTattooRotation(), 1.0f);
    EXPECT_TRUE(face->IsTextureChanged());
    // The preset reached the coefficients: parameter 0 (GS control 19) at 1.0.
    EXPECT_FLOAT_EQ(GS(*face, 19), 1.0f);

    // A preset row shorter than the value block is not read.
    ZKTest::ParamTableDescription shortTable;
    // Eight bytes hold only two floats. Had they been read, attribute 0 would be about 12.08
    // (0x41414141) instead of keeping 30 from the first reset.
    shortTable.rows.push_back({5, ZKTest::Bytes(8, 0x41), "", {}, {}});
    shortTable.namedRows = false;
    ZKTest::ParamTableFile shortFile = ZKTest::WriteParamTable(shortTable);
    read(shortFile);
    face->ResetToDefaults();
    EXPECT_EQ(face->GetAttribute0Value(), 30.0f);
    // The manager is a fixture member and would outlive the local resource manager whose table it
    // holds, so it is dropped first.
    manager.reset();
}

TEST_F(FaceGenParameterTest, FaceRecordFillsBothPendingAndAppliedAndReadsBack) {
    ParameterPtr face = MakeWithManager();
    FaceGenFaceRecord record;
    record.packedCoefficients[19] = 14;  // GS 19 = 2.0
    record.switchValue = 1;
    record.extra = 9;
    for (zk_uint32 i = 0; i < 5; ++i) record.colours[i][0] = static_cast<float>(10 * (i + 1));
    // All selections get different numbers, so a mix-up shows. The record sets third before
    // second, while the face's indices run first, second, third, giving 3, 5, 7.
    record.firstSelection = 3;
    record.thirdSelection = 7;
    record.secondSelection = 5;
    record.tattooSelection = 2;
    record.tattooX = 0.5f;
    record.tattooRotation = 1.0f;
    record.tattooScale = 0.75f;
    record.extraValue = 12;
    record.extraFloat = 0.5f;
    EXPECT_TRUE(face->LoadFaceRecord(record));
    EXPECT_EQ(face->GetPendingSwitch(), 1);
    EXPECT_EQ(face->GetAppliedSwitch(), 1);
    const zk_int32 selections[] = {3, 5, 7, 0, 2};
    for (zk_uint32 which = 0; which < 5; ++which) {
        EXPECT_EQ(face->GetPendingSelection(which), selections[which]);
        EXPECT_EQ(face->GetAppliedSelection(which), selections[which]);
    }
    // The record's colour blocks are slots 0, 3, 1, 2, 4.
    const float reds[] = {10.0f, 30.0f, 40.0f, 20.0f, 50.0f};
    for (zk_uint32 slot = 0; slot < 5; ++slot) EXPECT_EQ(face->GetColour(slot)[0], reds[slot]);
    EXPECT_EQ(face->GetExtra(), 9);
    EXPECT_EQ(face->GetExtraValue(), 12);
    EXPECT_EQ(face->GetTattooScale(), 0.75f);
    EXPECT_EQ(GS(*face, 19), 2.0f);
    // The unpacked coefficient is also copied back into the value block: byte 14 / 7 = 2.0 at GS
    // control 19, which is parameter 0.
    EXPECT_EQ(face->GetParameter(0), 2.0f);
    EXPECT_TRUE(face->IsColourChanged());
    EXPECT_TRUE(face->IsShapeChanged());
}

}  // namespace FaceGenParameterTest
