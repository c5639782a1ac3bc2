// The option settings record: its defaults and resets, the brightness handed to the application,
// the 812-byte section record (user id, key map, what loading keeps), the graphics menu form and
// the quality choice tables.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "ClassLibrary/IO/ZKMemoryOutputStream.h"
#include "ClassLibrary/Input/ZKUserInputManagerImpl.h"
#include "Fixtures/HeadlessGameApplication.h"
#include "Fixtures/SaveRecordWriter.h"
#include "Title/Game/Sound/SoundManagerTestSupport.h"
#include "Title/Source/Game/Input/AppInput.h"
#include "Title/Source/Game/Input/InputServices.h"
#include "Title/Source/Game/Input/KeyConfigEntry.h"
#include "Title/Source/Game/Input/PadInputMapping.h"
#include "Title/Source/Game/SaveData/GameOptionsRecord.h"
#include "Title/Source/Game/World/Manager/GameApplication.h"
#include "Title/Source/Graphics/Draw/GraphicsConfig.h"

namespace OptionSettingsTest {

// An application that keeps what the options hand it.
class RecordingApplication : public ZKTest::HeadlessGameApplication {
public:
    void SetScreenColour(zk_int32 value) override { colours.push_back(value); }
    // The settings are copied out whole, so a test can change current up to the moment the options
    // ask for it.
    bool GetDisplaySettings(GraphicsConfig& out) const override {
        out = current;
        return true;
    }
    void SetPendingDisplaySettings(const GraphicsConfig& settings) override {
        pending = settings;
        ++pendingWrites;
    }
    zk_uint32 GetDisplayModes(GraphicsResolution* out, zk_uint32 capacity) const override {
        // The result is the number of modes written, not the number known: a capacity of 2 gives
        // 800 x 600 and 1280 x 720 and returns 2.
        zk_uint32 count = 0;
        for (const GraphicsResolution& mode : modes)
            if (count < capacity) out[count++] = mode;
        return count;
    }

