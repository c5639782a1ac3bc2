// Sound identifiers: the generic and the game's names, the builders that consult the sound
// parameter tables (through a registered playback side holding table resources), the hit builder
// over a "DamageEffectSeParam" image and its dummy-hit report.
#include "Title/Source/Game/Sound/SoundID.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKTrace.h"
#include "Fixtures/ChrParamWriter.h"
#include "Framework/Source/Resource/ParamFileResourceObject.h"
#include "Framework/Source/Resource/ParamTable.h"
#include "Title/Source/Game/Sound/SoundObject.h"

namespace SoundIDTest {

using ZKTest::ChrParamRow;

// A playback side that holds the four sound parameter tables (never running).
class TablePlayback : public Sound::SoundPlayback {
public:
    bool IsRunning() const override { return false; }
    bool IsPaused() const override { return false; }
    zk_float32 GetDistanceScale() const override { return 1.0f; }
    // An unloaded slot gives null just like a slot above 3, because its unique_ptr is still empty.
    // The first foot and object checks below depend on that to see every row as absent.
    ResourceObject* GetParamTable(zk_uint32 slot) const override {
        return slot < 4 ? tables[slot].get() : nullptr;
    }
    // Fills one slot with a table image made from the rows. The slot must be below 4, as nothing
    // here checks it. The bytes are kept in the member images, so they last beyond this call.
    // ASSERT_TRUE leaves only this helper when it fails: the calling test is marked failed but
    // runs on.
    void Load(zk_uint32 slot, const std::vector<ChrParamRow>& rows) {
        images[slot] = ZKTest::WriteChrParamTable(rows);
        tables[slot] = std::make_unique<ParamFileResourceObject>(u"param:/t.param", u"t", ZKKR::GetDefaultHeap());
        ASSERT_TRUE(tables[slot]->OnFileRead(images[slot].data(), static_cast<zk_uint32>(images[slot].size())));
    }
    std::unique_ptr<ParamFileResourceObject> tables[4];
    ZKTest::Bytes images[4];
};

// Registers its playback before each test body and clears the registration in TearDown, which runs
// before the member is destroyed, so the global pointer does not outlive the object. Tests using
// plain TEST run with no registration from here.
class SoundIDTables : public ::testing::Test {
protected:
    void SetUp() override { Sound::SetSoundPlayback(&playback); }
    void TearDown() override { Sound::SetSoundPlayback(nullptr); }
    TablePlayback playback;
};

TEST(SoundID, GenericAndFixedFormNames) {
    // The kind picks the letter and the number is padded to nine digits, so kind 5 with 7 gives o
    // and 000000007. Kinds 7 and -1 have no letter and give an empty name.
    EXPECT_STREQ(Sound::SoundID(5, 7).GetName(), "o000000007");
    EXPECT_STREQ(Sound::SoundID(1, 42).GetName(), "m000000042");
    EXPECT_STREQ(Sound::SoundID(7, 1).GetName(), "");
    EXPECT_STREQ(Sound::SoundID(-1, 1).GetName(), "");

    AppSoundID id;
    id.SetKindId(2, 33);
    EXPECT_STREQ(id.GetName(), "y000000033");
    id.SetKindId(3, 1);
    EXPECT_STREQ(id.GetName(), "y000000033") << "another kind leaves the name";
    // A voice name is v, two digits, two digits and eight digits: 12, 3 and 4567 become 12, 03 and
    // 00004567. That makes the 13 characters checked below, the length GetVoiceLength also
    // requires.
    id.SetVoiceId(12, 3, 4567);
    EXPECT_STREQ(id.GetName(), "v120300004567");
    id.SetVoiceId(1, 2, 345);
    EXPECT_STREQ(id.GetName(), "v010200000345");
    EXPECT_EQ(std::strlen(id.GetName()), 13u);
    // The two arguments are added, 5 + 10 = 15, not written side by side.
    id.SetSId(5, 10);
    EXPECT_STREQ(id.GetName(), "s000000015");
    id.SetMusicId(1);
    EXPECT_STREQ(id.GetName(), "m000000001");
    id.SetBrokenEquipmentId(2);
    EXPECT_STREQ(id.GetName(), "s000000262");
    // Number 5 gets id 0 with the usual s prefix, so the earlier name is overwritten and not kept.
    id.SetBrokenEquipmentId(5);
    EXPECT_STREQ(id.GetName(), "s000000000");
    id.SetCharacterCommonId(false);
    EXPECT_STREQ(id.GetName(), "c000007777");
    id.SetCharacterCommonId(true);
    EXPECT_STREQ(id.GetName(), "c000000000");
}

TEST(SoundID, SetNameCopiesAtMost255CharactersAndIgnoresNull) {
    Sound::SoundID id;
    id.SetName("abc");
    // Null and the empty string differ: null keeps the current name, while "" clears it.
    id.SetName(nullptr);
    EXPECT_STREQ(id.GetName(), "abc");
    const std::string longer(300, 'x');
    id.SetName(longer.c_str());
    EXPECT_EQ(std::strlen(id.GetName()), 255u);
    id.SetName("");
    EXPECT_STREQ(id.GetName(), "");
}

TEST(SoundID, MotionAndEquipmentRules) {
    AppSoundID id;
    zk_uint8 valid = 0;
    zk_uint8 extra = 1;
    // The flags start at the opposite of what is expected, so the call must write both. The number
    // is 12 * 100000 + 6000 + 400 + 3 * 10 = 1206430.
    id.SetMotionId(valid, extra, 12, 400, 0, false, 3);
    EXPECT_STREQ(id.GetName(), "c001206430");
    EXPECT_EQ(valid, 1);
    EXPECT_EQ(extra, 0);
    // Here the 12 adds nothing to the number: 6000 + 400 + 11 * 10 = 6510.
    id.SetMotionId(valid, extra, 12, 400, 1, true, 11);
    EXPECT_STREQ(id.GetName(), "h000006510");
    EXPECT_EQ(extra, 1);

    struct Case {
        zk_int32 base, number, prefix;
        bool baseOff, force;
        const char* name;
        zk_uint8 valid;
    };
    // An accepted name is base * 100000 + number, so base 4 with 6500 gives 406500. With the base
    // dropped, 8001 stands alone.
    const Case cases[] = {
        {3, 5000, 2, false, false, "z000000000", 0},  // prefix 2 takes only 6000 to 7999
        {0, 8002, 0, false, false, "z000000000", 0},  // 8002 without a base needs the force flag
        {4, 8003, 0, true, false, "z000000000", 0},
        {0, 8002, 0, false, true, "c000008002", 1},
        {4, 8001, 0, true, false, "c000008001", 1},   // the base-off flag drops the base
        {4, 6500, 2, false, false, "c000406500", 1},
    };
    for (const Case& c : cases) {
        // The old name shows that a refusal really writes z000000000 instead of leaving the name
        // as it was.
        id.SetName("previous");
        id.SetEquipmentId(valid, c.base, c.number, 0, false, c.prefix, c.baseOff, false, 0, c.force);
        EXPECT_STREQ(id.GetName(), c.name) << c.base << " " << c.number;
        EXPECT_EQ(valid, c.valid) << c.base << " " << c.number;
    }
    // 101120 is 1 * 100000 + 100 + 20 and a further 1000. The call with 1 and 100 but with 0,
    // false and prefix 0, in the table test below, gives just 100100.
    id.SetEquipmentId(valid, 1, 100, 20, true, 1, false, false, 0, false);
    EXPECT_STREQ(id.GetName(), "h000101120");
}

TEST_F(SoundIDTables, FootObjectResidentAndSpecialEquipmentReadTheirRows) {
    AppSoundID id;
    zk_uint8 valid = 0;
    // Without tables every row is absent: the foot id stays, the break number is not used.
    id.SetFootId(valid, 8, 7, 3, 1);
    // The number is foot id 8 * 100000 + 3 * 1000 + material 7 = 803007. The last argument picks
    // the letter, h for 1 and c for 0.
    EXPECT_STREQ(id.GetName(), "h000803007");
    EXPECT_EQ(id.SetObjectId(0, 45, 0), 45000);

    // A foot row holds the replacement id as 16 bits at byte 0 and the mode at byte 2. Row 0
    // carries 99 so that foot id 1, which has no row of its own here, can be seen reading it.
    playback.Load(AppSoundID::kFootParam, {ChrParamRow(0, 4).U8(2, 1).U16(0, 99), ChrParamRow(8, 4).U16(0, 25).U8(2, 1),
                                           ChrParamRow(9, 4).U8(2, 0), ChrParamRow(10, 4).U16(0, 25).U8(2, 2)});
    playback.Load(AppSoundID::kObjectBreakParam, {ChrParamRow(45, 4).U8(0, 9), ChrParamRow(46, 4).U8(0, 13)});
    playback.Load(AppSoundID::kResidentParam, {ChrParamRow(12, 4).U8(0, 1).U8(1, 3)});
    playback.Load(AppSoundID::kSpecialEquipmentParam, {ChrParamRow(70, 4)});

    // The same call as before the load now gives 25 * 100000 + 3007 = 2503007, so the tables are
    // looked up at the time of the call.
    id.SetFootId(valid, 8, 7, 3, 1);
    EXPECT_STREQ(id.GetName(), "h002503007") << "mode 1 takes the replacement";
    EXPECT_EQ(valid, 1);
    id.SetFootId(valid, 9, 7, 3, 0);
    EXPECT_STREQ(id.GetName(), "c000003007") << "mode 0 makes the id 0";
    id.SetFootId(valid, 10, 2, 1, 0);
    EXPECT_STREQ(id.GetName(), "c001001002") << "another mode keeps the id";
    id.SetFootId(valid, 1, 2, 4, 0);
    EXPECT_STREQ(id.GetName(), "c009904002") << "foot id 1 reads row 0";
    id.SetFootId(valid, 8, 1, 3, 1);
    EXPECT_EQ(valid, 0);
    EXPECT_STREQ(id.GetName(), "c009904002") << "material 1 leaves the name";

    // A first argument of 0 uses the break number, 9, as the whole id. The other accepted calls
    // give 45 * 1000 plus a part: 3 gives 45003, and 100 with a last argument of 9 gives 45009.
    EXPECT_EQ(id.SetObjectId(0, 45, 0), 9);
    EXPECT_STREQ(id.GetName(), "o000000009");
    EXPECT_EQ(id.SetObjectId(0, 46, 0), 46000) << "break numbers above 12 are ignored";
    EXPECT_EQ(id.SetObjectId(3, 45, 0), 45003);
    EXPECT_EQ(id.SetObjectId(100, 45, 9), 45009);
    EXPECT_STREQ(id.GetName(), "o000045009");
    // A refused call returns 0 and keeps the name of the call before it.
    EXPECT_EQ(id.SetObjectId(9, 45, 9), 0);
    EXPECT_STREQ(id.GetName(), "o000045009");

    // Row 12 holds 1 and 3 in its first two bytes. Number 3 gives 12 * 100000 + 10000 + 3 =
    // 1210003, while 4 and 0 are refused.
    id.SetResidentId(valid, 12, 3);
    EXPECT_EQ(valid, 1);
    EXPECT_STREQ(id.GetName(), "c001210003");
    id.SetResidentId(valid, 12, 4);
    EXPECT_EQ(valid, 0);
    id.SetResidentId(valid, 12, 0);
    EXPECT_EQ(valid, 0);

    // Row 70 sets no values, so its presence alone lets the ordinary name through. Id 71 has no
    // row, and the same call is refused.
    id.SetEquipmentId(valid, 1, 100, 0, false, 0, false, true, 70, false);
    EXPECT_EQ(valid, 1);
    EXPECT_STREQ(id.GetName(), "c000100100");
    id.SetEquipmentId(valid, 1, 100, 0, false, 0, false, true, 71, false);
    EXPECT_EQ(valid, 0);
    EXPECT_STREQ(id.GetName(), "z000000000");
}

TEST_F(SoundIDTables, ShortRowsCountAsAbsent) {
    // A foot row needs its three bytes: the last row of the table owns only two.
    playback.Load(AppSoundID::kFootParam, {ChrParamRow(8, 2).U16(0, 25)});
    AppSoundID id;
    zk_uint8 valid = 0;
    id.SetFootId(valid, 8, 7, 3, 1);
    // The two bytes do hold the replacement 25, yet foot id 8 stays: 803007 and not 2503007, the
    // same as with no table at all.
    EXPECT_STREQ(id.GetName(), "h000803007");
}

// Captures the debug text while set.
struct TraceCapture {
    // The old enabled state is read before it is changed, and the lines are cleared because they
    // are static and would carry over from an earlier capture.
    TraceCapture() {
        wasEnabled = ZKKR::TraceIsEnabled();
        ZKKR::TraceSetEnabled(true);
        Lines().clear();
        previous = ZKKR::SetTraceWriter(&Write);
    }
    ~TraceCapture() {
        ZKKR::SetTraceWriter(previous);
        ZKKR::TraceSetEnabled(wasEnabled);
    }
    static void Write(const char* text) { Lines().push_back(text); }
    // Write is handed over as a plain function and has no object to store into, so the lines live
    // in a function static.
    static std::vector<std::string>& Lines() {
        static std::vector<std::string> lines;
        return lines;
    }
    ZKKR::TraceWriter previous;
    bool wasEnabled;
};

// Row ids (kind * 10 + row) * 1000 and that plus h, 34 material bytes each.
ZKTest::Bytes HitTable() {
    // Material indexes count from 1, so index n reads byte n - 1. Kind 0 row 1 starts at row 1000,
    // where index 1 reads byte 0 and finds h = 2. Row 1002 is then read at index 5, byte 4, and
    // gives o = 5.
    return ZKTest::WriteChrParamTable({ChrParamRow(1000, 34).U8(0, 2).U8(1, 1).U8(2, 3).U8(3, 0).U8(5, 6),
                                       ChrParamRow(1001, 34).U8(4, 7),
                                       ChrParamRow(1002, 34).U8(4, 5).U8(0, 1),
                                       ChrParamRow(1003, 34).U8(4, 0),
                                       ChrParamRow(12000, 34).U8(0, 3),
                                       ChrParamRow(12003, 34).U8(3, 4),
                                       ChrParamRow(41000, 34).U8(0, 2),
                                       ChrParamRow(41002, 34).U8(4, 6)});
}

TEST(SoundID, HitIdReadsBothTableRows) {
    const ZKTest::Bytes image = HitTable();
    const ParamTable table(image.data(), image.size());
    struct Case {
        zk_int32 kind, row, first, second;
        bool override4;
        const char* name;
        zk_uint8 valid;
    };
    // A valid name is h * 1000000 + (kind * 10 + row) * 10000 + o, so h = 3, kind 1, row 2 and o =
    // 4 give 3120004. A value of 1 for h or o is refused even where the rows exist, as row 1001
    // does.
    const Case cases[] = {
        {0, 1, 1, 5, false, "z002010005", 1},   // h = 2, o = 5
        {1, 2, 1, 4, false, "z003120004", 1},   // h = 3, o = 4
        {0, 1, 1, 1, false, "z000000000", 0},   // o = 1
        {0, 1, 2, 5, false, "z000000000", 0},   // h = 1
        {0, 1, 6, 5, false, "z000000000", 0},   // h = 6: row 1006 missing
        {0, 1, 1, 35, false, "z000000000", 0},  // no byte 35 in a row
        {0, 1, -2, 5, false, "z000000000", 0},
        {0, 9, 1, 5, false, "z000000000", 0},   // no base row
        {0, 1, 1, 5, true, "z002410006", 1},    // override 4: kind 4 reads row 41000
    };
    for (const Case& c : cases) {
        AppSoundID id;
        // The 9 is neither result, so each case proves that the flag is written both when accepted
        // and when refused.
        zk_uint8 valid = 9;
        id.SetHitId(valid, table, c.kind, c.row, c.first, c.second, c.override4, false);
        EXPECT_STREQ(id.GetName(), c.name) << c.kind << " " << c.row << " " << c.first << " " << c.second;
        EXPECT_EQ(valid, c.valid) << c.kind << " " << c.row << " " << c.first << " " << c.second;
    }
    AppSoundID id;
    zk_uint8 valid = 1;
    id.SetHitId(valid, ParamTable(), 0, 1, 1, 5, false, false);
    EXPECT_EQ(valid, 0) << "no table";
}

TEST(SoundID, ADummyHitIsValidAndReportedOncePerEntry) {
    const ZKTest::Bytes image = HitTable();
    const ParamTable table(image.data(), image.size());
    TraceCapture capture;
    AppSoundID id;
    zk_uint8 valid = 0;
    // An index of 0 (kind 0, row 7: an entry no other test reports).
    id.SetHitId(valid, table, 0, 7, 0, 5, false, false);
    EXPECT_EQ(valid, 1);
    EXPECT_STREQ(id.GetName(), "z000000000");
    // The same entry again adds no second line, even though the call is still valid.
    id.SetHitId(valid, table, 0, 7, 0, 5, false, false);
    ASSERT_EQ(TraceCapture::Lines().size(), 1u);
    EXPECT_NE(TraceCapture::Lines()[0].find(AppSoundID::kDummyHitText), std::string::npos);
    // A material byte of 0: h = 0 at index 4, o = 0 in row 1003.
    id.SetHitId(valid, table, 0, 1, 4, 5, false, false);
    EXPECT_EQ(valid, 1);
    // Index 3 reads byte 2 of row 1000, h = 3, and index 5 then reads the 0 in row 1003.
    id.SetHitId(valid, table, 0, 1, 3, 5, false, false);
    EXPECT_EQ(valid, 1);
    EXPECT_STREQ(id.GetName(), "z000000000");
    // One line for index 0, one for h = 0 and one for o = 0. The last two share kind 0 and row 1,
    // so an entry is narrower than a kind and row.
    EXPECT_EQ(TraceCapture::Lines().size(), 3u);
}

}  // namespace SoundIDTest
