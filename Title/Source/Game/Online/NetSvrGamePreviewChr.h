// What the online preview characters are made through in the running game: the world's character
// manager (display ghosts, their equipment, visibility and fade-out) and its demo manager.
//
// Contract: main thread only; each answer is O(1) but for the equipment read (O(208)). Without a
// game world every answer is that of a game without a character manager. The characters have no
// being-created mark or player-data record of their own yet: those two calls do nothing, and no
// table of non-player characters exists yet, so no non-player display ghost is made.
#pragma once

#include "Title/Source/Network/Server/NetSvrPreviewChrGame.h"

class NetSvrGamePreviewChr : public INetSvrPreviewChrGame {
public:
    static NetSvrGamePreviewChr& Instance();

    bool HasCharacterManager() override;
    zk_int32 CountDisplayCharacters() override;
    bool HasDemoManager() override;
    bool IsDemoPlaying() override;
    CharacterCtrl* CreateDisplayGhost(const zk_float32 (&position)[3], const zk_float32 (&rotation)[4],
                                      zk_uint8 creationByte, zk_float32 scale) override;
    CharacterCtrl* CreateNpcDisplayGhost(const NetSvrNpcDisplayGhostRecord& record) override;
    // Reads the block as the character's equipment id block.
    bool ReadAppearance(CharacterCtrl* character, const zk_uint8* bytes, zk_size_t size) override;
    void SetDisplayFlag(CharacterCtrl* character, zk_uint8 flag) override;
    void SetModelVisible(CharacterCtrl* character, bool visible) override;
    bool IsModelLoading(CharacterCtrl* character) override;
    void DestroyCharacter(CharacterCtrl* character) override;
    zk_uint32 ReferenceOf(CharacterCtrl* character) override;
    CharacterCtrl* FindCharacter(zk_uint32 reference) override;
    void DeleteCharacter(CharacterCtrl* character) override;
    void StartFadeOut(CharacterCtrl* character) override;
    bool IsFadedOut(CharacterCtrl* character) override;
};