    std::vector<zk_int32> colours;
    GraphicsConfig current;
    GraphicsConfig pending;
    // Counted apart from the stored value, so that a second write of the same settings would still
    // show.
    int pendingWrites = 0;
    // The order matters: the menu form names a resolution by its index here, so 1280 x 720 is 1
    // and 1920 x 1080 is 2.
    std::vector<GraphicsResolution> modes{{800, 600}, {1280, 720}, {1920, 1080}};
};

class OptionSettingsTest : public ::testing::Test {
protected:
    // The members are built before this body runs and destroyed after the destructor's body, so
    // the registered pointer refers to a living application for as long as it is set.
    OptionSettingsTest() { SetGameApplication(&application); }
    ~OptionSettingsTest() override { SetGameApplication(nullptr); }
    RecordingApplication application;
};

TEST_F(OptionSettingsTest, DefaultsAndResetsKeepTheButtonAssignmentAsItWas) {
    GameOptionsRecord options;
    // Byte 4 is the vibration and byte 15 the button assignment; the checks below reach both
    // through their own getters.
    const zk_uint8 game[16] = {0, 0, 0, 50, 50, 1, 1, 1, 1, 1, 1, 1, 50, 50, 50, 1};
    EXPECT_EQ(0, std::memcmp(options.GetGameBlock(), game, 16));
    EXPECT_EQ(options.GetScreenBlock()[1], 1);
    EXPECT_EQ(options.GetBrightness(), 50);
    EXPECT_EQ(options.GetMouseSensitivity(), 50);
    // The two camera words are the first eight game bytes.
    EXPECT_EQ(options.GetCameraWord(0), 0x32000000u);
    // The words are little-endian: bytes 4 to 7 are 50, 1, 1, 1, and 50 is 0x32, which lands in
    // the lowest place.
    EXPECT_EQ(options.GetCameraWord(1), 0x01010132u);
    // The low byte of word 1 is game byte 4, so writing the word also changes the vibration, to
    // 0x44.
    options.SetCameraWord(1, 0x11223344u);
    EXPECT_EQ(options.GetVibration(), 0x44);

    zk_uint8 changed[16];
    std::memset(changed, 9, sizeof changed);
    options.SetGameBlock(changed);
    options.ResetGameBlock();
    EXPECT_EQ(options.GetButtonAssign(), 1);  // 9 kept as true
    // The default assignment is 1, so the round before could pass with a plain reset. Only a
    // stored 0 that stays 0 shows that the reset leaves this byte alone, while the vibration goes
    // from 9 back to 50.
    changed[15] = 0;
    options.SetGameBlock(changed);
    options.ResetGameBlock();
    EXPECT_EQ(options.GetButtonAssign(), 0);
    EXPECT_EQ(options.GetVibration(), 50);
}

TEST_F(OptionSettingsTest, TheBrightnessGoesToTheApplicationAtOnceWithItsFactor) {
    // The four points lie on one falling line, 1.2 less 0.004 for each step: 80 gives 1.2 - 0.32 =
    // 0.88, and 50 is the neutral 1.0.
    EXPECT_FLOAT_EQ(GameOptionsRecord::BrightnessFactor(50), 1.0f);
    EXPECT_FLOAT_EQ(GameOptionsRecord::BrightnessFactor(25), 1.1f);
    EXPECT_FLOAT_EQ(GameOptionsRecord::BrightnessFactor(80), 0.88f);
    EXPECT_FLOAT_EQ(GameOptionsRecord::BrightnessFactor(0), 1.2f);
    GameOptionsRecord options;
    // Byte 3 is the brightness. Storing the block hands over 25 and the reset hands over 50, while
    // byte 0 keeps its 3 through the reset.
    const zk_uint8 screen[4] = {3, 4, 5, 25};
    options.SetScreenBlock(screen);
    options.ResetScreenBlock();
    EXPECT_EQ(application.colours, (std::vector<zk_int32>{25, 50}));
    EXPECT_EQ(options.GetScreenBlock()[0], 3);
    EXPECT_EQ(GameOptionsRecord::ClampPercent(-1), 0);
    EXPECT_EQ(GameOptionsRecord::ClampPercent(101), 100);
    // 0xB1 is 1011 0001 in binary, which has four bits set.
    EXPECT_EQ(GameOptionsRecord::BitCount(0xB1), 4);
}

TEST_F(OptionSettingsTest, TheVolumesGoToTheSoundCategoriesAsHundredths) {
    GameOptionsRecord options;
    // The three bytes become 20, 60 and 100, different values, so that a volume sent to the wrong
    // category is noticed.
    for (zk_uint32 i = 0; i < 3; ++i) options.SetGameByte(GameOptionsRecord::kFirstVolumeByte + i, static_cast<zk_uint8>(20 + 40 * i));
    options.ApplyGameSettings();  // without a sound manager nothing is sent
    SoundManagerTestSupport::RunningSoundManager sound;
    ASSERT_TRUE(sound.manager.IsRunning());
    options.ApplyGameSettings();
    // Byte 60 is divided by 100 to 0.6 and then put through the volume curve. The expected value
    // takes the same path, so the tolerance covers only rounding.
    for (zk_int32 category = 0; category < 3; ++category)
        EXPECT_NEAR(sound.manager.GetCategoryVolume(category),
                    Sound::SoundManager::ApplyVolumeCurve(static_cast<zk_float32>(20 + 40 * category) / 100.0f), 1e-6f)
            << category;
}

TEST_F(OptionSettingsTest, TheSectionCarriesTheUserIdAndTheKeyMapAndLoadingKeepsByte15) {
    GameOptionsRecord options;
    // Byte 0 holds its own value, and the other 19 are filled with a letter so that it shows which
    // of them the user id replaces.
    zk_uint8 keyboard[20] = {70};
    std::memset(keyboard + 1, 'x', 19);
    options.SetKeyboardBlock(keyboard);
    std::vector<KeyConfigEntry> keys;
    // Seventy entries are more than the 64 the section has room for: 44 + 64 * 12 is exactly 812
    // bytes. The surplus is dropped and the stored count is 64.
    for (zk_int32 i = 0; i < 70; ++i) keys.push_back({i, 100 + i, i % 3});
    zk_uint8 out[GameOptionsRecord::kSectionSize];
    // Of the 19 characters the first 16 go to bytes 21 to 36, followed by a zero at 37, so the XYZ
    // is cut off.
    options.WriteSectionRecord(out, "0123456789abcdefXYZ", keys.data(), static_cast<zk_int32>(keys.size()));
    EXPECT_EQ(out[19], 50);
    EXPECT_EQ(out[20], 70);
    EXPECT_EQ(0, std::memcmp(out + 21, "0123456789abcdef", 16));
    EXPECT_EQ(out[37], 0);
    EXPECT_EQ(out[38], 'x');  // bytes 38-39 as the block holds them
    EXPECT_EQ(ZKUT::LoadLittleEndian32(out + 40), 64u);
    // An entry takes 12 bytes, three words. This is the second word of the last entry, index 63,
    // which was given as 100 + 63.
    EXPECT_EQ(ZKUT::LoadLittleEndian32(out + 44 + 12 * 63 + 4), 163u);

    ZKTest::OptionRecordContents contents;
    // The game bytes run from 20 to 35, so byte 14 must come back as 34, whereas byte 15 keeps the
    // record's own default.
    for (zk_uint32 i = 0; i < 16; ++i) contents.game[i] = static_cast<zk_uint8>(20 + i);
    contents.screen[3] = 80;
    std::memcpy(contents.keyboard, keyboard, 20);
    for (zk_uint32 version : {101u, 102u}) {
        SCOPED_TRACE(version);
        const ZKTest::Bytes bytes = ZKTest::WriteOptionRecord(contents);
        GameOptionsRecord loaded;
        // The application is shared by both rounds, so it is emptied to show that a single load
        // hands over the brightness exactly once.
        application.colours.clear();
        ASSERT_TRUE(loaded.ReadSectionRecord(bytes.data(), static_cast<zk_uint32>(bytes.size()), version));
        EXPECT_EQ(loaded.GetButtonAssign(), 1);  // not the file's 35
        EXPECT_EQ(loaded.GetGameBlock()[14], 34);
        EXPECT_EQ(loaded.GetKeyboardBlock()[0], 70);
        // Block bytes 1 to 17 are the user id and its closing zero. Version 101 leaves them zero
        // whatever the record holds, while 102 takes them; bytes from 18 on are read in both.
        EXPECT_EQ(loaded.GetKeyboardBlock()[1], version == 101 ? 0 : 'x');
        EXPECT_EQ(loaded.GetKeyboardBlock()[17], version == 101 ? 0 : 'x');
        EXPECT_EQ(loaded.GetKeyboardBlock()[18], 'x');
        EXPECT_EQ(application.colours, std::vector<zk_int32>{80});
        EXPECT_FALSE(loaded.ReadSectionRecord(bytes.data(), static_cast<zk_uint32>(bytes.size()) - 1, version));
    }
    GameOptionsRecord other;
    // The size is right here, so the version alone causes the refusal.
    EXPECT_FALSE(other.ReadSectionRecord(out, sizeof out, 103));
}

// An input object offered as the application's. Its devices come from its own input manager, so
// the process-wide one (and the input layer object it keeps) is never made.
class OfferedInput : public InputServices {
public:
    OfferedInput() {
        input.GetPadMapping().SetManager(&manager);
        SetInputServices(this);
    }
    ~OfferedInput() override {
        // The mapping is torn down in the destructor's body, while the manager it was given still
        // exists.
        input.GetPadMapping().Teardown();
        SetInputServices(nullptr);
    }
    bool HasInput() const override { return true; }
    AppInput* GetAppInput() const override { return &input; }
    SoftKeyManager* GetSoftKeyManager() const override { return nullptr; }
    // Declared before input so that it is built first and destroyed last, because the mapping
    // inside input refers to it.
    ZKUID::ZKUserInputManagerImpl manager;
    // Mutable because GetAppInput is const yet hands out a pointer through which the input can be
    // changed.
    mutable AppInput input;
};

TEST_F(OptionSettingsTest, AKeyMapOfOneTo64EntriesReplacesTheInputsAndOthersLeaveIt) {
    OfferedInput offered;
    PadInputMapping& mapping = offered.input.GetPadMapping();
    ZKTest::OptionRecordContents contents;
    contents.keys = {{3, 60, 0}, {4, 61, 42}, {5, 62, 43}};
    const struct {
        zk_int32 count;
        zk_int32 expected;
    } cases[] = {{2, 2}, {0, 2}, {65, 2}, {-1, 2}, {3, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        contents.keyCount = c.count;
        const ZKTest::Bytes bytes = ZKTest::WriteOptionRecord(contents);
        GameOptionsRecord options;
        // A count outside 1 to 64 does not fail the read; only the key map is passed over.
        ASSERT_TRUE(options.ReadSectionRecord(bytes.data(), static_cast<zk_uint32>(bytes.size()), 102));
        ASSERT_EQ(mapping.GetCustomCount(), c.expected);
        EXPECT_EQ(mapping.GetCustomTable()[1], (KeyConfigEntry{4, 61, 42}));
    }
    // The write takes the input's map.
    GameOptionsRecord options;
    ZKIO::ZKMemoryOutputStream out(ZKKR::GetDefaultHeap(), GameOptionsRecord::kSectionSize, false, 0);
    ASSERT_TRUE(options.Write(out, nullptr));
    EXPECT_EQ(ZKUT::LoadLittleEndian32(out.GetData() + 40), 3u);
    // Entry 2 begins at 44 + 24 = 68, and its second word, at 72, holds the 62 from the last row
    // loaded.
    EXPECT_EQ(ZKUT::LoadLittleEndian32(out.GetData() + 44 + 12 * 2 + 4), 62u);
}

TEST_F(OptionSettingsTest, TheQualityChoicesFollowTheirMasksAndLabelSets) {
    zk_int32 labels[GameOptionsRecord::kChoiceRowCount];
    // 46 is 10 1110 in binary, four bits and so four labels; 14 has three.
    ASSERT_EQ(GameOptionsRecord::GetChoiceLabels(46, 0, labels), 4);
    EXPECT_EQ(std::vector<zk_int32>(labels, labels + 4), (std::vector<zk_int32>{20203, 20204, 20205, 20206}));
    ASSERT_EQ(GameOptionsRecord::GetChoiceLabels(14, 1, labels), 3);
    EXPECT_EQ(std::vector<zk_int32>(labels, labels + 3), (std::vector<zk_int32>{20210, 20205, 20212}));
    // All eight bits are set, yet only seven labels come back, so the count is not simply the
    // number of bits.
    ASSERT_EQ(GameOptionsRecord::GetChoiceLabels(0xFF, 2, labels), 7);
    EXPECT_EQ(labels[1], 20209);
    EXPECT_EQ(labels[6], 20215);
    // Levels offered: 46 -> 5, 1, 2, 3; 15 -> 0, 1, 2, 3; 14 -> 1, 2, 3.
    const struct {
        zk_uint8 mask;
        std::vector<zk_int32> levels;
    } masks[] = {{46, {5, 1, 2, 3}}, {15, {0, 1, 2, 3}}, {14, {1, 2, 3}}};
    // Bit n of the mask offers level n, and level 5 is listed ahead of the others. The two
    // functions must undo each other: with mask 46, choice 0 is level 5 and level 5 is choice 0.
    for (const auto& m : masks)
        for (zk_size_t i = 0; i < m.levels.size(); ++i) {
            EXPECT_EQ(GameOptionsRecord::LevelOfChoice(static_cast<zk_int32>(i), m.mask), m.levels[i]);
            EXPECT_EQ(GameOptionsRecord::ChoiceOfLevel(m.levels[i], m.mask), static_cast<zk_int32>(i));
        }
    // Level 4 has no bit in 46, level 0 none in 14, and 14 has no fourth choice; each of these
    // falls back to 0.
    EXPECT_EQ(GameOptionsRecord::ChoiceOfLevel(4, 46), 0);
    EXPECT_EQ(GameOptionsRecord::ChoiceOfLevel(0, 14), 0);
    EXPECT_EQ(GameOptionsRecord::LevelOfChoice(3, 14), 0);
    EXPECT_EQ(GameOptionsRecord::LevelOfChoice(1, 0xFF), 0);  // a row without a level
}

TEST_F(OptionSettingsTest, TheMenuFormMirrorsTheConfigurationAndGoesBackIntoThePendingOne) {
    GraphicsConfig& config = application.current;
    config.fullScreen = 1;
    config.fullScreenWidth = 1920;
    config.fullScreenHeight = 1080;
    // A size missing from the mode list gives index 0, the same as the first mode, 800 x 600.
    config.windowWidth = 1024;  // not offered
    config.windowHeight = 768;
    config.preset = GraphicsConfig::kCustom;
    config.textureQuality = GraphicsConfig::kHigh;
    config.shadowQuality = 0;
    config.effectsQuality = 3;
    config.ssao = 1;
    config.modelQuality = 2;
    GameOptionsRecord options;
    const zk_uint8* form = options.GetMenuForm();
    EXPECT_EQ(form[0], 1);
    EXPECT_EQ(form[1], 2);
    EXPECT_EQ(form[2], 0);
    EXPECT_EQ(form[3], 0);
    EXPECT_EQ(form[4], 1);
    EXPECT_EQ(form[5], 0);
    EXPECT_EQ(form[6], 2);
    EXPECT_EQ(form[11], 1);
    EXPECT_EQ(form[16], 1);

    zk_uint8 edited[GameOptionsRecord::kMenuFormSize];
    // The whole form is copied so that the choices left alone go back with their old meaning: the
    // full screen width stays 1920.
    std::memcpy(edited, form, sizeof edited);
    edited[2] = 1;  // 1280 x 720
    edited[4] = 0;  // texture level 2
    edited[3] = 1;  // preset level 1
    options.StoreMenuForm(edited);
    EXPECT_EQ(application.pendingWrites, 1);
    EXPECT_EQ(application.pending.windowWidth, 1280);
    // The lower preset stored in the same form does not overwrite the texture choice; both arrive
    // as they were picked.
    EXPECT_EQ(application.pending.textureQuality, GraphicsConfig::kMedium);
    EXPECT_EQ(application.pending.preset, GraphicsConfig::kLow);
    EXPECT_EQ(application.pending.fullScreenWidth, 1920);
    // The application still reports 1024 x 768 as current, which would give 0, so the 1 shows that
    // the edited form was kept.
    EXPECT_EQ(options.GetMenuForm()[2], 1);
}

}  // namespace OptionSettingsTest
