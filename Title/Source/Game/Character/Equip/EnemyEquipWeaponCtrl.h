// Which of an enemy's six weapon slots is in use, and how worn each slot's weapon is. The slot
// selects the enemy's behaviour rows and attack animations (the status record's weapon category).
// Once a frame it takes the first pending change (status flag 44, the appearance request record's
// weapon change, the manipulator's action bit 0 or 1, then a packet from a peer), writes the new
// slot into the status record and the generator entry (so a respawned enemy keeps it), sets the
// stance flags 111 and 112 from the slot's equip-weapon row, raises status flag 45 (with
// animation) or 46 (without) for the animation and tells the other players; a change to the slot
// in use only clears 45 and 46. It then publishes which slots are broken (durability 0) and
// re-attaches the hand models that the appearance request record or the status record's
// model-refresh byte asks for.
//
// Rows: the character's parameter row gives the initial slot (byte 72; a generated character takes
// its generator entry's slot from its creation values) and the six equip-weapon ids
// (CharacterManager::GetChrEquipWeaponParam); an equip-weapon row gives the durability (its fourth
// word, an integer taken as a float; 100 without a row) and the stance type (byte 30). Every step
// is O(1). Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Character/Equip/ChrEquipWeaponCtrl.h"
#include "Title/Source/Game/World/Data/ParamRowField.h"

class CharacterCtrl;

class EnemyEquipWeaponCtrl : public ChrEquipWeaponCtrl {
public:
    static constexpr zk_int32 kSlotCount = 6;
    static constexpr zk_float32 kDefaultDurability = 100.0f;
    // The request byte: bit 0 a packet request pending, bit 1 no animation, bits 2-5 the slot (a
    // signed 4-bit value); nothing pending, slot -1, at first.
    static constexpr zk_uint8 kInitialRequest = 0x3c;

    EnemyEquipWeaponCtrl() = default;
    ~EnemyEquipWeaponCtrl() override;

    // The base's set-up; stores the character; the slot from the parameter row (0 without one),
    // or a generated character's from its creation values, written to the status record with its
    // stance flags; each slot's durability. False for null.
    bool Initialize(CharacterCtrl* character);
    using ChrEquipWeaponCtrl::Initialize;
    // The base's finalisation; the character is forgotten.
    void Release();
    // The change, the broken bytes, the base's step, then the hand models: with the appearance
    // request's model refresh every hand position is attached, with its effects where the
    // record's hand mask names it; each position the model-refresh byte names is marked and
    // attached with its effects, and the byte cleared.
    void Update(zk_float32 dt) override;

    // -1 while the status record's weapon-lock word is set or the slot in use is broken.
    zk_int32 GetActiveSlot() const;
    // The base's weapon operations answer with the slots: the look shown is the active slot's.
    zk_int32 GetWeaponIndex() const override { return GetActiveSlot(); }
    bool IsCurrentWeaponBroken() const override { return IsCurrentSlotBroken(); }
    bool IsWeaponBroken(zk_int32 index) const override { return IsSlotBroken(index); }
    zk_float32 GetCurrentWeaponDurability() const override { return GetCurrentDurability(); }
    void SetCurrentWeaponDurability(zk_float32 value) override { SetCurrentDurability(value); }
    zk_int32 GetSelectedWeaponIndex() const override { return GetSlot(); }
    void ApplyWeaponPacket(const zk_uint8* bytes) override { ApplySlotRequest(bytes); }
    bool IsCurrentSlotBroken() const;
    // False for an index outside 0-5.
    bool IsSlotBroken(zk_int32 index) const;
    zk_float32 GetCurrentDurability() const;
    void SetCurrentDurability(zk_float32 value);
    zk_int32 GetSlot() const { return m_slot; }
    // A peer's two-byte change: its second byte's low three bits are the slot (7 becomes 5 when
    // applied), bit 3 no animation.
    void ApplySlotRequest(const zk_uint8* packet);
    zk_uint8 GetRequest() const { return m_request; }
    // Clamps into 0-5.
    void SetSlot(zk_int32 slot);
    // The status record's weapon category, the generator entry's slot, the stance flags.
    void ApplySlotChange();
    // The slot's equip-weapon row (null without one, or for an index outside 0-5), with the bytes
    // its table holds from it on.
    const void* GetSlotRow(zk_int32 slot, zk_size_t* bytes = nullptr) const;
    // The AI asks whether the enemy has a weapon at the index: a slot with an equip-weapon row.
    bool HasWeapon(zk_int32 index) const { return GetSlotRow(index) != nullptr; }
    CharacterCtrl* GetCharacter() const { return m_character; }

private:
    void ApplyStanceFlags();
    // The character's parameter row: its own, else the manager's row of its id.
    const void* MainRow() const;
    // The field of the slot's row into out; false without a row or one too short to hold it.
    template <class T>
    bool ReadSlotField(zk_int32 slot, ParamRowField<T> field, T* out) const;

    CharacterCtrl* m_character = nullptr;
    zk_int8 m_slot = -1;
    zk_uint8 m_request = kInitialRequest;
    zk_float32 m_durability[kSlotCount] = {};
};
