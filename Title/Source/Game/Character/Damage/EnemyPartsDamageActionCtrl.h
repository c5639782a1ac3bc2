// The damage reaction of characters with breakable body parts (enemies and bosses): the
// character's damage reaction controller, plus the parts. A hit on a part (the hit's part byte,
// non-zero) with a BossPartsParam row (part + 100 x the model number) wears the part's durability
// entry down, never below its lower bound and, while the part hold is on, never to 0; the row's
// hit value replaces the second and third defender material of the hit's effects. A part that
// someone else hit raises its reaction (status flag 42 and the damaged part number) on a later
// update: one part an update, lowest part first, none while the character is dying or dead.
//
// Holds its character without owning it. Every operation is O(1) (at most one row search a part).
// Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Character/Damage/ChrDamageActionCtrl.h"

class EnemyPartsDamageActionCtrl : public ChrDamageActionCtrl {
public:
    // Parts 0 to 19 can wait for their reaction.
    static constexpr zk_int32 kPendingPartCount = 20;

    EnemyPartsDamageActionCtrl() = default;
    ~EnemyPartsDamageActionCtrl() override;

    // The base's binding; on success no part waits.
    bool Initialise(CharacterCtrl* character) override;
    // The base's update, then the part reaction.
    void Update(zk_float32 dt) override;

    // ---- The steps, also callable on their own (tests).
    // The hit on the part (0: none) with the damage wears its durability entry; a hit from anyone
    // but the character itself leaves the part waiting for its reaction. Answers the durability
    // entry number worn (-1: none).
    zk_int32 ApplyPartDurability(zk_uint8 part, zk_int32 damage, bool fromSelf);
    // The lowest waiting part stops waiting and raises its reaction when it may and has one.
    void RaisePartReaction();

    zk_uint32 GetPendingParts() const { return m_pendingParts; }
    // The durability entry the last applied hit wore (-1: none).
    zk_int32 GetLastPartEntry() const { return m_lastPartEntry; }
    // The character's BossPartsParam row of the part, or null.
    const void* FindPartRow(zk_int32 part) const;

protected:
    // The base's values, with the hit's part.
    void ComputeDamage(ChrDamageValues* values, const DamageSource& source, const HitContext& context,
                       const ReactionRequest& request, const ChrAttackPower& power) override;
    // The part's durability first, then the base's values.
    void ApplyDamageValues(DamageResult* result, const ChrDamageValues& values, const HitContext& context,
                           const ChrAttackPower& power) override;
    // The base's materials, with the part row's hit value as the second and third.
    void GetHitEffectValues(zk_int32 (&out)[4], const HitContext& context) const override;

    zk_uint32 m_pendingParts = 0;
    zk_int32 m_lastPartEntry = -1;
};
