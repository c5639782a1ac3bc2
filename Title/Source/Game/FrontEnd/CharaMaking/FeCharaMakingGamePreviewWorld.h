// The game's side of the character-making preview set, over the current game world: the preview
// characters are the character manager's menu previews (kind 0 and 1 as their purposes, the two
// sizes as their picture sizes) and go through its deletion; readiness is the assembly's complete
// model; face generation is the face generation manager's mode and business; the looks go to the
// assembly's appearance block; the player is the local player character; item rows come from the
// inventory's item table. Every operation looks the world up again and does nothing (or answers
// none) for what is missing.
//
// The game keeps no map-id override, no per-character loaded byte, no player applied flag, no
// player appearance values as numbers, no edit-parameter ranges, no model parameters, no preview
// camera and no preview picture of the menus' texture kind yet: those answer none or do nothing
// here (the override kept is handed back). Face presets are the face generation manager's nine.
//
// Contract: main thread only; O(1) per operation but the item row look-up (one binary search).
#pragma once

#include "Title/Source/Game/FrontEnd/CharaMaking/FeCharaMakingPreview.h"

class FeCharaMakingGamePreviewWorld : public FeCharaMakingPreviewWorld {
public:
    ChrHandle CreateCharacter(zk_int32 kind, zk_int32 firstSize, zk_int32 secondSize) override;
    void DestroyCharacter(const ChrHandle& handle) override;
    bool Exists(const ChrHandle& handle) const override;
    bool IsLoaded(const ChrHandle& handle) const override;
    void ClearLoaded(const ChrHandle& handle) override { (void)handle; }
    void ApplyLooks(const ChrHandle& handle, const FeCharaMakingLooks& looks) override;
    void SetEquipment(const ChrHandle& handle, zk_int32 slot, zk_int32 paramId) override;
    void SetModelParameter(const ChrHandle& handle, zk_int32 index, zk_int32 value) override;
    void* GetPreviewTexture(const ChrHandle& handle) const override;

    void SetFaceGenMode(zk_int32 mode) override;
    bool IsFaceGenWorking() const override;
    bool IsFaceBuilt(const ChrHandle& handle) const override;
    void RequestFaceRebuild() override {}
    bool FindFacePreset(zk_int32 presetId, FeCharaMakingFaceData& record) const override;
    bool FindParamRange(zk_int32 index, FeCharaMakingParamRange& range) const override;

    zk_uint32 SetMapOverride(zk_uint32 mapId, zk_int32 mode) override;
    void RestoreMapOverride(zk_uint32 previous) override { m_mapOverride = previous; }

    void SetPlayerApplied(bool applied) override { (void)applied; }
    void ReadPlayerValues(zk_float32 (&values)[97]) const override;
    bool ReadPlayerFaceData(FeCharaMakingFaceData& record) const override;
    void WritePlayerFaceData(const FeCharaMakingFaceData& record) override;
    void ClearPlayerEquipment() override;

    zk_int32 FindItemParamId(zk_int32 itemId, bool weapon) const override;

    void SetViewMode(zk_int32 mode, zk_float32 blendSeconds) override { (void)mode, (void)blendSeconds; }

private:
    zk_uint32 m_mapOverride = 0;
};
