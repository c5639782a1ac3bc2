// Applies the damage of one hit as another peer decided it to the local copy of the character:
// packets 28 (the attacker's machine to the damaged character's owner), 29 (the owner to all) and
// 30 (as 28) of 188 bytes, and 31, a generated character's part durabilities (9 + 4n bytes, n at
// most 4). A packet of the wrong size, one whose damage parameter row (and the control row its
// first word names) is missing, or one from a peer that may not speak for it is dropped before
// anything changes, as is a hit on a character that is dead or has no hit points left. A 28 or 30
// must name a character driven here and come from its attacker's owner (the session host for a hit
// without an attacking character); a 29 from the target's owner, or from the attacker's owner when
// the target is driven here; a 31 from the owner of the character it names.
//
// Damage wire form (little-endian): 0 target id, 4 attacker id (0: none), 8 damage parameter id,
// 12 the hit's weight, 16 the attack power's words 0-31 (128 bytes), 144 the hit direction, 156
// the defender-side direction (three floats each), 168 int16 height of the hit point above the
// target (cm), 170 uint16 its horizontal distance (cm), 172 the distance factor x 255, 173 the
// chance word x 255, 174 the stamina weight x 100 (0..255), 176 uint16 the stamina scale x 100,
// 178 int16 the dummy polygon, 180 the body part; 181 bits 0-4 the stagger kind, 5 chance set,
// 6 critical result, 7 stagger-through; 182 bit 0 bullet, bit 2 no owner, bits 3-6 the factor
// index; 183 bits 0-2 the attack kind; 184 bits 0-2 the critical direction. Carried word 32 is not
// on the wire and arrives as 1.0.
//
// Installed by the character manager; main thread only; each packet is O(1).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Character/Damage/ChrDamageActionCtrl.h"
#include "Title/Source/Game/Character/Damage/ChrDamageAmounts.h"
#include "Title/Source/Game/Character/Network/ChrPacketReceiver.h"

class CharacterCtrl;
struct HitDamageResult;

// One hit's damage as the character core hands it to the senders: the damaged character, the
// attacking character (or none), the damage parameter id, the hit's context and attack power.
struct ChrDamageEvent {
    CharacterCtrl* target = nullptr;
    CharacterCtrl* attacker = nullptr;
    // The attacker is not recorded as the hit's owner on receipt.
    bool attackerNotOwner = false;
    zk_int32 damageParamId = -1;
    HitContext context;
    ChrAttackPower power;
};

class ChrDamagePacketReceiver : public ChrPacketReceiver {
public:
    static constexpr zk_uint8 kTypeToOwner = 28;
    static constexpr zk_uint8 kTypeToAll = 29;
    static constexpr zk_uint8 kTypeUnsent = 30;
    static constexpr zk_uint8 kTypeParts = 31;
    static constexpr zk_size_t kDamageSize = 188;
    static constexpr zk_uint32 kMaxPartValues = 4;
    static constexpr zk_size_t kPartsHeadSize = 9;

    // The action type of a notice whose hit played a reaction.
    static constexpr zk_int32 kNoticeHitReaction = 3;

    ChrDamagePacketReceiver();
    void OnReceivePacket(zk_uint8 type, const zk_uint8* body, zk_uint16 size, const ZKJT::JTPlayerDataHandle& sender) override;
};

void PackDamagePacket(const ChrDamageEvent& event, zk_uint8 (&out)[ChrDamagePacketReceiver::kDamageSize]);
// What the AI and enemy generator managers hear of a received hit's applied result: kind 1 when
// the hit landed (taken, guarded, critical or parried), else 0 (they hear nothing); a reaction
// played is action type 3 with the damage type as its value.
HitDamageResult DamageNoticeOf(const DamageResult& result);
// False for a size other than 188, a damage parameter id whose rows are missing (checked first,
// before any character is looked up) or a target that is no live character (no hit points left or
// flagged dead). The hit position is
// rebuilt from the target's position, the direction, height and distance; both directions arrive
// normalised.
bool UnpackDamagePacket(const zk_uint8* body, zk_size_t size, ChrDamageEvent* out, DamageSource* source);

// Type 28 to the peer that drives the damaged character; false without a session or when no other
// peer drives it.
bool SendDamageToOwner(const ChrDamageEvent& event);
// Type 29 to all peers; false without a session.
bool SendDamageToAll(const ChrDamageEvent& event);
// Type 31 (9 + 4n bytes, n at most 4) to all peers; false without a session or for another size.
bool SendDamageParts(const zk_uint8* payload, zk_size_t size);
