// What the character manager's creators are asked for, and the phantom-type table they read.
// A request names its phantom type by an index that may come from a peer: only indexes below the
// table's 20 rows name a row.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"

class CharacterManager;
class CharacterCtrl;
class ChrStatusAbnormalities;

struct PlayerCreateRequest {
    Vector4 position = {0.0f, 0.0f, 0.0f, 1.0f};
    Vector4 orientation = {0.0f, 0.0f, 0.0f, 1.0f};
    zk_int32 characterId = -1;
    zk_int32 classValue = 0;
    // Unread by the player's creator; a network player's equipment display flag.
    zk_uint8 displayFlag = 0;
    zk_int8 chrType = 0;
    zk_uint8 phantomType = 0;
    zk_uint8 paramBytes[3] = {0, 0, 0};
    zk_int32 valueA = -1;
    zk_int32 valueB = -1;
    void* extra = nullptr;
};

struct NetworkPlayerCreateRequest : PlayerCreateRequest {
    zk_uint8 paramByte4 = 0;
    zk_uint8 lockOnBytes[8] = {};
    zk_int32 lockOnValue = 0;
    zk_int32 value6 = 0;
    zk_int32 value7 = 0;
};

struct CharacterCreateRequest {
    Vector4 position = {0.0f, 0.0f, 0.0f, 1.0f};
    Vector4 orientation = {0.0f, 0.0f, 0.0f, 1.0f};
    zk_int32 characterId = -1;
    zk_int32 value2 = -1;
    zk_int32 value3 = 0;
    zk_int32 aiValues[4] = {0, 0, 0, 0};
    zk_int32 value4 = -1;
    // Parameter bytes 1-7.
    zk_uint8 paramBytes[7] = {};
    zk_uint8 phantomType = 0;
    zk_uint8 allSlots = 0;
    zk_uint8 usePlayerSlot = 0;
    zk_uint8 teamFlag = 0;
    zk_int32 lockOnValue = 0;
    // Counted: the character takes a reference of its own.
    ChrStatusAbnormalities* sharedObject = nullptr;
    zk_int32 value5 = -1;
};

struct NetPreviewRequest {
    Vector4 position = {0.0f, 0.0f, 0.0f, 1.0f};
    Vector4 orientation = {0.0f, 0.0f, 0.0f, 1.0f};
    zk_int32 characterId = -1;
    zk_uint8 phantomType = 0;
    zk_int32 value3 = 0;
    zk_int32 value5 = -1;
};

// A non-player character shown still behind a summon sign: where and how it stands, its model and
// composed character id, one further value and its scale.
struct NpcDisplayGhostRequest {
    Vector4 position = {0.0f, 0.0f, 0.0f, 1.0f};
    Vector4 orientation = {0.0f, 0.0f, 0.0f, 1.0f};
    zk_int32 modelId = 0;
    zk_int32 characterId = -1;
    zk_int32 furtherValue = 0;
    zk_float32 scale = 1.0f;
};

// The title's character: the resident player body shown on the title's pages. Its two picture
// values go to its assembly (below 1: it draws itself); the flags keep it out of the physics
// world and out of the world's drawing, so that it never meets the characters of a play.
struct TitlePreviewRequest {
    Vector4 position = {0.0f, 0.0f, 0.0f, 1.0f};
    Vector4 orientation = {0.0f, 0.0f, 0.0f, 1.0f};
    zk_int32 characterId = 100;
    zk_int32 value3 = 1;
    zk_int32 valueA = -1;
    zk_int32 valueB = -1;
    zk_uint8 outOfWorld = 0;
    zk_uint8 hidden = 0;
};

// Which controllers a creator gives its character, with the request values they are made with.
struct ChrKindSetup {
    enum class Controllers : zk_uint8 {
        LocalPlayer,
        NetworkPlayer,
        // A player-bodied character of CreateCharacter.
        AiPlayer,
        Boss,
        Enemy,
        PlayerPreview,
        OtherPreview,
    };
    Controllers controllers = Controllers::OtherPreview;
    // The operator's four AI values (CreateCharacter).
    zk_int32 aiValues[4] = {0, 0, 0, 0};
    // The enemy lock-on control's value, or the network player's lock-on bytes and value.
    zk_int32 lockOnValue = 0;
    zk_uint8 lockOnBytes[8] = {};

    // The player-bodied kinds are player characters.
    bool IsPlayerClass() const {
        return controllers == Controllers::LocalPlayer || controllers == Controllers::NetworkPlayer ||
               controllers == Controllers::AiPlayer || controllers == Controllers::PlayerPreview;
    }
};

// What an equipment assembly is built from (see CharacterManager::CreateEquipmentAssembly).
struct ChrAsmCreateRequest {
    static constexpr zk_int32 kCopyMaskSize = 52;
    zk_int32 characterId = -1;
    zk_int32 copyMode = 0;
    zk_int32 valueA = -1;
    zk_int32 valueB = -1;
    zk_uint8 appearanceIndex = 255;
    zk_uint8 usePlayerEquipment = 0;
    // Byte n set: the local player's item at equipment position n is copied.
    zk_uint8 copyMask[kCopyMaskSize] = {};
    zk_uint32 allSlots = 0;
    const void* statusRow = nullptr;
    const void* skinRow = nullptr;
};

// The 20 phantom types, 16 bytes a row: byte 0 a class code, byte 1 the phantom flag, byte 6 an
// explicit team value. Settable (the game's rows come with the online layer); all rows start 0.
class ChrPhantomTypeTable {
public:
    static constexpr zk_int32 kRowCount = 20;
    static constexpr zk_int32 kRowSize = 16;
    static constexpr zk_int32 kClassByte = 0;
    static constexpr zk_int32 kPhantomFlagByte = 1;
    static constexpr zk_int32 kTeamByte = 6;

    // The row of the index; null for an index outside 0-19.
    const zk_uint8* FindRow(zk_int32 index) const {
        return index >= 0 && index < kRowCount ? m_rows[index] : nullptr;
    }
    void SetRow(zk_int32 index, const zk_uint8 (&row)[kRowSize]) {
        if (index < 0 || index >= kRowCount) return;
        for (zk_int32 i = 0; i < kRowSize; ++i) m_rows[index][i] = row[i];
    }
    void Clear() { *this = ChrPhantomTypeTable(); }

private:
    zk_uint8 m_rows[kRowCount][kRowSize] = {};
};
ChrPhantomTypeTable& GetChrPhantomTypeTable();

// The progress value of an affiliation at level 1, 2 or 3: the 16-bit value of the affiliation's
// VowParam row for that level; 0 for another level, without the row or without a manager.
zk_int32 VowProgressValue(const CharacterManager* manager, zk_int32 affiliation, zk_int32 level);
