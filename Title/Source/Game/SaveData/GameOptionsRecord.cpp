/*
 * Holds the option settings as raw byte blocks, pushes them to the input, vibration, sound and
 * display objects, and converts them to and from a fixed little-endian record. Saving runs from
 * Write, which fetches the input's key table, into WriteSectionRecord; loading runs from Read into
 * ReadSectionRecord, which ends by applying what it took. The graphics menu form is a separate
 * path: its bytes become a GraphicsConfig and back through the choice tables, and it is not part
 * of the saved record. Changing the game block does not reach vibration or sound until
 * ApplyGameSettings runs, while the screen block setters apply brightness themselves.
 */
#include "Title/Source/Game/SaveData/GameOptionsRecord.h"

#include <cstring>

#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "ClassLibrary/IO/ZKInputStream.h"
#include "ClassLibrary/IO/ZKOutputStream.h"
#include "Title/Source/Game/Input/AppInput.h"
#include "Title/Source/Game/Input/InputServices.h"
#include "Title/Source/Game/Input/KeyConfigEntry.h"
#include "Title/Source/Game/Input/PadInputMapping.h"
#include "Title/Source/Game/Sound/SoundManager.h"
#include "Title/Source/Game/World/Manager/GameApplication.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Game/World/Manager/PadKeyAssignTable.h"
#include "Title/Source/Game/World/Manager/RumbleManager.h"
#include "Title/Source/Graphics/Draw/GraphicsConfig.h"

namespace GameOptionsRecordDetail {
// Indexed by game block byte: bytes 3 and 4 and the volumes at 12-14 start at 50, and the button
// assignment at byte 15 starts at 1.
constexpr zk_uint8 kGameDefaults[GameOptionsRecord::kGameBlockSize] = {0, 0, 0, 50, 50, 1, 1, 1,
                                                                      1, 1, 1, 1, 50, 50, 50, 1};
// Each offset is built from the one before: screen 16, keyboard 20, key count 40, entries 44. 44 +
// 64 x 12 gives 812, so resizing a block moves everything behind it and trips the assertion below.
constexpr zk_uint32 kScreenAt = GameOptionsRecord::kGameBlockSize;
constexpr zk_uint32 kKeyboardAt = kScreenAt + GameOptionsRecord::kScreenBlockSize;
constexpr zk_uint32 kKeyCountAt = kKeyboardAt + GameOptionsRecord::kKeyboardBlockSize;
constexpr zk_uint32 kKeyEntriesAt = kKeyCountAt + 4;
static_assert(kKeyEntriesAt + GameOptionsRecord::kKeyMapCapacity * GameOptionsRecord::kKeyEntrySize ==
                  GameOptionsRecord::kSectionSize,
              "the option section is the three blocks and the key map");

// The quality choices in table order: (mask bit, label message).
struct ChoiceRow {
    zk_uint8 bit;
    zk_int32 label;
};
// Row order is what the menu index counts, so reordering rows changes the meaning of form bytes.
// Mask 46 (32 + 2 + 4 + 8) picks rows 2, 4, 5 and 6, so choices 0 to 3 are labels 20203, 20204,
// 20205 and 20206.
constexpr ChoiceRow kChoiceRows[GameOptionsRecord::kChoiceRowCount] = {
    {1, 20207}, {128, 20209}, {32, 20203}, {64, 20208}, {2, 20204}, {4, 20205}, {8, 20206}};
// The second and third label sets replace the labels of the last three rows.
constexpr zk_int32 kReplacedLabels[2][3] = {{20210, 20205, 20212}, {20213, 20214, 20215}};
// Configuration levels tied to the first set's labels.
struct LevelRow {
    zk_int32 level;
    zk_int32 label;
};
// Labels 20208 and 20209 have no row here, so LevelOfLabel answers -1 for them. Level 4 is not
// tied to a label either.
constexpr LevelRow kLevelRows[] = {{0, 20207}, {1, 20204}, {2, 20205}, {3, 20206}, {5, 20203}};

// Masks of the menu lines with choices.
constexpr zk_uint8 kPresetMask = 46;
// Bits 1, 2, 4 and 8 select levels 0 to 3 in that order, so here the choice index equals the
// level.
constexpr zk_uint8 kFourLevelMask = 15;
// Without bit 1 the first choice is level 1, so the index is the level minus one: level 3 is
// choice 2.
constexpr zk_uint8 kThreeLevelMask = 14;
constexpr zk_uint32 kMaxModes = 256;

zk_int32 LevelOfLabel(zk_int32 label) {
    for (const LevelRow& row : kLevelRows)
        if (row.label == label) return row.level;
    return -1;
}

// The search stops at 256 entries because the index has to fit the form's single byte. A result of
// 0 means either the first mode or no match, and callers cannot tell the two apart.
zk_uint8 IndexOfMode(const GraphicsModeList* modes, zk_int32 width, zk_int32 height) {
    if (modes == nullptr) return 0;
    for (zk_uint32 i = 0; i < modes->count && i < 256; ++i)
        if (modes->modes[i].width == width && modes->modes[i].height == height) return static_cast<zk_uint8>(i);
    return 0;
}

GameWorld* Game() { return GetGameWorld(); }

// The application's modes, for both lists (the adapter offers one list).
struct ModeList {
    // The list below points into this array, so a pointer from Get is good only while this object
    // lives, and a copied ModeList would still point at the source's array.
    GraphicsResolution modes[kMaxModes];
    GraphicsModeList list{modes, 0};
    // Answers null without an application. The form functions accept that: the resolution index
    // becomes 0 one way, and the configuration's resolution is kept the other way.
    const GraphicsModeList* Get() {
        GameApplication* application = GetGameApplication();
        if (application == nullptr) return nullptr;
        list.count = application->GetDisplayModes(modes, kMaxModes);
        return &list;
    }
};

// GetDisplaySettings fills a local value, so callers may validate or overwrite the result without
// touching the application's own settings.
GraphicsConfig CurrentConfig() {
    GraphicsConfig config;
    if (GameApplication* application = GetGameApplication()) application->GetDisplaySettings(config);
    return config;
}
}  // namespace GameOptionsRecordDetail

