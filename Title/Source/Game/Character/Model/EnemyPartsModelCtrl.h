// The breakable body parts of an enemy or boss and the model states that go with them. A character
// whose model number has a BossParam row has up to four parts with durability (the character's
// four part entries: remaining, lower bound, upper bound); a part whose remaining durability falls
// to 0 or below is destroyed (status flag 43 and its destroyed-part number, its map object of the
// current map moved to its dummy polygon, its event flag set, its model state on) and one that
// rises above 0 again is restored. Each change is reported once, on the next update, one part per
// update, lowest part first. Nine model states (BossPartsModelParam rows a + 100 x model) switch
// the rigid body's part shapes between the hit layer 55 and the body layer 3, culling groups, the
// status record's part bits and key-set ids; nine counters pair the animation events that switch
// physics part groups (the physics controller's own group switches are not made yet). When the durabilities
// change, an enemy owned here sends them to the other players (packet 31) while online.
//
// Cost: every operation is O(1) (at most nine rows a call). Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class CharacterCtrl;

class EnemyPartsModelCtrl {
public:
    static constexpr zk_uint32 kPartCount = 4;
    static constexpr zk_int32 kModelStateCount = 9;
    static constexpr zk_int32 kPartGroupCount = 9;
    // The culling group entries: shown (mode 0) and hidden (mode 1).
    static constexpr zk_int32 kCullingShownEntry = 5;
    static constexpr zk_int32 kCullingHiddenEntry = 6;
    static constexpr zk_uint8 kDamagePartsPacket = 31;
    // The boss part rows (parts and model states) of a character are numbered part + this x its
    // model number.
    static constexpr zk_int32 kRowsPerModel = 100;
    static zk_int32 ModelNumber(const CharacterCtrl* character);
    static zk_int32 PartRowId(const CharacterCtrl* character, zk_int32 part) {
        return part + kRowsPerModel * ModelNumber(character);
    }

    // Up to four durability values.
    struct Durabilities {
        zk_int32 values[kPartCount] = {0, 0, 0, 0};
        zk_uint32 count = 0;
        bool operator==(const Durabilities& other) const;
    };

    // The part bounds from the BossParam row, the destroyed parts from the generator record, the
    // culling masks of the model states' rows; parts destroyed before the character was made stay
    // destroyed (durability clamped from 0, model state on).
    void Initialise(CharacterCtrl* character);
    void Update();
    // Model state a (1..9) on or off; nothing when it already is, or for another a.
    void SetModelState(zk_int32 a, bool on);
    bool IsModelStateOn(zk_int32 a) const { return a >= 1 && a <= kModelStateCount && (m_modelStates >> a & 1u) != 0; }
    // Raises (on) or lowers (off, never below 0) counter n (0..8; others ignored); the group is on
    // while its counter is non-zero.
    void SwitchPartGroup(zk_int32 n, bool on);
    zk_int32 GetPartGroupCounter(zk_int32 n) const;
    bool IsPartGroupActive(zk_int32 n) const { return n >= 0 && n < kPartGroupCount && (m_partGroupActive >> n & 1u) != 0; }
    zk_uint32 GetDestroyedParts() const { return m_destroyedParts; }

    // ---- The damage-parts packet's payload: the count byte at 8 and that many int32 values from
    // 9. False (nothing read) for a payload too short or a count above 4.
    static bool ReadPartDurabilities(const zk_uint8* payload, zk_uint32 size, Durabilities* out);
    // Part entry i's remaining = received value i clamped into the entry's bounds.
    static void ApplyPartDurabilities(CharacterCtrl* character, const Durabilities& values);

private:
    void ReportPartChange();
    // Part i's map object (its BossParam id, in the current map) to its dummy polygon; nothing
    // for id 0, without a current map or object, or for dummy polygon 0.
    void PlacePartMapObject(const void* boss, zk_uint32 i);
    void SendIfChanged();

    CharacterCtrl* m_character = nullptr;
    zk_uint32 m_destroyedParts = 0;
    zk_int32 m_partGroupCounters[kPartGroupCount] = {};
    zk_uint32 m_partGroupActive = 0;
    zk_uint32 m_modelStates = 0;
    Durabilities m_sentDurability;
    Durabilities m_currentDurability;
};
