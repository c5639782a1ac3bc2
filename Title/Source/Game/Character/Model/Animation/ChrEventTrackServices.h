// What the character's animation event-track actions ask outside themselves: the equipment
// assembly's per-hand hold states, weapon animations, weapon slots, weapon display, grip mode and
// appearance refresh with the equipment bookkeeping behind them; the character's TimeAct data
// sets; and the ghost variant of the TimeAct event handler. Each service's own form asks its provider (the game's services);
// tests derive their own. Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class CharacterCtrl;
class TimeActData;
class TimeActEventHandler;

class ChrEventTrackServices {
public:
    virtual ~ChrEventTrackServices();

    // ---- The equipment assembly. Hands are 0 and 1.
    // The character has an assembly (by default: it has an appearance).
    virtual bool HasEquipAssembly(const CharacterCtrl* character) const;
    virtual bool GetHoldState(const CharacterCtrl* character, zk_int32 hand) const;
    virtual void SetHoldState(CharacterCtrl* character, zk_int32 hand, bool on);
    virtual void StopWeaponAnimations(CharacterCtrl* character, zk_int32 hand);
    virtual void StartWeaponAnimation(CharacterCtrl* character, zk_int32 hand, zk_int32 animationId,
                                      zk_float32 time);
    // Moves the hand's weapon animations to a share (0 to 1) of their length.
    virtual void SetWeaponAnimationProgress(CharacterCtrl* character, zk_int32 hand, zk_float32 progress);
    // The hand's weapon slot (0 to 2); whether the equipment data marks a slot as locked; whether
    // the hand's current weapon entry asks for the weapon-change reset.
    virtual zk_int32 GetWeaponSlot(const CharacterCtrl* character, zk_int32 hand) const;
    virtual bool IsWeaponSlotLocked(const CharacterCtrl* character, zk_int32 hand, zk_int32 slot) const;
    virtual bool WeaponAsksChangeReset(const CharacterCtrl* character, zk_int32 hand) const;
    virtual void SetWeaponSlot(CharacterCtrl* character, zk_int32 hand, zk_int32 slot);
    // The equipment bookkeeping hears of a changed slot.
    virtual void ReportSlotChange(CharacterCtrl* character, zk_int32 hand, zk_int32 slot);
    // The equipment data is in its frozen mode (no appearance refresh after a slot change).
    virtual bool IsEquipmentFrozen(const CharacterCtrl* character) const;
    virtual void ChangeEquipment(CharacterCtrl* character, zk_int32 hand);
    virtual void RefreshAppearance(CharacterCtrl* character);
    virtual zk_int32 GetGripMode(const CharacterCtrl* character) const;
    virtual void SetGripMode(CharacterCtrl* character, zk_int32 mode);
    virtual void MarkAppearanceForRebuild(CharacterCtrl* character);
    // Hides the hand's weapon model (unless the hold style keeps that hand); shows it again
    // through the assembly model. Nothing without an assembly.
    virtual void HideHandWeapon(CharacterCtrl* character, zk_int32 hand);
    virtual void ShowHandWeapon(CharacterCtrl* character, zk_int32 hand);

    // ---- TimeAct. The character's TimeAct data set 0 to 2 (null: none).
    virtual TimeActData* GetTimeActData(const CharacterCtrl* character, zk_int32 index) const;
    // The ghost variant of the TimeAct handler (for characters whose type has no body effects) on
    // the character's allocator, which its user deletes it to; null without memory.
    virtual TimeActEventHandler* CreateGhostTimeActHandler(CharacterCtrl* character);
};

// The services the event-track actions use: the installed ones, else the game's own.
ChrEventTrackServices& GetChrEventTrackServices();
// Not owned; null restores the game's own.
void SetChrEventTrackServices(ChrEventTrackServices* services);
