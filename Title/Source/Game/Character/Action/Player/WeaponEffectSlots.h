// Up to two effects that belong to a weapon action of the player, one per slot: started on the
// character (optionally at a dummy polygon) or on a hand's weapon model, stopped when the action
// flags that drive them clear or the action's event ends them, and faded or cut as they end.
// Owned by the player's hand-weapon controller. Every operation is O(1); nothing allocates.
// Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class CharacterCtrl;
class WeaponEffectHost;

// A timed event of the running attack: the attack id it belongs to and its hand code (0, 2, 4
// and -2 name hand 0; -1 names hand 1 as the weapon-effect slots read it).
struct PlayerAttackEvent {
    zk_int32 attackId = 0;
    zk_int32 handCode = 0;
};

class WeaponEffectSlots {
public:
    // What drives a slot: 1 the weapon-effect word, 2 the weapon-effect start word and the
    // special-action word.
    static constexpr zk_uint8 kKindActionWord = 1;
    static constexpr zk_uint8 kKindStartWord = 2;
    // Where a slot starts its effect.
    static constexpr zk_uint8 kStartCharacter = 0;
    static constexpr zk_uint8 kStartCharacterDummy = 1;
    static constexpr zk_uint8 kStartWeaponHand0 = 2;
    static constexpr zk_uint8 kStartWeaponHand1 = 3;
    // The fade of a fading stop, in seconds.
    static constexpr zk_float32 kFadeTime = 0.5f;
    // The effect row's two entries (12 bytes each) and the entry's fields.
    static constexpr zk_uint32 kEntry0At = 188;
    static constexpr zk_uint32 kEntry1At = 200;
    static constexpr zk_uint32 kEntrySize = 12;
    static constexpr zk_uint32 kEntryIdAt = 4;
    static constexpr zk_uint32 kEntryTypeAt = 8;
    static constexpr zk_uint32 kEntryDummyHand1At = 9;
    static constexpr zk_uint32 kEntryDummyHand0At = 10;
    static constexpr zk_uint32 kEntryCutAt = 11;

    struct Slot {
        zk_int32 handle = -1;
        zk_int32 effectId = 0;
        zk_int32 owner = 0;
        zk_uint8 kind = 0;
        zk_uint8 startKind = 0;
        zk_int16 dummyPoly = -1;
        zk_uint8 cut = 0;
        bool IsRunning() const { return handle != -1; }
    };

    WeaponEffectSlots() = default;
    WeaponEffectSlots(const WeaponEffectSlots&) = delete;
    WeaponEffectSlots& operator=(const WeaponEffectSlots&) = delete;

    // Both slots cleared, no character.
    void Init();
    // False (nothing bound) unless the character has its assembly controller. The host is where
    // the effects are created (null: the running game's).
    bool Bind(CharacterCtrl* chr, WeaponEffectHost* host = nullptr);
    // From an effect row (at least 212 bytes; shorter rows or a character type without weapon
    // effects change nothing): slot 0 from the entry at 188, slot 1 from the entry at 200.
    void SetFromParam(const void* effectRow, zk_uint32 rowSize, zk_int32 owner, zk_int32 hand);
    // The hand's slot takes a start-word driven weapon-model effect.
    void SetWeaponEffect(zk_int32 effectId, zk_int32 owner, zk_int32 dummyPoly, zk_int32 hand);
    // The frame's starts, stops and weapon-model visibility by the character's action words.
    void Update();
    // Stops each running slot the event's attack owns; weapon-model slots only when the event
    // names their hand (hand code -2 for start kind 2, -1 for start kind 3).
    void StopMatching(const PlayerAttackEvent& event);
    void StopKind1();
    // Stops both slots and forgets the character.
    void StopAll();

    const Slot& GetSlot(zk_int32 i) const { return m_slots[i == 1 ? 1 : 0]; }
    CharacterCtrl* GetCharacter() const { return m_character; }

private:
    // Creates the slot's effect when it has an id; remembers the handle.
    void Start(Slot& slot);
    // Ends a started effect (faded, cut or released) and clears the slot.
    void Stop(Slot& slot);
    // The character type's column 2 (weapon effects allowed).
    bool TypeAllowsEffects() const;

    CharacterCtrl* m_character = nullptr;
    WeaponEffectHost* m_host = nullptr;
    Slot m_slots[2];
    zk_int32 m_spare = 0;
};
