/*
 * Checks how FMG text files are parsed and how the repository built on them answers look-ups. The
 * first tests build file bytes with WriteFmg, damage some of them in one chosen way and open them
 * directly: a bad header refuses the whole file, a bad entry loses just its own text. The
 * repository tests put such bytes under full paths in an in-memory source, load a language, then
 * ask for texts by category and id, by position or by map area. The last ones cover tag
 * replacement into buffers of limited size. The Steam test platform supplies the language, so the
 * fixture resets it around each test.
 */
#include "Title/Source/Game/FrontEnd/Text/FeMessageRepository.h"

#include <gtest/gtest.h>

#include <string>

#include "Fixtures/FmgFileSource.h"
#include "Fixtures/FmgWriter.h"
#include "Fixtures/MessageTexts.h"
#include "Platform/Steam/SteamTesting.h"

namespace {

using ZKTest::FmgCorruption;
using ZKTest::WriteFmg;

// Building a u16string from a null pointer is undefined, so null gets a marker of its own. It also
// keeps a missing text apart from an empty one when a comparison fails.
std::u16string Text(const zk_wchar* text) { return text != nullptr ? std::u16string(text) : u"<null>"; }

// Opens the bytes as a file; the vector stays the file's storage.
struct OpenedFile {
    // Open gets the address of the member after the move, not of the parameter, so the storage
    // lives exactly as long as the struct.
    explicit OpenedFile(std::vector<std::uint8_t> data) : bytes(std::move(data)) {
        opened = file.Open(bytes.data(), bytes.size());
    }
    std::vector<std::uint8_t> bytes;
    FeMessageFile file;
    bool opened = false;
};

TEST(FeMessageFileTest, FindsIdsInsideGroupsAndNotBetweenThem) {
    // Groups 10-12 (11 without text), 20-21 and 100.
    OpenedFile f(WriteFmg({{10, u"ten"}, {11, u""}, {12, u"twelve"}, {20, u"twenty"}, {21, u"21"}, {100, u"hundred"}}));
    ASSERT_TRUE(f.opened);
    EXPECT_EQ(Text(f.file.FindText(10)), u"ten");
    EXPECT_EQ(Text(f.file.FindText(12)), u"twelve");  // a group's last id
    EXPECT_EQ(f.file.FindText(13), nullptr);           // one past it, no group starts there
    EXPECT_EQ(f.file.FindText(11), nullptr);           // an entry without text
    EXPECT_EQ(Text(f.file.FindText(100)), u"hundred");
    EXPECT_EQ(f.file.FindText(9), nullptr);
    EXPECT_EQ(f.file.FindText(101), nullptr);
    // This index counts table entries with or without text: 10, 11 and 12 take 0 to 2, so 20 is at
    // 3.
    EXPECT_EQ(f.file.FindTextIndex(20), 3);
    EXPECT_EQ(f.file.CountTexts(), 5);
    // Positions here skip entries without text, unlike FindTextIndex: "ten" is 0 and "twelve" is
    // 1, though its table index is 2. With five texts the last valid position is 4.
    EXPECT_EQ(Text(f.file.GetNthText(1)), u"twelve");
    EXPECT_EQ(f.file.GetNthText(5), nullptr);
    // The linear search is the reference for the group search. The range starts below the first
    // id, crosses both gaps and ends past the last id; pointers are compared, so both must reach
    // the same text.
    for (zk_int32 id = 0; id < 110; ++id) EXPECT_EQ(f.file.FindText(id), f.file.FindTextLinear(id)) << id;
}

TEST(FeMessageFileTest, OnePastAGroupFallsIntoTheNextWhenItStartsThere) {
    // Groups 1-2 and 3-4 back to back, then 6 after a gap.
    OpenedFile f(WriteFmg({{1, u"a"}, {2, u"b"}, {3, u"c"}, {4, u"d"}, {6, u"f"}}, {}, {3}));
    ASSERT_TRUE(f.opened);
    // Without this check the test could pass on a file with a single group 1-4 and prove nothing
    // about the boundary.
    ASSERT_EQ(f.bytes[0x0C], 3);  // three groups
    EXPECT_EQ(Text(f.file.FindText(2)), u"b");
    // Id 3 is one past the first group's last id, yet it must be found because the second group
    // starts there.
    EXPECT_EQ(Text(f.file.FindText(3)), u"c");
    EXPECT_EQ(Text(f.file.FindText(4)), u"d");
    EXPECT_EQ(f.file.FindText(5), nullptr);
    EXPECT_EQ(Text(f.file.FindText(6)), u"f");
}

TEST(FeMessageFileTest, BadHeaderRefusesTheFile) {
    const std::map<std::int32_t, std::u16string> texts = {{1, u"a"}, {2, u"b"}, {5, u"e"}};
    struct Case {
        const char* name;
        FmgCorruption corruption;
    };
    std::vector<Case> cases;
    {
        FmgCorruption c;
        c.setGroupCount = true;
        // 12 × 0x40000000 is 0x300000000, whose low 32 bits are 0. A size check done in 32 bits
        // would see an empty group table and accept the file.
        c.groupCount = 0x40000000;  // group records past the end (and 12 × count overflows 32 bits)
        cases.push_back({"group count", c});
    }
    {
        FmgCorruption c;
        c.setStringCount = true;
        c.stringCount = 0xFFFFFFFF;
        cases.push_back({"string count", c});
    }
    {
        FmgCorruption c;
        c.setTableOffset = true;
        c.tableOffset = 0xFFFFFFF0;
        cases.push_back({"table offset", c});
    }
    {
        FmgCorruption c;
        c.truncate = 1000;  // shorter than a header
        cases.push_back({"truncated", c});
    }
    for (const Case& test : cases) {
        OpenedFile f(WriteFmg(texts, test.corruption));
        EXPECT_FALSE(f.opened) << test.name;
        EXPECT_FALSE(f.file.IsOpen()) << test.name;
        // A look-up on a refused file must still answer null instead of reading through the
        // rejected header.
        EXPECT_EQ(f.file.FindText(1), nullptr) << test.name;
    }
    // Groups out of order break the search: refused too.
    std::vector<std::uint8_t> swapped = WriteFmg(texts);
    // Group records are 12 bytes and start at 0x1C, so this trades the record of ids 1-2 with that
    // of id 5. The texts need a gap in their ids, or there would be no second record to swap.
    std::swap_ranges(swapped.begin() + 0x1C, swapped.begin() + 0x28, swapped.begin() + 0x28);
    EXPECT_FALSE(OpenedFile(swapped).opened);
}

// Damage to a single entry or group costs only the texts behind it; the file still opens and its
// other ids still answer.
TEST(FeMessageFileTest, BadEntriesAreMissingAndTheRestStays) {
    const std::map<std::int32_t, std::u16string> texts = {{1, u"one"}, {2, u"two"}, {7, u"seven"}};
    struct Case {
        const char* name;
        FmgCorruption corruption;
        zk_int32 missingId;
    };
    std::vector<Case> cases;
    {
        FmgCorruption c;
        // badEntry is a position in the string table, not an id: entry 0 belongs to id 1 and entry
        // 1 to id 2.
        c.badEntry = 0;
        c.badOffset = 0x7FFFFFF0;  // outside the file
        cases.push_back({"offset outside", c, 1});
    }
    {
        FmgCorruption c;
        c.badEntry = 1;
        // 0x31 lies inside the file, since the header and two group records alone reach 0x34. A
        // range check would let it pass, so only the parity gives it away.
        c.badOffset = 0x31;  // odd: not a UTF-16 text start
        cases.push_back({"odd offset", c, 2});
    }
    {
        FmgCorruption c;
        // The last text belongs to id 7. Without its terminator a reader would run on past the end
        // of the buffer.
        c.dropLastTerminator = true;
        cases.push_back({"no terminator", c, 7});
    }
    {
        FmgCorruption c;
        c.badGroup = 1;
        // Three texts fill entries 0 to 2, so 3 is the first index outside the table. Group 1
        // holds just id 7.
        c.badGroupIndex = 3;  // the group's strings would run past the table
        cases.push_back({"group past the table", c, 7});
    }
    for (const Case& test : cases) {
        OpenedFile f(WriteFmg(texts, test.corruption));
        ASSERT_TRUE(f.opened) << test.name;
        EXPECT_EQ(f.file.FindText(test.missingId), nullptr) << test.name;
        for (const auto& [id, text] : texts) {
            if (id != test.missingId) EXPECT_EQ(Text(f.file.FindText(id)), text) << test.name;
        }
        // Three texts less the damaged one. In the group case the table entry itself is intact,
        // but no group reaches it, so it must not be counted.
        EXPECT_EQ(f.file.CountTexts(), 2) << test.name;
    }
}

class FeMessageRepositoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        plat::steam::testing::Reset();
        SteamAPI_Init();
    }
    void TearDown() override {
        // The language a test chose would otherwise stay for every later path.
        ZKTest::SetMessageLanguage("english");
        // May be the second shutdown in a row, because the platform language test already shuts
        // down in its body.
        SteamAPI_Shutdown();
        plat::steam::testing::Reset();
    }
    // The key must match the path the repository asks for character by character; a mistyped
    // folder or name shows up as an empty text, not as an error.
    void AddCategory(const char16_t* folder, const char16_t* name, const std::map<std::int32_t, std::u16string>& texts) {
        source.files[std::u16string(u"menu:/Text/") + folder + u"/" + name + u".fmg"] = WriteFmg(texts);
    }
    ZKTest::FmgFileSource source;
};

