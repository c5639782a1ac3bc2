// The option settings record: the game, screen and keyboard settings the menus edit and the save
// file carries (with the input's key map), and a one-byte-per-line menu form of the graphics
// configuration. The game data manager owns it; the option save section writes and reads its
// 812-byte section record. Applying a setting tells the input, the vibration, the sound and the
// draw system at once, through the game manager and the application where they exist.
//
// Main thread only. Every operation is O(1) but the key map's copy (at most 64 entries).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKIO {
class ZKInputStream;
class ZKOutputStream;
}  // namespace ZKIO
struct GraphicsConfig;
struct GraphicsModeList;
struct KeyConfigEntry;

class GameOptionsRecord {
public:
    static constexpr zk_uint32 kGameBlockSize = 16;
    static constexpr zk_uint32 kScreenBlockSize = 4;
    static constexpr zk_uint32 kKeyboardBlockSize = 20;
    static constexpr zk_uint32 kMenuFormSize = 20;
    static constexpr zk_int32 kKeyMapCapacity = 64;
    static constexpr zk_uint32 kKeyEntrySize = 12;
    static constexpr zk_uint32 kSectionVersion = 102;
    static constexpr zk_uint32 kSectionSize = 812;

    // Game block bytes. Bytes 0-7 are also the two 32-bit camera option words the cameras read;
    // byte 0 (word 0's lowest) is the vertical camera inversion.
    static constexpr zk_uint32 kReverseVerticalByte = 0;
    static constexpr zk_uint32 kVibrationByte = 4;
    static constexpr zk_uint32 kKeySwitchByte = 10;
    static constexpr zk_uint32 kFirstVolumeByte = 12;
    static constexpr zk_uint32 kButtonAssignByte = 15;
    // Screen block byte 3 (record byte 19); keyboard block bytes 0 and 1-17 (record bytes 20, 21-37).
    static constexpr zk_uint32 kBrightnessByte = 3;
    static constexpr zk_uint32 kKeyboardValueByte = 0;
    static constexpr zk_uint32 kUserIdByte = 1;
    static constexpr zk_uint32 kUserIdLength = 17;

    // The quality choices' label sets and a choice list's longest length.
    static constexpr zk_int32 kLabelSetCount = 3;
    static constexpr zk_int32 kChoiceRowCount = 7;

    // The defaults; the menu form from the current graphics configuration.
    GameOptionsRecord();
    GameOptionsRecord(const GameOptionsRecord&) = delete;
    GameOptionsRecord& operator=(const GameOptionsRecord&) = delete;

    const zk_uint8* GetGameBlock() const { return m_game; }
    const zk_uint8* GetScreenBlock() const { return m_screen; }
    const zk_uint8* GetKeyboardBlock() const { return m_keyboard; }
    const zk_uint8* GetMenuForm() const { return m_menuForm; }

    // The menu's default command: the creation defaults, byte 15 kept (as 0 or 1).
    void ResetGameBlock();
    // Takes the 16 bytes and sets the key configuration's button swap from byte 15.
    void SetGameBlock(const zk_uint8 (&block)[kGameBlockSize]);
    void SetGameByte(zk_uint32 index, zk_uint8 value);
    // The game block to the input (byte 15 the button assignment of four actions, byte 10 a fifth
    // action's key), the vibration (byte 4 / 100, off at 0) and the sound categories 0-2 (bytes
    // 12-14 / 100; nothing without a sound manager).
    void ApplyGameSettings() const;
    // Brightness 50, applied at once.
    void ResetScreenBlock();
    // Takes the 4 bytes and applies the brightness at once.
    void SetScreenBlock(const zk_uint8 (&block)[kScreenBlockSize]);
    // The draw system's colour scale from the brightness (see BrightnessFactor).
    void ApplyBrightness() const;
    // All zero but byte 0 (50).
    void ResetKeyboardBlock();
    void SetKeyboardBlock(const zk_uint8 (&block)[kKeyboardBlockSize]);

