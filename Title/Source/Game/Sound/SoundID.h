// Sound identifiers: the text name of a cue as the sound banks define it, a category letter and a
// number. Sound::SoundID holds the name (at most 255 characters) and builds the generic form;
// AppSoundID adds the builders of the game's own families. The builders that consult the sound
// parameter tables find them through the sound manager's playback side (none: every row absent).
//
// Contract: plain values, built on the stack by the callers. Every builder is O(1) but for the row
// searches; main thread only (the dummy-hit report keeps process-wide state).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class ParamTable;

namespace Sound {

class SoundID {
public:
    static constexpr zk_size_t kNameSize = 256;

    SoundID() = default;
    // Kinds 0 to 6 give "%c%09d" with the letter of "smacpoz"; any other kind the empty name.
    SoundID(zk_int32 kind, zk_int32 number);
    virtual ~SoundID();
    SoundID(const SoundID&) = default;
    SoundID& operator=(const SoundID&) = default;

    // Copies at most 255 characters and terminates; null leaves the name unchanged.
    void SetName(const char* text);
    const char* GetName() const { return m_name; }

protected:
    // Overwrites the whole name with the formatted text (cut at 255 characters).
    void Format(const char* format, ...);

    char m_name[kNameSize] = {};
};

}  // namespace Sound

// The game's identifiers. "valid" tells the caller whether to play the sound at all; the dummy
// name "z000000000" stands for no cue of its own.
class AppSoundID : public Sound::SoundID {
public:
    // The slots of the sound parameter tables the builders consult.
    enum ParamSlot : zk_uint32 {
        kObjectBreakParam = 0,
        kFootParam = 1,
        kResidentParam = 2,
        kSpecialEquipmentParam = 3,
    };
    // A "DamageEffectSeParam" row: one byte per material index 1 to 34.
    static constexpr zk_size_t kHitRowSize = 34;
    static constexpr const char* kDummyName = "z000000000";
    // What a dummy hit sound reports to the debug log, once per hit entry.
    static constexpr const char* kDummyHitText = "ヒットにダミー音が使用されました。";

    AppSoundID() = default;
    ~AppSoundID() override;
    AppSoundID(const AppSoundID&) = default;
    AppSoundID& operator=(const AppSoundID&) = default;

    // Kind 0 "a", 1 "m", 2 "y" with nine digits; another kind leaves the name.
    void SetKindId(zk_int32 kind, zk_int32 number);
    void SetMusicId(zk_int32 number);
    void SetFId(zk_int32 number);
    void SetSId(zk_int32 number, zk_int32 offset);
    // "v%02d%02d%08d".
    void SetVoiceId(zk_int32 a, zk_int32 b, zk_int32 c);
    // Material 1, or a prefix index outside 0 to 2: not valid, the name left unchanged.
    void SetFootId(zk_uint8& valid, zk_int32 footId, zk_int32 material, zk_int32 step, zk_int32 prefixIndex);
    void SetMotionId(zk_uint8& valid, zk_uint8& extra, zk_int32 base, zk_int32 number, zk_int32 prefixIndex,
                     bool noBase, zk_int32 type);
    void SetEquipmentId(zk_uint8& valid, zk_int32 base, zk_int32 number, zk_int32 offset, bool plus1000,
                        zk_int32 prefixIndex, bool baseOff, bool check, zk_int32 specialRowId, bool force);
    // The number the name was built from; 0, the name unchanged, for a type it does not know.
    zk_int32 SetObjectId(zk_int32 type, zk_int32 objectId, zk_int32 extra);
    void SetResidentId(zk_uint8& valid, zk_int32 characterId, zk_int32 residentNumber);
    void SetBrokenEquipmentId(zk_int32 type);
    void SetCharacterCommonId(bool flag);
    // table: the "DamageEffectSeParam" table (a view without data: none). A material index outside
    // 1 to 34 cannot name a byte of the row: not valid.
    void SetHitId(zk_uint8& valid, const ParamTable& table, zk_int32 kind, zk_int32 row, zk_int32 firstIndex,
                  zk_int32 secondIndex, bool override4, bool override5);

private:
    void SetDummy() { SetName(kDummyName); }
    // The dummy case of SetHitId: the dummy name, reported once for the entry.
    void SetDummyHit(zk_int64 rowId, zk_int32 firstIndex, zk_int32 secondIndex);
};