// The blocks are zeroed first and then given their non-zero defaults. The menu form comes last and
// asks the application for its modes and settings, so a record built before the application exists
// gets a form made from a default GraphicsConfig.
GameOptionsRecord::GameOptionsRecord() : m_game{}, m_screen{}, m_keyboard{}, m_menuForm{} {
    std::memcpy(m_game, GameOptionsRecordDetail::kGameDefaults, kGameBlockSize);
    m_screen[1] = 1;
    m_screen[kBrightnessByte] = 50;
    m_keyboard[kKeyboardValueByte] = 50;
    TakeMenuFormFromCurrent();
}

// The button assignment is read before the copy, which would otherwise set it to 1. A kept value
// such as 7 comes back as 1. Nothing is sent to the other systems here.
void GameOptionsRecord::ResetGameBlock() {
    const zk_uint8 kept = m_game[kButtonAssignByte] != 0 ? 1 : 0;
    std::memcpy(m_game, GameOptionsRecordDetail::kGameDefaults, kGameBlockSize);
    m_game[kButtonAssignByte] = kept;
}

// Only the button swap takes effect at once; the vibration, key switch and volume bytes wait for
// ApplyGameSettings.
void GameOptionsRecord::SetGameBlock(const zk_uint8 (&block)[kGameBlockSize]) {
    std::memcpy(m_game, block, kGameBlockSize);
    if (InputServices* services = GetInputServices())
        if (AppInput* input = services->GetAppInput()) input->GetPadMapping().SetButtonSwap(block[kButtonAssignByte] != 0);
}

// An index of 16 or more is ignored. The byte is stored as given, without a range check on the
// value and without being applied.
void GameOptionsRecord::SetGameByte(zk_uint32 index, zk_uint8 value) {
    if (index < kGameBlockSize) m_game[index] = value;
}

