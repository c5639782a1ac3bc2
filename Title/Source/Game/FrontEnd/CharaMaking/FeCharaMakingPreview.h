// The set of the eight preview characters character making shows: character 0 is the main
// preview, 2-7 the montage candidates; character 1 is never made. An operation names its
// characters by a target: -2 all of them, -1 all but the main one, 0-7 one; any other target is
// refused (false, nothing changed). A range target covers the characters the set makes (0 and
// 2-7), so that character 1, which never exists, does not make every range operation fail; the
// single target 1 is never ready.
//
// The set keeps each character's looks (101 values, the appearance record, the flag byte, the body
// mode, the equipment slots) and hands them to the character after every change through
// FeCharaMakingPreviewWorld, the game's side: creation and destruction through the character
// manager, readiness of the model, face generation, the map-id override, the player's appearance
// and the inventory's item rows. Before a setter changes anything, every character of its range
// must exist and be loaded; otherwise it answers false and changes nothing.
//
// Contract: main thread only; O(1) per character, the value copies O(97).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Character/Core/ChrHandle.h"

// The equipment record: the two weapon parameter ids (equipment slots 0 and 1) and the four armour
// parameter ids (slots 6-9), -1 meaning none.
struct FeCharaMakingEquipAppearance {
    static constexpr zk_int32 kCount = 6;
    static constexpr zk_int32 kWeaponCount = 2;
    zk_int32 models[kCount] = {-1, -1, -1, -1, -1, -1};
};

// A character's appearance record: sex at 146, hair at 148, body texture and skin variant at 149,
// the second part at 150, the tattoo at 152, body scale at 153; then its 16-bit tail.
struct FeCharaMakingFaceData {
    static constexpr zk_int32 kSize = 162;
    static constexpr zk_int32 kSexAt = 146;
    static constexpr zk_int32 kHairAt = 148;
    static constexpr zk_int32 kLookAt = 149;
    static constexpr zk_int32 kPartOneAt = 150;
    static constexpr zk_int32 kPartThreeAt = 152;
    static constexpr zk_int32 kBodyScaleAt = 153;
    // Finishing marks the block the player takes with this bit.
    static constexpr zk_uint8 kCommittedFlag = 0x80;
    zk_uint8 bytes[kSize] = {};
    zk_uint16 tail = 0;
};

// A range row of the face edit table: the two ends in either order and the flag byte.
struct FeCharaMakingParamRange {
    zk_float32 first = 0.0f;
    zk_float32 second = 0.0f;
    zk_uint8 flag = 0;
};

// What a preview character looks like, as the set last gave it.
struct FeCharaMakingLooks {
    static constexpr zk_int32 kValueCount = 101;
    static constexpr zk_int32 kEquipSlotCount = 10;
    // 0-3 the special values, 4-96 the face generation values, 97-100 the colour values.
    zk_float32 values[kValueCount] = {};
    FeCharaMakingFaceData faceData;
    zk_uint8 flag = 0;
    zk_int32 bodyMode = 1;
    // The stored forms: hair, parts one to three (-1 none).
    zk_int32 hair = -1;
    zk_int32 partOne = -1;
    zk_int32 partTwo = -1;
    zk_int32 partThree = -1;
    // Equipment slots 0-9 (parameter ids, -1 none).
    zk_int32 equipment[kEquipSlotCount] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    zk_int32 previewFlag = 1;
    zk_float32 yaw = 0.0f;
};

// The game's side of the preview set. Every character operation takes the handle the set holds
// and does nothing (or answers none) for a handle that does not resolve.
class FeCharaMakingPreviewWorld {
public:
    virtual ~FeCharaMakingPreviewWorld() = default;

    // kind 0 the main preview, 1 a candidate; the two sizes are its heap sizes. The empty handle
    // when it cannot be made.
    virtual ChrHandle CreateCharacter(zk_int32 kind, zk_int32 firstSize, zk_int32 secondSize) = 0;
    virtual void DestroyCharacter(const ChrHandle& handle) = 0;
    virtual bool Exists(const ChrHandle& handle) const = 0;
    // Every appearance component exists and its model reports loaded.
    virtual bool IsLoaded(const ChrHandle& handle) const = 0;
    // The model's loaded byte cleared (it reports loaded again once rebuilt).
    virtual void ClearLoaded(const ChrHandle& handle) = 0;
    // The looks go to the character, which refreshes and rebuilds.
    virtual void ApplyLooks(const ChrHandle& handle, const FeCharaMakingLooks& looks) = 0;
    // One equipment slot (0-9) of the character takes the parameter id (-1 none).
    virtual void SetEquipment(const ChrHandle& handle, zk_int32 slot, zk_int32 paramId) = 0;
    // The character's model parameter 2 (the candidates take 0).
    virtual void SetModelParameter(const ChrHandle& handle, zk_int32 index, zk_int32 value) = 0;
    virtual void* GetPreviewTexture(const ChrHandle& handle) const = 0;