TEST_F(FeMessageRepositoryTest, PlatformLanguagePicksIndexAndFolder) {
    struct Case {
        const char* platform;
        zk_int32 index;
        const char16_t* folder;
    };
    // Names without an entry of their own, here "japanese" and the empty one, fall back to English
    // at index 1.
    const Case cases[] = {{"english", 1, u"English"},  {"german", 3, u"Germany"},      {"brazilian", 10, u"Portuguese"},
                          {"koreana", 6, u"Korean"},   {"japanese", 1, u"English"},    {"", 1, u"English"}};
    for (const Case& test : cases) {
        // The language changes while the platform keeps running, so the index has to be read
        // afresh on each call.
        plat::steam::testing::SetGameLanguage(test.platform);
        EXPECT_EQ(GetPlatformLanguageIndex(), test.index) << test.platform;
        EXPECT_EQ(std::u16string(LanguageFolderOf(test.index)), test.folder) << test.platform;
    }
    SteamAPI_Shutdown();
    EXPECT_EQ(GetPlatformLanguageIndex(), 1);  // no platform
}

TEST_F(FeMessageRepositoryTest, CreateLoadsTheLanguagesResidentFilesAndAnswersLookUps) {
    plat::steam::testing::SetGameLanguage("german");
    AddCategory(u"Germany", u"common", {{5, u"Ja"}, {6, u"Nein"}});
    AddCategory(u"Germany", u"talk/charaname", {{1, u"Name"}});
    AddCategory(u"Germany", u"TitleMenu", {{1, u"Titel"}});
    // A decoy: if the wrong language were loaded, id 5 would answer "Yes" instead of "Ja".
    AddCategory(u"English", u"common", {{5, u"Yes"}});
    FeMessageRepository* repository = CreateMessageRepository(nullptr, nullptr, &source, false);
    ASSERT_NE(repository, nullptr);
    EXPECT_EQ(FeMessageRepository::Current(), repository);
    EXPECT_EQ(GetMessageLanguage(), 3);
    // Reads count attempts, including those for files the source does not have: 23 reads, but only
    // two categories loaded.
    EXPECT_EQ(source.reads, 23);  // slots 0-22 only
    EXPECT_EQ(repository->CountLoadedCategories(), 2);
    EXPECT_EQ(Text(GetMessageText(0, 5)), u"Ja");
    EXPECT_EQ(Text(GetMessageText(4, 1)), u"Name");
    // Id 0 gives a single space while a missing id gives an empty text. Neither is null, so
    // callers of GetMessageText can use these results directly.
    EXPECT_EQ(Text(GetMessageText(0, 0)), u" ");   // id 0
    EXPECT_EQ(Text(GetMessageText(0, 7)), u"");    // missing id
    EXPECT_EQ(Text(GetMessageText(1, 5)), u"");    // no file
    EXPECT_EQ(Text(GetMessageText(26, 5)), u"");   // no such category
    EXPECT_EQ(Text(GetMessageText(23, 1)), u"");   // title texts wait for the title
    EXPECT_EQ(repository->LoadTitleTexts(), 1);
    EXPECT_EQ(Text(GetMessageText(23, 1)), u"Titel");
    repository->ReleaseTitleTexts();
    EXPECT_EQ(Text(GetMessageText(23, 1)), u"");
    EXPECT_EQ(repository->CountTextsInCategory(0), 2);
    // The second argument is a position, not an id: 1 is the second text, whose id is 6.
    EXPECT_EQ(Text(repository->GetNthTextOfCategory(0, 1)), u"Nein");
    DestroyMessageRepository();
    EXPECT_EQ(FeMessageRepository::Current(), nullptr);
    // The free function must keep answering with an empty text once no repository exists.
    EXPECT_EQ(Text(GetMessageText(0, 5)), u"");
}

