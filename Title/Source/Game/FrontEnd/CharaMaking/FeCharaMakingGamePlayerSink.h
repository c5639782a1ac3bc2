// The game's side of character making: the character manager's status rows, the item inventory
// and the local player's game data and status record of the current game world. Every operation
// looks the world up again and does nothing (or answers none) for what is missing.
//
// What the game does not keep yet is not handed over: the new-character class, the class index,
// the inventory's update mode, the inventory's recount and the affiliation's points of a level
// (the affiliation itself is set).
//
// Contract: main thread only; O(1) per operation.
#pragma once

#include "Title/Source/Game/FrontEnd/CharaMaking/FeCharaMakingCmdList.h"

class FeCharaMakingGamePlayerSink : public FeCharaMakingPlayerSink {
public:
    bool HasCharacterManager() const override;
    bool HasInventory() const override;
    // The rows as the row check guarantees them (292 bytes).
    const zk_uint8* FindStatusRow(zk_int32 id, zk_size_t& rowSize) const override;
    void SetClassIndex(zk_int32 classIndex) override { (void)classIndex; }
    void SetNewCharacterClass(zk_int32 classValue) override { (void)classValue; }
    void SetInventoryUpdateMode(zk_int32 mode) override { (void)mode; }
    bool HasStatusRecord() const override;
    void AddCurrency(zk_int32 amount) override;
    void SetAttributes(const zk_int16 (&values)[kAttributeCount]) override;
    void RecomputeStatus() override;
    void RecomputeInventory() override {}
    void SetAffiliation(zk_int32 affiliation, zk_int32 level) override;
    void ClearEquipSlot(zk_int32 slot) override;
    void BuildGiftSet(const zk_uint8* row, zk_size_t rowSize, FeCharaMakingGiftSlot (&slots)[kGiftSlotCount]) override;
    void AddItem(zk_int32 slot, zk_int32 itemId, zk_int32 quantity) override;
    void RefreshParams() override;
    void RefreshCharacter() override;
    bool StorePlayerName(const zk_wchar* name) override;
};