    // Face generation.
    virtual void SetFaceGenMode(zk_int32 mode) = 0;
    virtual bool IsFaceGenWorking() const = 0;
    virtual bool IsFaceBuilt(const ChrHandle& handle) const = 0;
    virtual void RequestFaceRebuild() = 0;
    // The preset record of the id; false when there is none.
    virtual bool FindFacePreset(zk_int32 presetId, FeCharaMakingFaceData& record) const = 0;
    virtual bool FindParamRange(zk_int32 index, FeCharaMakingParamRange& range) const = 0;

    // The game manager's map-id override; answers the one it replaces.
    virtual zk_uint32 SetMapOverride(zk_uint32 mapId, zk_int32 mode) = 0;
    virtual void RestoreMapOverride(zk_uint32 previous) = 0;

    // The player: its applied flag, 97 appearance values, appearance record, equipment slots 0-9.
    virtual void SetPlayerApplied(bool applied) = 0;
    virtual void ReadPlayerValues(zk_float32 (&values)[97]) const = 0;
    virtual bool ReadPlayerFaceData(FeCharaMakingFaceData& record) const = 0;
    virtual void WritePlayerFaceData(const FeCharaMakingFaceData& record) = 0;
    virtual void ClearPlayerEquipment() = 0;

    // The weapon (or armour) parameter id of an item's inventory row; -1 without one.
    virtual zk_int32 FindItemParamId(zk_int32 itemId, bool weapon) const = 0;

    // The camera: 0 body, 1 face, blending over the seconds given.
    virtual void SetViewMode(zk_int32 mode, zk_float32 blendSeconds) = 0;
};

class FeCharaMakingPreview {
public:
    static constexpr zk_int32 kCharacterCount = 8;
    static constexpr zk_int32 kParamCount = FeCharaMakingLooks::kValueCount;
    static constexpr zk_int32 kFaceVectorSize = 97;
    static constexpr zk_int32 kAllButMain = -1;
    static constexpr zk_int32 kAll = -2;

    explicit FeCharaMakingPreview(FeCharaMakingPreviewWorld* world = nullptr) : m_world(world) {}
    // Characters still made (a session that ends without finishing) are destroyed.
    virtual ~FeCharaMakingPreview();
    FeCharaMakingPreview(const FeCharaMakingPreview&) = delete;
    FeCharaMakingPreview& operator=(const FeCharaMakingPreview&) = delete;

    void SetWorld(FeCharaMakingPreviewWorld* world) { m_world = world; }
    FeCharaMakingPreviewWorld* GetWorld() const { return m_world; }

    // ---- Start and finish
    // Face generation mode 2, the preview map with mode 16, the player's values kept and its
    // equipment taken off, then the missing characters made (0: kind 0, 512/512; 2-7: kind 1,
    // 128/128 with model parameter 2 at 0) and 1-7 reset. A second start keeps the map override
    // the first one replaced.
    virtual void Initialise();
    // Character 0's appearance read, all eight characters destroyed (made or not) and their
    // handles cleared, the appearance marked and written to the player, the player's applied flag
    // set, face generation mode 1 and the earlier map override restored. Nothing before a start.
    virtual void CommitToPlayer();
    // Characters 1-7: face data reset and the model's loaded byte cleared.
    virtual void ResetCandidates();

    // ---- Readiness
    // Every character of the target exists and is loaded.
    virtual bool IsCharacterReady(zk_int32 target) const;
    // Face generation is done and the main character's face is built (a main character that does
    // not exist has none to wait for); clears the load bytes of characters 1-7 first.
    virtual bool IsReadyToFinish();