// Each receiver is looked up separately, so a missing one does not stop the rest. Percent bytes
// become fractions: a vibration byte of 50 sets strength 0.5, and category 2 takes its volume from
// byte 14.
void GameOptionsRecord::ApplyGameSettings() const {
    if (GameWorld* game = GameOptionsRecordDetail::Game()) {
        if (PadKeyAssignTable* keys = game->GetPadKeyAssignTable())
            keys->ApplyOptions(m_game[kButtonAssignByte], m_game[kKeySwitchByte]);
        if (RumbleManager* rumble = game->GetRumbleManager())
            rumble->SetStrength(static_cast<zk_float32>(m_game[kVibrationByte]) / 100.0f);
    }
    if (Sound::SoundManager* sound = Sound::GetSoundManager())
        for (zk_int32 category = 0; category < Sound::SoundManager::kCategoryCount; ++category)
            sound->SetCategoryVolume(category, static_cast<zk_float32>(m_game[kFirstVolumeByte + category]) / 100.0f);
}

// Only the brightness byte is reset; the other three screen bytes keep their values.
void GameOptionsRecord::ResetScreenBlock() {
    m_screen[kBrightnessByte] = 50;
    ApplyBrightness();
}

void GameOptionsRecord::SetScreenBlock(const zk_uint8 (&block)[kScreenBlockSize]) {
    std::memcpy(m_screen, block, kScreenBlockSize);
    ApplyBrightness();
}

void GameOptionsRecord::ApplyBrightness() const {
    // The application's colour scale uses the same factor: (f, f, f, 1), (1, 1) and zero offsets.
    if (GameApplication* application = GetGameApplication()) application->SetScreenColour(m_screen[kBrightnessByte]);
}

void GameOptionsRecord::ResetKeyboardBlock() {
    std::memset(m_keyboard, 0, kKeyboardBlockSize);
    m_keyboard[kKeyboardValueByte] = 50;
}

void GameOptionsRecord::SetKeyboardBlock(const zk_uint8 (&block)[kKeyboardBlockSize]) {
    std::memcpy(m_keyboard, block, kKeyboardBlockSize);
}

// Word 1 covers bytes 4-7, so its lowest byte is also the vibration byte. With the defaults 50, 1,
// 1, 1 it reads as 0x01010132. Any index other than 0 or 1 gives 0.
zk_uint32 GameOptionsRecord::GetCameraWord(zk_int32 index) const {
    return index == 0 || index == 1 ? ZKUT::LoadLittleEndian32(m_game + 4 * index) : 0u;
}

// Writing word 1 therefore replaces the vibration byte too, and nothing is applied. Another index
// is ignored.
void GameOptionsRecord::SetCameraWord(zk_int32 index, zk_uint32 word) {
    if (index == 0 || index == 1) ZKUT::StoreLittleEndian32(m_game + 4 * index, word);
}

void GameOptionsRecord::WriteSectionRecord(zk_uint8 (&out)[kSectionSize], const char* userId,
                                           const KeyConfigEntry* keys, zk_int32 keyCount) const {
    using namespace GameOptionsRecordDetail;
    // Clearing first makes the unused key entries zero, so equal settings always give equal bytes.
    std::memset(out, 0, kSectionSize);
    std::memcpy(out, m_game, kGameBlockSize);
    std::memcpy(out + kScreenAt, m_screen, kScreenBlockSize);
    // The user id goes into a local copy, so the caller's text replaces whatever id m_keyboard
    // holds without changing this object.
    zk_uint8 keyboard[kKeyboardBlockSize];
    std::memcpy(keyboard, m_keyboard, kKeyboardBlockSize);
    std::memset(keyboard + kUserIdByte, 0, kUserIdLength);
    // At most 16 characters are copied, to bytes 1-16, and byte 17 keeps the zero from the clear
    // as terminator. A longer id is cut.
    for (zk_uint32 i = 0; userId != nullptr && i + 1 < kUserIdLength && userId[i] != 0; ++i)
        keyboard[kUserIdByte + i] = static_cast<zk_uint8>(userId[i]);
    std::memcpy(out + kKeyboardAt, keyboard, kKeyboardBlockSize);
    // A null table or a negative count is written as 0, and a count of 70 as 64, so the stored
    // count always matches the entries that follow it.
    const zk_int32 count = keys == nullptr || keyCount < 0 ? 0 : (keyCount > kKeyMapCapacity ? kKeyMapCapacity : keyCount);
    ZKUT::StoreLittleEndian32(out + kKeyCountAt, static_cast<zk_uint32>(count));
    for (zk_int32 i = 0; i < count; ++i) {
        zk_uint8* entry = out + kKeyEntriesAt + kKeyEntrySize * static_cast<zk_uint32>(i);
        ZKUT::StoreLittleEndian32(entry, static_cast<zk_uint32>(keys[i].action));
        ZKUT::StoreLittleEndian32(entry + 4, static_cast<zk_uint32>(keys[i].key));
        ZKUT::StoreLittleEndian32(entry + 8, static_cast<zk_uint32>(keys[i].modifier));
    }
}