TEST_F(FeMessageRepositoryTest, SwapOptionTradesButtonGlyphsAndAReloadWithoutItRestoresThem) {
    AddCategory(u"English", u"keyguide", {{1, u"\u2472 ok \u2473"}, {2, u"plain"}});
    FeMessageRepository repository(nullptr, &source);
    repository.LoadAll(1, true);
    // Both glyphs trade places in one pass. Replacing them one after the other would turn the
    // first into the second and then both back into the same glyph.
    EXPECT_EQ(Text(repository.GetText(2, 1)), u"\u2473 ok \u2472");
    EXPECT_EQ(Text(repository.GetText(2, 2)), u"plain");
    // The reload reads the source again, so this also shows that the swap left the source's own
    // bytes alone.
    repository.LoadAll(1, false);
    EXPECT_EQ(Text(repository.GetText(2, 1)), u"\u2472 ok \u2473");
}

TEST_F(FeMessageRepositoryTest, SwapTradesASharedTextOnce) {
    // Two entries pointing at one text must not swap it back.
    std::vector<std::uint8_t> bytes = WriteFmg({{1, u"\u2472"}, {2, u"x"}});
    // The two low bytes of the table offset are enough for a file this small.
    const std::uint32_t table = bytes[0x14] | bytes[0x15] << 8;
    // Copies entry 0's four-byte offset over entry 1, so ids 1 and 2 both lead to the first text
    // and "x" is no longer referenced.
    for (int i = 0; i < 4; ++i) bytes[table + 4 + i] = bytes[table + i];
    source.files[u"menu:/Text/English/keyguide.fmg"] = bytes;
    FeMessageRepository repository(nullptr, &source);
    repository.LoadAll(1, true);
    EXPECT_EQ(Text(repository.GetText(2, 1)), u"\u2473");
    EXPECT_EQ(Text(repository.GetText(2, 2)), u"\u2473");
}

