// The key configuration: rows of "KeyConfigParam.param" expanded into (action, key, modifier)
// entries, and the application's hook that reads the title folder's table at start-up.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Fixtures/KeyConfigParamWriter.h"
#include "Framework/Source/Resource/StartupLoadLedger.h"
#include "Title/Source/Game/Input/KeyConfiguration.h"
#include "Title/App/AppTestSupport.h"

namespace {

using ZKTest::KeyConfigRow;
using Entries = std::vector<KeyConfigEntry>;

Entries Expand(const ZKTest::Bytes& image, bool expectRows = true) {
    Entries entries;
    EXPECT_EQ(KeyConfiguration::ExpandTable(image.data(), image.size(), entries), expectRows);
    return entries;
}

TEST(KeyConfiguration, AllUnassignedRowGivesNoEntriesButCountsAsATable) {
    EXPECT_TRUE(Expand(ZKTest::WriteKeyConfigTable({KeyConfigRow()})).empty());
}

TEST(KeyConfiguration, ModifierBytesMapToShiftControlAltOrNone) {
    struct Case {
        zk_uint8 modifierByte;
        zk_int32 modifier;
    };
    for (const Case& c : {Case{95, 42}, Case{82, 43}, Case{109, 44}, Case{0, 0}, Case{83, 0}, Case{0xFE, 0}}) {
        const Entries entries = Expand(ZKTest::WriteKeyConfigTable({KeyConfigRow().Bind(0, 83, c.modifierByte)}));
        ASSERT_EQ(entries.size(), 1u) << int(c.modifierByte);
        EXPECT_EQ(entries[0], (KeyConfigEntry{26, 83, c.modifier})) << int(c.modifierByte);
    }
}

TEST(KeyConfiguration, EveryBindingInTableOrderRowAfterRow) {
    // Row 0 binds every binding to a key equal to its key byte's position plus 100; row 1 only
    // the bindings at bytes 8 and 9, which have no modifier byte (byte 10 belongs to the next
    // binding and must not leak into them).
    KeyConfigRow all;
    for (zk_int32 i = 0; i < KeyConfiguration::kBindingCount; ++i) {
        const KeyConfiguration::Binding& binding = KeyConfiguration::GetBindings()[i];
        all.Bind(binding.keyByte, static_cast<zk_uint8>(binding.keyByte + 100), 82);
    }
    const KeyConfigRow second = KeyConfigRow().Bind(8, 0).Bind(9, 1).Bind(10, 2, 95);
    const Entries entries = Expand(ZKTest::WriteKeyConfigTable({all, second}));
    ASSERT_EQ(entries.size(), 38u + 3u);
    const zk_int32 actions[38] = {26, 27, 28, 29, 22, 23, 25, 24, 41, 13, 10, 31, 30, 32, 11, 0, 1, 3, 2,
                                  7,  9,  6,  8,  14, 12, 15, 4,  5,  33, 34, 36, 35, 16, 17, 37, 38, 39, 40};
    const zk_int32 keyBytes[38] = {0,  2,  6,  4,  18, 20, 22, 24, 8,  9,  10, 12, 14, 16, 26, 28, 30, 32, 34,
                                   36, 38, 40, 42, 44, 46, 48, 50, 52, 54, 56, 58, 60, 62, 64, 66, 68, 70, 72};
    for (int i = 0; i < 38; ++i) {
        const zk_int32 modifier = (keyBytes[i] == 8 || keyBytes[i] == 9) ? 0 : 43;
        EXPECT_EQ(entries[i], (KeyConfigEntry{actions[i], keyBytes[i] + 100, modifier})) << i;
    }
    EXPECT_EQ(entries[38], (KeyConfigEntry{41, 0, 0}));
    EXPECT_EQ(entries[39], (KeyConfigEntry{13, 1, 0}));
    EXPECT_EQ(entries[40], (KeyConfigEntry{10, 2, 42}));
}

TEST(KeyConfiguration, BadTablesGiveNoRowsOrFewerEntriesAndNeverReadPastTheImage) {
    EXPECT_TRUE(Expand(ZKTest::WriteKeyConfigTable({}), false).empty());
    EXPECT_TRUE(Expand(ZKTest::Bytes(10, 0), false).empty());
    Entries none;
    EXPECT_FALSE(KeyConfiguration::ExpandTable(nullptr, 0, none));

    // The last row's key bytes cut short: that row is skipped, the first still counts. The image
    // is a vector of exactly the cut size, so a read past it shows under the sanitizers.
    const KeyConfigRow row = KeyConfigRow().Bind(0, 83);
    ZKTest::ParamTableDescription description = ZKTest::MakeKeyConfigTable({row, row});
    description.namedRows = false;
    ZKTest::Bytes image = ZKTest::WriteParamTable(description).bytes;
    image.resize(image.size() - 1);
    EXPECT_EQ(Expand(image), (Entries{{26, 83, 0}}));

    // A bare header claiming 65535 rows: no room is taken for rows that have no index entry.
    ZKTest::Bytes header = ZKTest::WriteKeyConfigTable({});
    header.resize(64);
    header[10] = header[11] = 0xFF;
    Entries claimed;
    EXPECT_TRUE(KeyConfiguration::ExpandTable(header.data(), header.size(), claimed));
    EXPECT_TRUE(claimed.empty());
    EXPECT_LT(claimed.capacity(), 38u * 16u);

    // A row count beyond the index, and a row whose data lies past the end.
    for (const auto& seed : ZKTest::KeyConfigSeedImages()) {
        Entries entries;
        KeyConfiguration::ExpandTable(seed.second.data(), seed.second.size(), entries);
        EXPECT_LE(entries.size(), 38u * 2u) << seed.first;
    }
}

// The row checks pass the tables the game can bind from (an all-unassigned row included: a
// player may unbind everything) and refuse those that are not a table, hold no row, or cut a
// row's key bytes short.
TEST(KeyConfiguration, RowChecksPassUsableTablesAndRefuseDamagedOnes) {
    const ZKTest::Bytes sample = ZKTest::WriteKeyConfigTable({ZKTest::SampleKeyConfigRow()});
    ZKTest::Bytes cut40(sample.begin(), sample.begin() + 40);
    ZKTest::Bytes shortRow = sample;
    shortRow.resize(shortRow.size() - 40);
    ZKTest::ParamTableDescription unnamed = ZKTest::MakeKeyConfigTable({KeyConfigRow().Bind(0, 83)});
    unnamed.namedRows = false;
    ZKTest::Bytes lastRowShort = ZKTest::WriteParamTable(unnamed).bytes;
    lastRowShort.resize(lastRowShort.size() - 1);
    ZKTest::Bytes garbage(300);
    for (size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<zk_uint8>(i * 37 + 11);
    struct Case {
        const char* name;
        ZKTest::Bytes image;
        bool passes;
    };
    const Case cases[] = {
        {"sample", sample, true},
        {"unassigned", ZKTest::WriteKeyConfigTable({KeyConfigRow()}), true},
        {"two rows", ZKTest::WriteKeyConfigTable({ZKTest::SampleKeyConfigRow(), KeyConfigRow()}), true},
        {"no rows", ZKTest::WriteKeyConfigTable({}), false},
        {"cut to 40 bytes", cut40, false},
        {"row cut into its names", shortRow, false},
        {"last row one byte short", lastRowShort, false},
        {"garbage", garbage, false},
        {"empty", ZKTest::Bytes(), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KeyConfiguration::CheckTable(c.image.empty() ? nullptr : c.image.data(), c.image.size()), c.passes)
            << c.name;
    for (const auto& seed : ZKTest::KeyConfigSeedImages()) {
        if (seed.first == "sample.param" || seed.first == "unassigned.param" || seed.first == "two-rows.param") continue;
        EXPECT_FALSE(KeyConfiguration::CheckTable(seed.second.data(), seed.second.size())) << seed.first;
    }
}

// The default key map is the sample title folder's table: what the shipped input file plays
// with, whether the table is there or not.
TEST(KeyConfiguration, TheDefaultKeyMapBindsAsTheSampleTable) {
    Entries defaults;
    KeyConfiguration::AppendDefaultEntries(defaults);
    EXPECT_EQ(defaults, Expand(ZKTest::WriteKeyConfigTable({ZKTest::SampleKeyConfigRow()})));
}

class KeyConfigurationHook : public AppTestSupport::AppTest {
protected:
    class Capture : public AppTestSupport::RecordingSubsystems {
    public:
        bool InitializeInput(ZKKR::ZKAllocator* heap, const AppKeyConfigTriple* triples, zk_size_t count) override {
            given.assign(triples, triples + count);
            return AppSubsystems::InitializeInput(heap, triples, count);
        }
        Entries given;
    };
    void SetUp() override {
        AppTest::SetUp();
        SetAppSubsystems(&capture);
    }
    Capture capture;
};

TEST_F(KeyConfigurationHook, StartUpHandsTheTitleFoldersBindingsToTheInputObject) {
    ASSERT_TRUE(Start());
    Entries expected;
    const ZKTest::Bytes image = ZKTest::WriteKeyConfigTable({ZKTest::SampleKeyConfigRow()});
    ASSERT_TRUE(KeyConfiguration::ExpandTable(image.data(), image.size(), expected));
    EXPECT_FALSE(expected.empty());
    EXPECT_EQ(capture.given, expected);
    Stop();
}

// A damaged table is named once with the start-up's failed reads (the first of them), and the
// input object gets the default key map instead of nothing.
TEST_F(KeyConfigurationHook, ADamagedTableIsNamedAndTheDefaultKeyMapTakesItsPlace) {
    const std::string path = "title:/param/KeyConfigParam.param";
    ZKTest::Bytes cut = ZKTest::WriteKeyConfigTable({ZKTest::SampleKeyConfigRow()});
    cut.resize(40);
    ZKTest::TitleFolderOptions options;
    options.files.push_back({"param/KeyConfigParam.param", cut});
    StartupLoadLedger::Reset();
    ASSERT_TRUE(Start(options));
    Entries defaults;
    KeyConfiguration::AppendDefaultEntries(defaults);
    EXPECT_EQ(capture.given, defaults);
    const std::vector<std::string>& failed = StartupLoadLedger::GetFailedPaths();
    ASSERT_FALSE(failed.empty());
    EXPECT_EQ(failed.front(), path);
    EXPECT_EQ(std::count(failed.begin(), failed.end(), path), 1);
    Stop();
    StartupLoadLedger::Reset();
}

}  // namespace