// Version and size are checked before any member changes, so a false result leaves the record as
// it was.
bool GameOptionsRecord::ReadSectionRecord(const zk_uint8* bytes, zk_uint32 size, zk_uint32 version) {
    using namespace GameOptionsRecordDetail;
    if (version != 101 && version != 102) return false;
    if (bytes == nullptr || size < kSectionSize) return false;
    // The current button assignment outlives the load: the block copy overwrites byte 15, and it
    // is put back straight after.
    const zk_uint8 buttonAssign = m_game[kButtonAssignByte];
    std::memcpy(m_game, bytes, kGameBlockSize);
    m_game[kButtonAssignByte] = buttonAssign;
    std::memcpy(m_screen, bytes + kScreenAt, kScreenBlockSize);
    std::memcpy(m_keyboard, bytes + kKeyboardAt, kKeyboardBlockSize);
    if (version == 101) std::memset(m_keyboard + kUserIdByte, 0, kUserIdLength);
    // The count is taken as signed, so a stored 0xFFFFFFFF becomes -1 and fails the range test. A
    // count outside 1-64 skips only the key map; the rest is still loaded and the result is still
    // true.
    const zk_int32 count = static_cast<zk_int32>(ZKUT::LoadLittleEndian32(bytes + kKeyCountAt));
    if (count >= 1 && count <= kKeyMapCapacity) {
        KeyConfigEntry keys[kKeyMapCapacity] = {};
        for (zk_int32 i = 0; i < count; ++i) {
            const zk_uint8* entry = bytes + kKeyEntriesAt + kKeyEntrySize * static_cast<zk_uint32>(i);
            keys[i] = KeyConfigEntry{static_cast<zk_int32>(ZKUT::LoadLittleEndian32(entry)),
                                     static_cast<zk_int32>(ZKUT::LoadLittleEndian32(entry + 4)),
                                     static_cast<zk_int32>(ZKUT::LoadLittleEndian32(entry + 8))};
        }
        if (InputServices* services = GetInputServices())
            if (AppInput* input = services->GetAppInput()) input->GetPadMapping().Rebuild(keys, count);
    }
    // Applied only once all the blocks are in place, because both calls read the members just
    // loaded.
    ApplyGameSettings();
    ApplyBrightness();
    return true;
}

// Without input services the record is written with a key count of 0, which ReadSectionRecord
// takes as no key map. Fails unless all 812 bytes are accepted.
bool GameOptionsRecord::Write(ZKIO::ZKOutputStream& out, const char* userId) const {
    const KeyConfigEntry* keys = nullptr;
    zk_int32 count = 0;
    if (InputServices* services = GetInputServices()) {
        if (AppInput* input = services->GetAppInput()) {
            keys = input->GetPadMapping().GetCustomTable();
            count = input->GetPadMapping().GetCustomCount();
        }
    }
    zk_uint8 record[kSectionSize];
    WriteSectionRecord(record, userId, keys, count);
    return out.Write(record, kSectionSize) == kSectionSize;
}

bool GameOptionsRecord::Read(ZKIO::ZKInputStream& in, zk_uint32 version) {
    // Checked before reading, so an unknown version consumes nothing from the stream.
    if (version != 101 && version != 102) return false;
    zk_uint8 record[kSectionSize];
    if (in.Read(record, kSectionSize) != static_cast<zk_int32>(kSectionSize)) return false;
    return ReadSectionRecord(record, kSectionSize, version);
}

// ---- The graphics menu form