TEST_F(FeMessageRepositoryTest, MapTextsHoldFourAreas) {
    const zk_int32 areas[] = {0x0A020000, 0x0B000000, 0x0C010000, 0x0D000100, 0x0E000000};
    for (zk_int32 area : areas) {
        // Twelve characters such as "m10_02_00_00" and the terminator.
        zk_wchar name[13];
        FormatMapAreaName(area, name);
        // Each talk file holds its own area name as text, so a look-up shows which area's file
        // answered.
        source.files[u"map:/Menu/Text/English/talk/" + std::u16string(name) + u".fmg"] = WriteFmg({{100, name}});
        source.files[u"map:/Menu/Text/English/bloodmes/" + std::u16string(name) + u".fmg"] =
            WriteFmg({{7, u"mes"}, {9, u"other"}});
    }
    FeMessageRepository repository(nullptr, &source);
    repository.LoadAll(1, false);
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(repository.LoadMapTexts(areas[i])) << i;
    EXPECT_FALSE(repository.LoadMapTexts(areas[0]));  // already held
    EXPECT_FALSE(repository.LoadMapTexts(areas[4]));  // a fifth area
    EXPECT_EQ(Text(repository.GetTalkText(areas[0], 100)), u"m10_02_00_00");
    // A held area without the id gives null, but an area that is not held gives a space, so
    // callers must expect both.
    EXPECT_EQ(repository.GetTalkText(areas[0], 101), nullptr);
    EXPECT_EQ(Text(repository.GetTalkText(areas[4], 100)), u" ");  // no slot holds it
    // Messages are found in two steps: the id becomes a position (7 is 0, 9 is 1), and
    // GetMapMessageText takes that position.
    EXPECT_EQ(repository.GetMapMessageIndex(areas[1], 9), 1);
    EXPECT_EQ(repository.GetMapMessageIndex(areas[4], 9), -1);
    EXPECT_EQ(Text(repository.GetMapMessageText(areas[1], 1)), u"other");
    EXPECT_EQ(repository.GetMapMessageText(areas[1], 2), nullptr);
    EXPECT_TRUE(repository.ReleaseMapTexts(areas[2]));
    EXPECT_FALSE(repository.ReleaseMapTexts(areas[2]));
    // The release freed a slot, so the area refused above now fits.
    EXPECT_TRUE(repository.LoadMapTexts(areas[4]));
    EXPECT_EQ(Text(repository.GetTalkText(areas[4], 100)), u"m14_00_00_00");
}

TEST(FeMessageTextTest, MapAreaNames) {
    zk_wchar name[13];
    FormatMapAreaName(0x0A020000, name);
    EXPECT_EQ(std::u16string(name), u"m10_02_00_00");
    FormatMapAreaName(-1, name);
    EXPECT_EQ(std::u16string(name), u"m??_??_??_??");
    // Each byte, from the highest down, becomes two decimal digits: 0x12 is 18 and 0x63 is 99. In
    // -1 each byte is 255, which two digits cannot hold.
    FormatMapAreaName(0x12630105, name);
    EXPECT_EQ(std::u16string(name), u"m18_99_01_05");
}