    // ---- Values: 0-3 the special values, 4-96 the face generation values, 97-100 the colours.
    // 0 for a character or index that does not exist.
    virtual zk_float32 GetParam(zk_int32 target, zk_int32 index) const;
    virtual bool SetParam(zk_int32 target, zk_int32 index, zk_float32 value);
    // Values 0-96 in index order (the colours untouched).
    virtual bool SetParams(zk_int32 target, const zk_float32* values);
    // The player's 97 values (the kept ones without a world).
    virtual void ReadPlayerParams(zk_float32* values) const;
    virtual bool GetParamRange(zk_int32 index, FeCharaMakingParamRange& range) const;

    // ---- Appearance choices
    virtual bool SetVisibleFlag(zk_int32 target, zk_uint8 flag);
    virtual bool SetBodyMode(zk_int32 target, zk_int32 mode);
    virtual bool ApplyFacePreset(zk_int32 target, zk_int32 presetId);
    // The race preset is the face preset of its id.
    virtual bool ApplyRacePreset(zk_int32 target, zk_int32 value) { return ApplyFacePreset(target, value); }
    // Hair 0-9, part one 0-9, part two 0-6, part three 0-10 as the menus number them.
    virtual bool SetHairStyle(zk_int32 target, zk_int32 value);
    virtual bool SetEyebrowStyle(zk_int32 target, zk_int32 value);
    virtual bool SetWhiskerStyle(zk_int32 target, zk_int32 value);
    virtual bool SetTattoo(zk_int32 target, zk_int32 value);
    virtual bool SetSex(zk_int32 target, bool female);
    virtual zk_int32 GetSex() const;
    virtual bool SetBodyScale(zk_int32 target, zk_int32 value);
    virtual bool SetBodyVariant(zk_int32 target, zk_int32 value);
    // The record's first byte becomes the flag byte, the record the appearance, special value 0
    // is set again to its current value; then refresh and rebuild.
    virtual bool ApplyAppearanceRecord(zk_int32 target, const FeCharaMakingFaceData& record);
    virtual bool ReadCharacterFaceData(zk_int32 target, FeCharaMakingFaceData& record) const;
    virtual bool CopyFaceData(zk_int32 target, const FeCharaMakingFaceData& record) {
        return ApplyAppearanceRecord(target, record);
    }
    virtual bool ReadPlayerFaceData(FeCharaMakingFaceData& record) const;
    // Character 0's looks back to the kept values, flag byte cleared, body mode 1, face data reset;
    // then the range refreshed and rebuilt.
    virtual bool ResetCharacter(zk_int32 target);

    // ---- Equipment
    // The record of six item ids: the weapons from the fifth and sixth item's rows, the armour
    // from the first four's.
    FeCharaMakingEquipAppearance MakeEquipRecord(const zk_int32 (&itemIds)[FeCharaMakingEquipAppearance::kCount]) const;
    // The record of a status row: its items at bytes 136, 148 (weapons), 160, 164, 168, 172
    // (armour); every id none for a missing or short row.
    virtual FeCharaMakingEquipAppearance MakeEquipAppearance(const zk_uint8* row, zk_size_t rowSize) const;
    // Character 0: slots 0 and 1 the weapons, 2-5 none, 6-9 the armour.
    virtual bool ApplyEquipAppearance(const FeCharaMakingEquipAppearance& appearance);

    // ---- View
    virtual void SetViewMode(zk_int32 mode, zk_float32 blendSeconds);
    virtual bool SetPreviewFlag(zk_int32 target, zk_int32 flag);
    virtual bool SetYaw(zk_int32 target, zk_float32 yaw);
    virtual void* GetPreviewTexture(zk_int32 target) const;

    // ---- What the set holds
    const ChrHandle& GetHandle(zk_int32 character) const;
    // The looks of a character (null outside 0-7).
    const FeCharaMakingLooks* GetLooks(zk_int32 character) const;
    const zk_float32* GetKeptValues() const { return m_keptValues; }
    bool IsStarted() const { return m_started; }

private:
    // The characters of a target that the operation works on; false for a target outside -2..7.
    bool Range(zk_int32 target, zk_int32& first, zk_int32& end) const;
    // The target is valid and every character of it is ready.
    bool RangeReady(zk_int32 target) const;
    template <class F>
    bool Change(zk_int32 target, F&& apply);
    void Push(zk_int32 character);

    FeCharaMakingPreviewWorld* m_world;
    ChrHandle m_handles[kCharacterCount];
    zk_float32 m_keptValues[kFaceVectorSize] = {};
    FeCharaMakingLooks m_looks[kCharacterCount];
    zk_uint32 m_previousMapOverride = 0;
    bool m_started = false;
};