void GameOptionsRecord::FormFromConfig(const GraphicsConfig& config, const GraphicsModeList* fullScreenModes,
                                       const GraphicsModeList* windowModes, zk_uint8 (&form)[kMenuFormSize]) {
    using namespace GameOptionsRecordDetail;
    auto on = [](zk_int32 value) { return static_cast<zk_uint8>(value != 0 ? 1 : 0); };
    auto choice = [](zk_int32 level, zk_uint8 mask) { return static_cast<zk_uint8>(ChoiceOfLevel(level, mask)); };
    // The loop of assignments below fills bytes 0-16; this clear gives bytes 17-19 a fixed value
    // of 0.
    std::memset(form, 0, kMenuFormSize);
    form[0] = on(config.fullScreen);
    form[1] = IndexOfMode(fullScreenModes, config.fullScreenWidth, config.fullScreenHeight);
    form[2] = IndexOfMode(windowModes, config.windowWidth, config.windowHeight);
    form[3] = choice(config.preset, kPresetMask);
    // Two states only: any level other than kHigh becomes 0, which ApplyFormToConfig turns back
    // into kMedium.
    form[4] = config.textureQuality == GraphicsConfig::kHigh ? 1 : 0;
    form[5] = choice(config.shadowQuality, kFourLevelMask);
    form[6] = choice(config.effectsQuality, kThreeLevelMask);
    form[7] = on(config.antialiasing);
    form[8] = on(config.motionBlur);
    form[9] = on(config.cameraMotionBlur);
    form[10] = choice(config.anisotropicFiltering, kFourLevelMask);
    form[11] = on(config.ssao);
    form[12] = on(config.depthOfField);
    form[13] = choice(config.waterSurfaceQuality, kThreeLevelMask);
    form[14] = on(config.autoQuality);
    form[15] = choice(config.characterRendering, kThreeLevelMask);
    form[16] = choice(config.modelQuality, kThreeLevelMask);
}

// Must mirror FormFromConfig byte for byte. The caller passes a filled configuration, since a
// resolution whose index is outside its list, or whose list is null, is left as it stands.
void GameOptionsRecord::ApplyFormToConfig(const zk_uint8 (&form)[kMenuFormSize],
                                          const GraphicsModeList* fullScreenModes,
                                          const GraphicsModeList* windowModes, GraphicsConfig& config) {
    using namespace GameOptionsRecordDetail;
    auto on = [](zk_uint8 value) { return static_cast<zk_int32>(value != 0 ? 1 : 0); };
    config.fullScreen = on(form[0]);
    if (fullScreenModes != nullptr && form[1] < fullScreenModes->count) {
        config.fullScreenWidth = fullScreenModes->modes[form[1]].width;
        config.fullScreenHeight = fullScreenModes->modes[form[1]].height;
    }
    if (windowModes != nullptr && form[2] < windowModes->count) {
        config.windowWidth = windowModes->modes[form[2]].width;
        config.windowHeight = windowModes->modes[form[2]].height;
    }
    config.preset = LevelOfChoice(form[3], kPresetMask);
    config.textureQuality = form[4] != 0 ? GraphicsConfig::kHigh : GraphicsConfig::kMedium;
    config.shadowQuality = LevelOfChoice(form[5], kFourLevelMask);
    config.effectsQuality = LevelOfChoice(form[6], kThreeLevelMask);
    config.antialiasing = on(form[7]);
    config.motionBlur = on(form[8]);
    config.cameraMotionBlur = on(form[9]);
    config.anisotropicFiltering = LevelOfChoice(form[10], kFourLevelMask);
    config.ssao = on(form[11]);
    config.depthOfField = on(form[12]);
    config.waterSurfaceQuality = LevelOfChoice(form[13], kThreeLevelMask);
    config.autoQuality = on(form[14]);
    config.characterRendering = LevelOfChoice(form[15], kThreeLevelMask);
    config.modelQuality = LevelOfChoice(form[16], kThreeLevelMask);
}

void GameOptionsRecord::TakeMenuFormFromCurrent() {
    GameOptionsRecordDetail::ModeList modes;
    const GraphicsModeList* list = modes.Get();
    FormFromConfig(GameOptionsRecordDetail::CurrentConfig(), list, list, m_menuForm);
}

// Unlike TakeMenuFormFromCurrent, the form shows the settings as Validate leaves them, which may
// differ from those in use.
void GameOptionsRecord::TakeMenuFormNormalised() {
    GameOptionsRecordDetail::ModeList modes;
    const GraphicsModeList* list = modes.Get();
    GraphicsConfig config = GameOptionsRecordDetail::CurrentConfig();
    config.Validate(list, list);
    FormFromConfig(config, list, list, m_menuForm);
}