TEST_F(FeMessageRepositoryTest, ExpandTagsSubstitutesWithinTheCapacity) {
    AddCategory(u"English", u"ItemName", {{2000, u"Sword"}, {2147483647, u"Max"}});
    FeMessageRepository repository(nullptr, &source);
    repository.LoadAll(1, false);
    zk_wchar out[64];
    repository.SetSubstitution(u"Title");
    EXPECT_TRUE(repository.ExpandTags(u"Play <?GameTitle?> now", out, 64));
    EXPECT_EQ(std::u16string(out), u"Play Title now");
    EXPECT_TRUE(repository.ExpandTags(u"no tags here", out, 64));
    EXPECT_EQ(std::u16string(out), u"no tags here");
    // An item tag makes the item's name (the digits before the last "?>") the substitution.
    EXPECT_TRUE(repository.ExpandTags(u"Got <?GameTitle<?ItemName@2000?>!", out, 64));
    EXPECT_EQ(std::u16string(out), u"Got Sword!");
    // INT32_MAX is the largest id accepted; it has ten digits too, so the limit is on the value
    // and not on the digit count.
    EXPECT_TRUE(repository.ExpandTags(u"<?GameTitle<?ItemName@2147483647?>", out, 64));
    EXPECT_EQ(std::u16string(out), u"Max");
    // Without the title tag the item tag stays in the text.
    EXPECT_TRUE(repository.ExpandTags(u"<?ItemName@2000?>", out, 64));
    EXPECT_EQ(std::u16string(out), u"<?ItemName@2000?>");
    // Ten digits above INT32_MAX are refused and the text stays as it was.
    repository.SetSubstitution(u"kept");
    // 4294967295 cut to 32 bits would be -1. The call reports failure, yet the output is still
    // filled and the earlier substitution survives.
    EXPECT_FALSE(repository.ExpandTags(u"<?GameTitle<?ItemName@4294967295?>", out, 64));
    EXPECT_EQ(std::u16string(out), u"<?GameTitle<?ItemName@4294967295?>");
    EXPECT_EQ(Text(repository.GetSubstitution()), u"kept");
    // A result longer than the buffer is cut and terminated.
    repository.SetSubstitution(u"a long substitution text");
    // The capacity includes the terminator: 8 leaves room for "x" and the six characters "a long",
    // and the closing "y" is lost.
    EXPECT_FALSE(repository.ExpandTags(u"x<?GameTitle?>y", out, 8));
    EXPECT_EQ(std::u16string(out), u"xa long");
}

TEST_F(FeMessageRepositoryTest, ReplaceTagReplacesTheFirstSpanAndMeasures) {
    FeMessageRepository repository(nullptr, &source);
    zk_wchar out[64];
    // The result is the length without the terminator: 5 for "Give ", 3 for "Ann", 4 for " <x>".
    // The second span stays.
    EXPECT_EQ(repository.ReplaceTag(out, 64, u"Give <name> <x>", u"Ann", nullptr), 12);
    EXPECT_EQ(std::u16string(out), u"Give Ann <x>");
    EXPECT_EQ(repository.ReplaceTag(out, 64, u"a<>b", nullptr, nullptr), 5);
    EXPECT_EQ(std::u16string(out), u"a\uFF0A\uFF0A\uFF0Ab");
    // A ">" ahead of the "<" makes no span, so the text is copied unchanged.
    EXPECT_EQ(repository.ReplaceTag(out, 64, u"no > span <", u"x", nullptr), 11);
    // Reports what was written, not the length the full text would need.
    EXPECT_EQ(repository.ReplaceTag(out, 8, u"a much longer text", u"x", nullptr), 7);
    EXPECT_EQ(std::u16string(out), u"a much ");
    FeTagWidths widths;
    // Two units per character make the widths easy to check: "ab" is 4, "abXYZ" is 10 and
    // "abXYZde" is 14.
    widths.measure = [](const zk_wchar*, zk_int32 length, void*) { return static_cast<zk_float32>(length * 2); };
    repository.ReplaceTag(out, 64, u"ab<c>de", u"XYZ", &widths);
    EXPECT_EQ(widths.before, 4.0f);
    EXPECT_EQ(widths.throughReplacement, 10.0f);
    EXPECT_EQ(widths.whole, 14.0f);
}

}  // namespace