    // What the other subsystems read.
    zk_uint8 GetVibration() const { return m_game[kVibrationByte]; }
    zk_uint8 GetButtonAssign() const { return m_game[kButtonAssignByte]; }
    zk_uint8 GetKeySwitch() const { return m_game[kKeySwitchByte]; }
    // Word i (0 or 1) of bytes 4i..4i+3, little-endian.
    zk_uint32 GetCameraWord(zk_int32 index) const;
    void SetCameraWord(zk_int32 index, zk_uint32 word);
    zk_uint8 GetMouseSensitivity() const { return m_keyboard[kKeyboardValueByte]; }
    zk_uint8 GetBrightness() const { return m_screen[kBrightnessByte]; }

    // The setting that marks the local player's character while it has no camera request: held in
    // memory only (no byte of the saved blocks carries it); off.
    zk_uint8 localPlayerMarker = 0;

    // ---- The section record
    // Game and screen blocks, the keyboard block with the user id text in bytes 1-17 (at most 17
    // characters, byte 17 zero; null: empty), then the key map (count capped at 64, entries beyond
    // it zero).
    void WriteSectionRecord(zk_uint8 (&out)[kSectionSize], const char* userId, const KeyConfigEntry* keys,
                            zk_int32 keyCount) const;
    // Versions 101 and 102: the blocks (byte 15 keeps its value; version 101 clears the user id);
    // a key map of 1 to 64 entries is handed to the input (else the input keeps its own); then the
    // game settings and the brightness are applied. False for another version or a short block.
    bool ReadSectionRecord(const zk_uint8* bytes, zk_uint32 size, zk_uint32 version);
    // Through a stream; the key map is the input's (none without one).
    bool Write(ZKIO::ZKOutputStream& out, const char* userId) const;
    bool Read(ZKIO::ZKInputStream& in, zk_uint32 version);

    // ---- The graphics menu form
    // One byte per menu line from a configuration and the two mode lists (a resolution not in its
    // list gives 0).
    static void FormFromConfig(const GraphicsConfig& config, const GraphicsModeList* fullScreenModes,
                               const GraphicsModeList* windowModes, zk_uint8 (&form)[kMenuFormSize]);
    // The form's lines written into the configuration (an index outside a list keeps the
    // configuration's resolution).
    static void ApplyFormToConfig(const zk_uint8 (&form)[kMenuFormSize], const GraphicsModeList* fullScreenModes,
                                  const GraphicsModeList* windowModes, GraphicsConfig& config);
    // From the application's current configuration (the defaults without an application).
    void TakeMenuFormFromCurrent();
    // From the current configuration after its own validation.
    void TakeMenuFormNormalised();
    // The form through a configuration (form into the current one, validated, back to the form).
    void NormaliseMenuForm(zk_uint8 (&form)[kMenuFormSize]) const;
    // Keeps the form and writes it into the application's pending configuration.
    void StoreMenuForm(const zk_uint8 (&form)[kMenuFormSize]);

    // ---- Helpers
    // (100 - b) x 0.004 + 0.8.
    static zk_float32 BrightnessFactor(zk_int32 brightness);
    static zk_int32 ClampPercent(zk_int32 value);
    static zk_int32 BitCount(zk_uint8 value);
    // The label messages (category 22) of the mask's choices in table order; answers the count
    // (at most kChoiceRowCount). A label set outside 0-2 is set 0.
    static zk_int32 GetChoiceLabels(zk_uint8 mask, zk_int32 labelSet, zk_int32 (&labels)[kChoiceRowCount]);
    // The configuration level of a choice (0 when there is no such row or it has no level).
    static zk_int32 LevelOfChoice(zk_int32 index, zk_uint8 mask);
    // The choice index of a level (0 when the mask offers none).
    static zk_int32 ChoiceOfLevel(zk_int32 level, zk_uint8 mask);

private:
    zk_uint8 m_game[kGameBlockSize];
    zk_uint8 m_screen[kScreenBlockSize];
    zk_uint8 m_keyboard[kKeyboardBlockSize];
    zk_uint8 m_menuForm[kMenuFormSize];
};