// The caller's form is rewritten in place, so it shows what its choices become after validation;
// neither m_menuForm nor the application's settings change.
void GameOptionsRecord::NormaliseMenuForm(zk_uint8 (&form)[kMenuFormSize]) const {
    GameOptionsRecordDetail::ModeList modes;
    const GraphicsModeList* list = modes.Get();
    GraphicsConfig config = GameOptionsRecordDetail::CurrentConfig();
    ApplyFormToConfig(form, list, list, config);
    config.Validate(list, list);
    FormFromConfig(config, list, list, form);
}

// The form is kept even without an application. With one, the form is laid over the current
// settings and handed over as pending, without a Validate call here.
void GameOptionsRecord::StoreMenuForm(const zk_uint8 (&form)[kMenuFormSize]) {
    std::memcpy(m_menuForm, form, kMenuFormSize);
    GameApplication* application = GetGameApplication();
    if (application == nullptr) return;
    GameOptionsRecordDetail::ModeList modes;
    const GraphicsModeList* list = modes.Get();
    GraphicsConfig config = GameOptionsRecordDetail::CurrentConfig();
    ApplyFormToConfig(form, list, list, config);
    application->SetPendingDisplaySettings(config);
}

// ---- Helpers

zk_float32 GameOptionsRecord::BrightnessFactor(zk_int32 brightness) {
    return static_cast<zk_float32>(100 - brightness) * 0.004f + 0.8f;
}

zk_int32 GameOptionsRecord::ClampPercent(zk_int32 value) { return value < 0 ? 0 : (value > 100 ? 100 : value); }

// For a choice mask this is the number of choices it offers: 46 has four bits set, so 4.
zk_int32 GameOptionsRecord::BitCount(zk_uint8 value) {
    zk_int32 count = 0;
    for (zk_int32 bit = 0; bit < 8; ++bit) count += (value >> bit) & 1;
    return count;
}

zk_int32 GameOptionsRecord::GetChoiceLabels(zk_uint8 mask, zk_int32 labelSet, zk_int32 (&labels)[kChoiceRowCount]) {
    using namespace GameOptionsRecordDetail;
    if (labelSet < 0 || labelSet >= kLabelSetCount) labelSet = 0;
    zk_int32 count = 0;
    for (zk_int32 row = 0; row < kChoiceRowCount; ++row) {
        if ((kChoiceRows[row].bit & mask) == 0) continue;
        // Negative for the first four rows, which keep their own label in every set. Mask 15 with
        // set 1 gives 20207, 20210, 20205, 20212 and a count of 4; entries past the count are left
        // unwritten.
        const zk_int32 replaced = row - (kChoiceRowCount - 3);
        labels[count++] = labelSet > 0 && replaced >= 0 ? kReplacedLabels[labelSet - 1][replaced] : kChoiceRows[row].label;
    }
    return count;
}

// Uses label set 0, because the level table is keyed by that set's labels. Index 0 with mask 46 is
// label 20203, so level 5.
zk_int32 GameOptionsRecord::LevelOfChoice(zk_int32 index, zk_uint8 mask) {
    zk_int32 labels[kChoiceRowCount];
    const zk_int32 count = GetChoiceLabels(mask, 0, labels);
    if (index < 0 || index >= count) return 0;
    const zk_int32 level = GameOptionsRecordDetail::LevelOfLabel(labels[index]);
    return level < 0 ? 0 : level;
}

// Inverse of LevelOfChoice for the levels a mask offers. A level it lacks falls to the first
// choice and does not survive the round trip: level 0 with mask 14 gives choice 0, which reads
// back as level 1.
zk_int32 GameOptionsRecord::ChoiceOfLevel(zk_int32 level, zk_uint8 mask) {
    zk_int32 labels[kChoiceRowCount];
    const zk_int32 count = GetChoiceLabels(mask, 0, labels);
    for (zk_int32 i = 0; i < count; ++i)
        if (GameOptionsRecordDetail::LevelOfLabel(labels[i]) == level) return i;
    return 0;
}
