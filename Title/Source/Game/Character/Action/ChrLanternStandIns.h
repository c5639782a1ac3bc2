// Stand-in for: torch equipment and item inputs
// What the hand torch reads and changes of the equipment, the assembly model, the action flags
// and the item record, until they carry it: whether the left-hand weapon model is shown, whether
// the torch item is held in either hand, the action-flag record's torch and equipment bytes, the
// equipment state, the torch's fuel and burning mark, and putting the torch away (equipment slot
// 0 emptied and announced to the other players). A test's inputs answer while set; without them
// no torch is held, so none lights.
//
// Delete when those records carry the torch. Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class CharacterCtrl;

class ChrLanternInputs {
public:
    virtual ~ChrLanternInputs() = default;
    virtual bool IsLeftWeaponModelShown(const CharacterCtrl* character) const = 0;
    // The torch item (weapon id 6000000) in either hand.
    virtual bool HoldsTorch(const CharacterCtrl* character) const = 0;
    virtual zk_uint8 GetActionFlagTorchByte(const CharacterCtrl* character) const = 0;
    virtual zk_uint8 GetActionFlagEquipByte(const CharacterCtrl* character) const = 0;
    virtual zk_int32 GetEquipmentState(const CharacterCtrl* character) const = 0;
    virtual bool HasTorchFuel(const CharacterCtrl* character) const = 0;
    virtual void SetTorchBurning(CharacterCtrl* character, bool burning) = 0;
    virtual void PutTorchAway(CharacterCtrl* character) = 0;
};
// Not owned; null: no torch anywhere.
void SetChrLanternInputs(ChrLanternInputs* inputs);
ChrLanternInputs* GetChrLanternInputs();
