// The status card's answers in the running game, each looked up again on every call and empty
// (0, false, none) for what the game does not have at that moment:
// - the local player: the name and the text number (the progress record's character value), the
//   affiliation, the flag byte, the level and the effective attributes through the front end's
//   local player reads;
// - the equipment: the live slots through the front end's item store (the item reference of the
//   equipped entry and its icon; none without an item menu context), the current save slot's
//   summary entry for the saved ones;
// - the item tables: an item is known when the item parameter table has its row and the row's
//   item class belongs to the slot category (1 weapons and shields, 2 armour, 3 rings,
//   5 ammunition, 6 items, 7 spells; no other category knows an item). Its icon is the item id,
//   as the item store's icons are;
// - the previews: the character manager's menu preview characters of the type and picture size,
//   held by handle (a preview deleted elsewhere is asked for again) and deleted through the
//   manager. The player's model is ready when the local player character's assembly is complete;
//   a preview loads while its assembly's model is incomplete or its equipment not yet on.
//
// Not given here: the appearance ranges keep 0-255 (no table maps the 160 bytes of the block),
// and a preview has no picture: its preview target draws into a graphics-layer texture, and no
// resource Texture of it is reachable for the layout. A shared assembly (a copy wearing the local
// player's components) never takes another player's appearance, so the card cannot change the
// player's own looks.
//
// Contract: main thread only; every answer is O(1) but the item look-ups (one binary search).
#pragma once

#include "Title/Source/Game/Character/Core/ChrHandle.h"
#include "Title/Source/Game/FrontEnd/InGame/FeStatusInfoSources.h"

class ChrAsmCtrl;

// One of the card's preview characters, named by handle.
class FeStatusInfoGamePreview : public FeStatusInfoPreview {
public:
    void Bind(const ChrHandle& handle, zk_int32 type) {
        m_handle = handle;
        m_type = type;
    }
    const ChrHandle& GetHandle() const { return m_handle; }
    zk_int32 GetType() const { return m_type; }
    // The handle still names a character.
    bool Resolves() const;

    bool HasController() const override;
    // The block's 160 bytes and the low half of the word make the assembly's appearance record
    // (the word's bytes follow the block in the record).
    void ApplyAppearance(const zk_uint8* block, zk_uint32 word) override;
    // Slot 0-51: the item's parameter id in the table of the slot's item type (0 for an item the
    // tables do not have). Nothing for another slot.
    void SetEquipment(zk_int32 slot, zk_int32 itemId) override;
    void SetMotion(zk_int32 motion) override;
    bool IsLoading() const override;
    Texture* GetPicture() const override { return nullptr; }

private:
    ChrAsmCtrl* Assembly() const;

    ChrHandle m_handle;
    zk_int32 m_type = -1;
};

class FeStatusInfoGameSources : public FeStatusInfoSources {
public:
    std::u16string GetPlayerName() const override;
    zk_int32 GetPlayerTextNumber() const override;
    zk_int32 GetPlayerOriginByte() const override;
    zk_int32 GetPlayerFlagByte() const override;
    zk_int32 GetPlayerLevel() const override;
    // Attributes 0-9 of the card: the effective values; 0 for another index.
    zk_int32 GetPlayerAttribute(zk_int32 index) const override;
    // Slot 0-51; 0 for another slot or an empty one.
    zk_int32 GetLiveEquipmentIcon(zk_int32 slot) const override;
    // The item id in slot 0-51 of the current save slot's summary entry; 0 for another slot or
    // without a summary table.
    zk_int32 GetSavedEquipmentItem(zk_int32 slot) const override;
    bool IsKnownItem(zk_int32 itemId, zk_int32 category) const override;
    zk_int32 GetItemIcon(zk_int32 itemId, zk_int32 category) const override;
    bool IsPlayerModelReady() const override;
    // Number 0 or 1 (null for another): the held preview while it still exists and is of the
    // type, else a new one from the character manager.
    FeStatusInfoPreview* GetPreview(zk_int32 number, zk_int32 type, zk_int32 width, zk_int32 height) override;
    // Deletes the held preview of the number, if it still exists; the handle is dropped.
    void DeletePreview(zk_int32 number) override;

private:
    FeStatusInfoGamePreview m_previews[2];
};
