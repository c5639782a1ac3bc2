/*
 * Checks the path builders in GameDataPath by running them on a string and comparing both the
 * returned flag and the text left behind. Most tests list their builders as rows of a case table,
 * and one shared check runs each row on a string holding a marker, so a refusal that writes
 * nothing can be told from one that writes a fallback name. Builders that return a pointer, and
 * the name tests, are compared directly. The message language is state outside the builders that
 * some paths depend on, so the fixture puts it back after each test.
 */
#include "Title/Source/Game/World/Data/GameDataPath.h"
#include "Fixtures/MessageTexts.h"
#include "Title/StandIns/StandInControls.h"

#include <functional>
#include <string>

#include <gtest/gtest.h>


namespace GameDataPathTest {

// m10_02_00_00 and m12_01_00_00.
constexpr zk_int32 kMap1002 = 0x0A020000;
// Each byte is one decimal field of the name, high byte first: 0x0C gives 12, 0x01 gives 01, and
// the two zero bytes give 00_00.
constexpr zk_int32 kMap1201 = 0x0C010000;

// Copies by the stored size, not up to a terminator, so surplus characters counted in the string
// would fail the comparison.
std::u16string Text(const ZKTX::ZKWString& text) {
    return std::u16string(text.data(), text.size());
}

// A builder run on a string that already holds a marker, so "writes nothing" shows.
struct Case {
    // Label shown with a failure, since the shared check reports the same source line for every
    // row.
    const char* what;
    // The row's lambda fixes the builder's arguments and leaves the output string open, so
    // builders with different signatures fit one table.
    std::function<bool(ZKTX::ZKWString&)> build;
    // False does not imply an untouched string: some builders refuse an index and still write a
    // fallback path.
    bool result;
    const char16_t* path;  // null: the string keeps its marker
};

// Runs one row on a fresh string, so no row sees the text an earlier one wrote. The flag and the
// text are checked separately, because a builder may return false and write all the same.
void Check(const Case& c) {
    SCOPED_TRACE(c.what);
    ZKTX::ZKWString out(u"<untouched>");
    EXPECT_EQ(c.build(out), c.result);
    EXPECT_EQ(Text(out), std::u16string(c.path != nullptr ? c.path : u"<untouched>"));
}

class GameDataPathTest : public ::testing::Test {
protected:
    void SetUp() override { ResetStandInControls(); }
    // The language set by a test would otherwise outlast it and change the folder names that later
    // tests read.
    void TearDown() override {
        ZKTest::SetMessageLanguage("english");
        ResetStandInControls();
    }
};

// The leading letter tells the kinds of file apart (t, g, m, l, h), while the four numbers come
// from the id. The high-quality flag changes both the root and the folder: map:/model becomes
// maphq:/model_hq.
TEST_F(GameDataPathTest, MapFilesNameTheMapByItsIdsFourBytes) {
    using namespace GameDataPath;
    // An id that cannot be written as four two-digit fields still returns true, with question
    // marks in every field. In 0x0A640000 the second byte is 0x64, or 100, so even the valid
    // leading 10 is replaced.
    const Case cases[] = {
        {"texture header", [](auto& s) { return MapTextureHeader(kMap1002, false, s); }, true,
         u"map:/model/map/t10_02_00_00.tpfbhd"},
        {"texture header hq", [](auto& s) { return MapTextureHeader(kMap1002, true, s); }, true,
         u"maphq:/model_hq/map/t10_02_00_00.tpfbhd"},
        {"texture low data", [](auto& s) { return MapTextureLowData(kMap1002, s); }, true,
         u"map:/model/map/t10_02_00_00_low.tpfbdt"},
        {"gi header hq", [](auto& s) { return MapGiHeader(kMap1201, true, s); }, true,
         u"maphq:/model_hq/map/g12_01_00_00.gibhd"},
        {"gi data", [](auto& s) { return MapGiData(kMap1201, s); }, true,
         u"map:/model/map/g12_01_00_00.gibdt"},
        {"model header", [](auto& s) { return MapModelHeader(kMap1002, s); }, true,
         u"map:/model/map/m10_02_00_00.mapbhd"},
        {"low hit header", [](auto& s) { return MapLowHitHeader(kMap1002, s); }, true,
         u"map:/model/map/l10_02_00_00.hkxbhd"},
        {"hit data", [](auto& s) { return MapHitData(kMap1002, s); }, true,
         u"map:/model/map/h10_02_00_00.hkxbdt"},
        {"navigation graph", [](auto& s) { return MapNaviGraph(kMap1002, s); }, true,
         u"map:/map/m10_02_00_00/m10_02_00_00.ngp"},
        {"layout of no map", [](auto& s) { return MapLayout(-1, s); }, true,
         u"map:/map/m??_??_??_??"  // split: "??" before "/" reads as a trigraph to older compilers
         u"/m??_??_??_??.msb"},
        {"a byte above 99", [](auto& s) { return MapModelData(0x0A640000, s); }, true,
         u"map:/model/map/m??_??_??_??.mapbdt"},
    };
    for (const Case& c : cases) Check(c);
}

// These builders return the path as a pointer instead of a flag, so they are compared directly and
// not through the case table.
TEST_F(GameDataPathTest, MapTextureBindersChooseTheirFolderByTheGiNameTest) {
    ZKTX::ZKWString out;
    // m1201_dd lacks the GI shape, so it goes to the low-resolution root and gains a low_ prefix;
    // m1201_gi_03 below has the shape and keeps its name under gibnd.
    EXPECT_EQ(std::u16string(GameDataPath::MapLightTextureBinder(kMap1201, u"m1201_dd", out)),
              u"lotpfbnd:/m12_01_00_00/low_m1201_dd.dcx");
    EXPECT_EQ(std::u16string(GameDataPath::MapLightTextureBinder(kMap1201, u"m1201_gi_03", out)),
              u"gibnd:/m12_01_00_00/m1201_gi_03.dcx");
    EXPECT_EQ(std::u16string(GameDataPath::MapTextureBinder(kMap1002, u"m10_wall", out)),
              u"tpfbnd:/m10_02_00_00/m10_wall.dcx");
    // The result points into the caller's string, so it is valid only until that string is changed
    // or destroyed.
    EXPECT_EQ(out.c_str(), GameDataPath::MapTextureBinder(kMap1002, u"m10_wall", out));

    // An ordinary texture takes the low-resolution folder; a GI texture keeps the caller's prefix.
    out.assign(u"prefix:/");
    // The folders and the last extension are dropped: m1201.wall.tga keeps its inner dot and
    // becomes m1201.wall. The prefix put in beforehand is replaced by lotpf.
    EXPECT_EQ(std::u16string(GameDataPath::MapLightTexture(kMap1201, u"N:\\tex\\m1201.wall.tga", out)),
              u"lotpf:/m12_01_00_00/m1201.wall");
    // The call above overwrote the prefix, so it has to be set again for the GI case.
    out.assign(u"prefix:/");
    // A trailing slash does not leave an empty name: o12_3456_gi_01 is still found, and its .dds
    // is removed.
    EXPECT_EQ(std::u16string(GameDataPath::MapLightTexture(kMap1201, u"dir/o12_3456_gi_01.dds/", out)),
              u"prefix:/m12_01_00_00/o12_3456_gi_01");
}

// The shapes are m####_gi_## and o##_####_gi_##, each with or without _atlas###, where # is a
// digit. Digit counts are exact, so gi_1, atlas01 and atlas0011 fail.
TEST_F(GameDataPathTest, GiTextureNamesHaveExactlyFourShapes) {
    const struct {
        // Case matters for the leading m or o but not for gi and atlas. Folders and an extension
        // are ignored, while other trailing text, as in gi_01x, is refused. Empty and null names
        // are accepted as input and give false.
        const char16_t* name;
        bool gi;
    } cases[] = {
        {u"m1002_gi_01", true},
        {u"m1002_GI_01", true},
        {u"m1002_gi_01_atlas001", true},
        {u"m1002_gi_01_ATLAS001", true},
        {u"o12_3456_gi_01", true},
        {u"o12_3456_gi_01_atlas001", true},
        {u"dir\\sub/m1002_gi_01.dds", true},
        {u"m1002_gi_1", false},
        {u"M1002_gi_01", false},
        {u"O12_3456_gi_01", false},
        {u"m1002-gi_01", false},
        {u"m10a2_gi_01", false},
        {u"m1002_gi_01_atlas01", false},
        {u"m1002_gi_01_atlas0011", false},
        {u"o12_3456_gi_01_atlasx01", false},
        {u"m1002_gi_01x", false},
        {u"", false},
        {nullptr, false},
    };
    // A failure names the row by its index from 0, since one of the names is null.
    for (zk_size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i)
        EXPECT_EQ(GameDataPath::IsGiTextureName(cases[i].name), cases[i].gi) << "case " << i;
}

// Two policies for an index outside the table, both returning false: character, camera, logic and
// face edit write a fallback path, while bullet and damage leave the string as it was.
TEST_F(GameDataPathTest, IndexedTablesFallBackToTheirFirstNameOrWriteNothing) {
    using namespace GameDataPath;
    // Rows sit on both sides of each limit where they can: character ends at 81, camera at 8, face
    // edit at 7, bullet at 3 and damage at 22. A table that grows or shrinks moves these limits.
    const Case cases[] = {
        {"character 0", [](auto& s) { return CharacterParam(0, s); }, true, u"param:/ChrParam.param"},
        {"character 81", [](auto& s) { return CharacterParam(81, s); }, true,
         u"param:/FootEffectWaterSfxParam.param"},
        {"character 82", [](auto& s) { return CharacterParam(82, s); }, false, u"param:/ChrParam.param"},
        {"character -1", [](auto& s) { return CharacterParam(-1, s); }, false, u"param:/ChrParam.param"},
        {"camera 8", [](auto& s) { return CameraParam(8, s); }, true,
         u"param:/CameraExFollowImpactParam.param"},
        {"camera 9", [](auto& s) { return CameraParam(9, s); }, false, u"param:/CameraNormalParam.param"},
        {"logic 2", [](auto& s) { return LogicParam(2, s); }, false, u"param:/LogicOrvaneSharedParam.param"},
        {"face edit 7", [](auto& s) { return FaceEditParam(7, s); }, true,
         u"param:/FaceEditParamMontageCamera.param"},
        {"face edit 8", [](auto& s) { return FaceEditParam(8, s); }, false, u"param:/FaceEditParam.param"},
        {"bullet 3", [](auto& s) { return BulletParam(3, s); }, true, u"param:/BulletAttachParam.param"},
        {"bullet 4", [](auto& s) { return BulletParam(4, s); }, false, nullptr},
        {"damage 22", [](auto& s) { return DamageParam(22, s); }, true,
         u"param:/DamageWeaponTypeDurabilityParam.param"},
        {"damage 23", [](auto& s) { return DamageParam(23, s); }, false, nullptr},
        {"damage -1", [](auto& s) { return DamageParam(-1, s); }, false, nullptr},
    };
    for (const Case& c : cases) Check(c);
    // The bare name has no param:/ root and no extension. With no flag returned, the fallback for
    // -1 cannot be told from a valid request for the first name.
    EXPECT_STREQ(FaceEditParamName(7), "FaceEditParamMontageCamera");
    EXPECT_STREQ(FaceEditParamName(-1), "FaceEditParam");
}

// Padding differs by builder, so a changed width yields a name that no longer matches the data:
// the script id 12345 is zero-padded to six digits, while face part 5 is space-padded to four
// places.
TEST_F(GameDataPathTest, NumberedBuildersFormatTheirIds) {
    using namespace GameDataPath;
    // Side codes differ too: left is 2 for a weapon but 1 for armour, and weapon side 3 simply
    // drops the suffix. A bad face or armour sex, or armour part 6, writes nothing, yet script -1
    // returns false and writes ai009999. Icon number 7 becomes 4000000007 for kind 18 and
    // 0000000007 for kind 3.
    const Case cases[] = {
        {"ai script", [](auto& s) { return AiScript(12345, s); }, true, u"orvane:/orvane/ai012345.ovd"},
        {"ai script -1", [](auto& s) { return AiScript(-1, s); }, false, u"orvane:/orvane/ai009999.ovd"},
        {"camera binder", [](auto& s) { return CameraBinder(2000, s); }, true,
         u"chr:/model/chr/c2000.cambnd"},
        {"face part", [](auto& s) { return FacePartName(5, 0, s); }, true, u"FC_   5_M"},
        {"face part female", [](auto& s) { return FacePartName(12, 1, s); }, true, u"FC_  12_F"},
        {"face part sex 2", [](auto& s) { return FacePartName(12, 2, s); }, false, nullptr},
        {"weapon left", [](auto& s) { return WeaponPartName(0, 7, 2, s); }, true, u"WP_0007_M_L"},
        {"shield side 3", [](auto& s) { return WeaponPartName(3, 7, 3, s); }, true, u"SD_0007_M"},
        {"weapon a", [](auto& s) { return WeaponPartNameA(3, 12, s); }, true, u"SD_0012_M_A"},
        {"armour arms female left", [](auto& s) { return ArmorPartName(3, 41, 1, 1, s); }, true,
         u"AM_0041_F_L"},
        {"armour part 6", [](auto& s) { return ArmorPartName(6, 41, 1, 0, s); }, false, nullptr},
        {"armour sex -1", [](auto& s) { return ArmorPartName(0, 41, -1, 0, s); }, false, nullptr},
        {"as part", [](auto& s) { return AsPartName(3, 2, s); }, true, u"AS_0003_M"},
        {"menu binder", [](auto& s) { return MenuBinder(5, s); }, true, u"menu:/05.febnd.dcx"},
        {"item category icon", [](auto& s) { return Icon(12, 3, s); }, true,
         u"menu:/tex/Icon/Item_Category/IC_CA_00003.tpf"},
        {"kind 18 icon", [](auto& s) { return Icon(18, 7, s); }, true, u"menu:/tex/Icon/IC_4000000007.tpf"},
        {"other icon", [](auto& s) { return Icon(3, 7, s); }, true, u"menu:/tex/Icon/IC_0000000007.tpf"},
        {"face icon male", [](auto& s) { return FaceIcon(20, 9, s); }, true,
         u"menu:/tex/09/IC_FG_0009_M.tpf"},
        {"face icon other", [](auto& s) { return FaceIcon(22, 9, s); }, true, u"menu:/tex/09/IC_FG_0009.tpf"},
        {"cut-scene spot light", [](auto& s) { return CutsceneSpotLightParam(42, s); }, true,
         u"map:/param/DemoSpotLight_scn000042.param"},
        {"sound bank ps", [](auto& s) { return MapSoundBankPs(100200, s); }, true,
         u"map:/sound/marn2_ps100200.bnd"},
        {"param", [](auto& s) { return Param(u"ItemParam.param", s); }, true, u"param:/ItemParam.param"},
        {"param without a name", [](auto& s) { return Param(nullptr, s); }, false, nullptr},
        {"face binder hq", [](auto& s) { return FaceBinder(u"FG_A_0100", true, s); }, true,
         u"partshq:/model_hq/parts/Face/FG_A_0100.bnd"},
    };
    for (const Case& c : cases) Check(c);
}

// The folder is not the language's own name: german selects Germany. Text indices run from 0 to 25
// and font indices stop at 1; beyond them the string is left alone.
TEST_F(GameDataPathTest, TextAndFontPathsFollowTheLanguageAndRefuseBadIndices) {
    using namespace GameDataPath;
    // Has to come before the checks, because the builders look the language up when they run.
    ZKTest::SetMessageLanguage("german");
    const Case cases[] = {
        {"first text", [](auto& s) { return MenuText(0, s); }, true, u"menu:/Text/Germany/common.fmg"},
        {"talk text", [](auto& s) { return MenuText(4, s); }, true, u"menu:/Text/Germany/talk/charaname.fmg"},
        {"last text", [](auto& s) { return MenuText(25, s); }, true, u"menu:/Text/Germany/prologue.fmg"},
        {"text 26", [](auto& s) { return MenuText(26, s); }, false, nullptr},
        {"text -1", [](auto& s) { return MenuText(-1, s); }, false, nullptr},
        {"big font", [](auto& s) { return FontBinder(1, s); }, true,
         u"title:/font/Germany/FeFont_Big.fontbnd.dcx"},
        {"font 2", [](auto& s) { return FontBinder(2, s); }, false, nullptr},
        {"language textures", [](auto& s) { return LanguageTextureBinder(s); }, true,
         u"menu:/tex/language/Germany.fetexbnd.dcx"},
        {"map name icon", [](auto& s) { return Icon(11, 1002, s); }, true,
         u"menu:/tex/Icon/MapName/Germany/map_name_001002.tpf"},
    };
    for (const Case& c : cases) Check(c);

    // A platform language outside the list reads English.
    ZKTest::SetMessageLanguage("klingon");
    // Same builders, new language: the path moves to the English folder without any set-up between
    // the two, so the choice is not kept from the German rows.
    Check({"regulation text", [](auto& s) { return RegulationText(s); }, true,
           u"menu:/Text/English/regulation.fmg"});
}

// Paths without parameters come in two forms: some are returned directly, others are written to a
// string the caller supplies.
TEST_F(GameDataPathTest, FixedPathsAreTheDataSetsNames) {
    EXPECT_EQ(std::u16string(GameDataPath::WorldMapList()), u"map:/Map/WorldMapList/WorldMapList.list");
    EXPECT_EQ(std::u16string(GameDataPath::RegulationBinder()), u"title:/enc_regulation.bnd.dcx");
    // Starts with other text to show that the builder replaces the content instead of appending to
    // it.
    ZKTX::ZKWString out(u"old");
    EXPECT_TRUE(GameDataPath::FeColorSetParam(out));
    EXPECT_EQ(Text(out), u"param:/FeColorSetParam.param");
    EXPECT_EQ(std::u16string(GameDataPath::CommonClothBinder(out)),
              u"parts:/model/parts/common_cloth.commonbnd.dcx");
    // As with the map binders, the returned pointer is the caller's own buffer.
    EXPECT_EQ(out.c_str(), GameDataPath::CommonClothBinder(out));
}

}  // namespace GameDataPathTest
