// What the preview characters need of the game: the character manager's display characters (made,
// shown, hidden, faded out and destroyed), the demo manager's playing state and the non-player
// characters' parameter records. The online features hold characters only as opaque pointers and
// 32-bit references; every defaulted answer is that of a game without a character manager.
//
// Contract: main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class CharacterCtrl;
struct App_PlayerCharacterInfo;

// What a non-player display character is made from.
struct NetSvrNpcDisplayGhostRecord {
    zk_float32 position[3] = {0.0f, 0.0f, 0.0f};
    zk_float32 rotation[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    zk_int32 modelId = 0;
    zk_int32 characterId = 0;
    zk_int32 furtherValue = 0;
    zk_float32 scale = 1.0f;
};

// The parts of a non-player character's parameter record the display ghost reads.
struct NetSvrNpcParamParts {
    zk_int32 modelId = 0;
    zk_uint32 idLow = 0;     // the low byte of the character id
    zk_uint32 idMiddle = 0;  // 14 bits from bit 8
    zk_uint32 idHigh = 0;    // 10 bits from bit 22
    zk_int32 furtherValue = 0;
};

class INetSvrPreviewChrGame {
public:
    virtual ~INetSvrPreviewChrGame() {}
    virtual bool HasCharacterManager() { return false; }
    // The character manager's count of display characters.
    virtual zk_int32 CountDisplayCharacters() { return 0; }
    virtual bool HasDemoManager() { return false; }
    virtual bool IsDemoPlaying() { return false; }

    // A ghost character for display (null on failure).
    virtual CharacterCtrl* CreateDisplayGhost(const zk_float32 (&position)[3], const zk_float32 (&rotation)[4],
                                              zk_uint8 creationByte, zk_float32 scale) {
        (void)position, (void)rotation, (void)creationByte, (void)scale;
        return nullptr;
    }
    virtual CharacterCtrl* CreateNpcDisplayGhost(const NetSvrNpcDisplayGhostRecord& record) {
        (void)record;
        return nullptr;
    }
    // The non-player character's parameter record of the id; false for an unknown id.
    virtual bool FindNpcParam(zk_int32 paramId, NetSvrNpcParamParts& out) {
        (void)paramId, (void)out;
        return false;
    }
    // Reads the 208-byte appearance block into the character's appearance record (flag 1);
    // false when not all bytes came.
    virtual bool ReadAppearance(CharacterCtrl* character, const zk_uint8* bytes, zk_size_t size) {
        (void)character, (void)bytes, (void)size;
        return false;
    }
    // The character's display flag; its state is marked dirty when the flag changes.
    virtual void SetDisplayFlag(CharacterCtrl* character, zk_uint8 flag) { (void)character, (void)flag; }
    // Hands the whole character data to the character's player-data component.
    virtual void SetPlayerData(CharacterCtrl* character, const App_PlayerCharacterInfo& info) {
        (void)character, (void)info;
    }
    // The being-created mark of the character's control (hidden from the game's logic).
    virtual void SetBeingCreated(CharacterCtrl* character, bool on) { (void)character, (void)on; }
    virtual void SetModelVisible(CharacterCtrl* character, bool visible) { (void)character, (void)visible; }
    // The character has a model whose resources are not loaded yet.
    virtual bool IsModelLoading(CharacterCtrl* character) {
        (void)character;
        return false;
    }
    // Gives a character back to the character manager for destruction.
    virtual void DestroyCharacter(CharacterCtrl* character) { (void)character; }

    // The preview manager's references: a character's 32-bit reference (0: none), and the
    // character a reference names after the character manager was refreshed (null once gone).
    virtual zk_uint32 ReferenceOf(CharacterCtrl* character) {
        (void)character;
        return 0;
    }
    virtual CharacterCtrl* FindCharacter(zk_uint32 reference) {
        (void)reference;
        return nullptr;
    }
    // Removes the preview character from the active characters.
    virtual void DeleteCharacter(CharacterCtrl* character) { (void)character; }
    // The fade-out: fade value 1.5 on the draw record, the fade switched on, draw flag 0x200.
    virtual void StartFadeOut(CharacterCtrl* character) { (void)character; }
    // The character's model is gone or no longer drawn.
    virtual bool IsFadedOut(CharacterCtrl* character) {
        (void)character;
        return true;
    }
};
