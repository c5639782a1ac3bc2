// Recording stand-ins for what the AI script's queries about the AI itself read and the AI side,
// the camera, the online layer and the character do not offer yet: the AI's damage record, party,
// memory (with the sight test), range bands, the enemy weapon controller, and the few per-character
// facts the character does not publish (its movement controller, its hostile-to-all byte, whether
// the camera has its bounds in view). Each answers from
// public fields that tests set.
//
// Delete each when the real one lands. Main thread only.
#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"

class ChrAi;
class CharacterCtrl;
class CharacterMovementCtrl;

// The damage the AI took: totals by the attacker's relation kind (0-2), without attacker, with a
// special property, by damage type (0-3), five hit counters and the four last-damage bits.
struct ChrAiDamageRecord {
    static constexpr zk_uint32 kBitRestartedByHit = 0x1;
    static constexpr zk_uint32 kBitLastHitKind4 = 0x2;
    static constexpr zk_uint32 kBitLastHitHeavy = 0x4;
    static constexpr zk_uint32 kBitLastAttackerKind2 = 0x8;

    zk_int32 relationTotals[3] = {0, 0, 0};
    zk_int32 withoutAttacker = 0;
    zk_int32 special = 0;
    zk_int32 typeTotals[4] = {0, 0, 0, 0};
    zk_int32 hitCounters[5] = {0, 0, 0, 0, 0};
    zk_uint32 lastDamageBits = 0;
};

// A party of AIs: its id (0 for none) and its members in order. Each member keeps its own eight
// party bytes and party value (ChrAi::partyBytes, partyValue).
struct ChrAiParty {
    // The member at slot, null outside the list.
    ChrAi* GetMember(zk_int32 slot) const {
        return slot >= 0 && slot < static_cast<zk_int32>(members.size()) ? members[slot] : nullptr;
    }
    zk_int32 id = 0;
    std::vector<ChrAi*> members;
    // Told which direction number a member's orbit took around the target; kept in order.
    struct OrbitNotice {
        ChrAi* member = nullptr;
        zk_int32 direction = 0;
    };
    void NoticeOrbitDirection(ChrAi* member, zk_int32 direction) {
        orbitNotices.push_back({member, direction});
    }
    std::vector<OrbitNotice> orbitNotices;
};

// The characters the AI remembers, and its sight test: whether the character can be seen from a
// point (every call is recorded; the characters in hidden fail it).
struct ChrAiMemory {
    struct SightTest {
        Vector4 from = {0.0f, 0.0f, 0.0f, 0.0f};
        const CharacterCtrl* target = nullptr;
    };
    bool Remembers(const CharacterCtrl* character) const;
    virtual ~ChrAiMemory() = default;
    virtual bool CanSee(const Vector4& from, const CharacterCtrl* target);

    std::vector<const CharacterCtrl*> entries;
    std::vector<const CharacterCtrl*> hidden;
    std::vector<SightTest> sightTests;
};

// At most 32 (lower, upper) distance pairs, and whether the AI target is valid for them.
struct ChrAiRangeBands {
    static constexpr zk_int32 kMaxBands = 32;
    struct Band {
        zk_float32 lower = 0.0f;
        zk_float32 upper = 0.0f;
    };
    // False once 32 are held.
    bool Add(zk_float32 lower, zk_float32 upper);
    Band bands[kMaxBands] = {};
    zk_int32 count = 0;
    bool targetValid = true;
};

// A character's enemy weapon controller, which its action controller hands out: the weapon held at
// each index.
struct EnemyEquipWeaponCtrl {
    bool HasWeapon(zk_int32 index) const;
    std::vector<zk_int32> weaponIndices;
};

// What the AI queries ask of a character that it does not publish yet. A character without an
// entry answers as one without movement controller or weapons, not hostile to all
// and out of view.
struct ChrAiCharacterFacts {
    const CharacterMovementCtrl* movementCtrl = nullptr;
    EnemyEquipWeaponCtrl* enemyWeapons = nullptr;
    zk_uint8 hostileToAll = 0;
    // The camera has the character's bounds inside the view.
    bool inView = false;

    // The facts of a character (null: none); Set copies them, Clear forgets them all.
    static const ChrAiCharacterFacts* Find(const CharacterCtrl* character);
    static void Set(const CharacterCtrl* character, const ChrAiCharacterFacts& facts);
    static void Clear();
};
