// The damage member of the motion sub-components: starts the full-body damage reaction with its
// category, direction, distance, kind and a random rotation, keeps the duration and the down test
// current, and sends the landing, ragdoll-end, sit-up and sit-down requests. Each request bit it
// reads is cleared in the frame it is seen; a damage waits (bit kept) while damage is suppressed.
//
// The random rotation draws from the member's own generator, seeded from the character's handle:
// the members of different characters update at once on different task workers, so they must not
// share one. A few table writes per update; runs on the task worker of the character's animation.
#pragma once

#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "ClassLibrary/Core/Util/XorShiftRandom.h"
#include "Title/Source/Game/Character/Motion/ChrMotionTableMember.h"

namespace ZKKR {
class ZKAllocator;
}

class ChrDamageMotionCtrl : public ChrMotionTableMember {
public:
    enum Request : zk_uint32 {
        kDamageFullBody,
        kSitUpFaceUp,
        kSitUpFaceDown,
        kRagDollEnd,
        kDamageLanding,
        kHitBack,
        kSitDown,
        kRequestCount
    };
    enum Param : zk_uint32 {
        kDmgCategory,
        kDmgDirection,
        kDmgDistance,
        kDmgDuration,
        kIsDown,
        kDmgReturnSpeed,
        kDmgDownOrUp,
        kDmgSlashOrThrust,
        kKnockBackTurnSpeed,
        kDmgBankingSpeed,
        kDmgHitBackEventId,
        kDmgHitBackHold,
        kDmgRotation,
        kParamCount
    };
    static const char* const kRequestNames[kRequestCount];
    static const char* const kParamNames[kParamCount];

    explicit ChrDamageMotionCtrl(ZKKR::ZKAllocator* allocator);
    ~ChrDamageMotionCtrl() override;

    // False only without character or network. Seeds the rotation's generator.
    bool Bind(CharacterCtrl* character, MorphemeMotionCtrl* network) override;
    // Clears the (empty) state table and forgets character and network.
    void Unbind() override;
    void Update(zk_float32 stepTime) override;

    // A new rotation (x, y, z, 1) from the common row's ranges: x and z within ±their range, y
    // kept away from the previous y (see the source).
    Vector4 DrawRotation();

    const Vector4& GetRotation() const { return m_rotation; }
    XorShiftRandom& GetRandom() { return m_random; }

    // The damage member's unbind, which the hit-back member shares: the first table cleared,
    // character and network forgotten.
    static void UnbindShared(MorphemeControlParamTable* firstTable, CharacterCtrl** character,
                             MorphemeMotionCtrl** network);

private:
    MorphemeControlParamTable m_states;
    Vector4 m_rotation = {0.0f, 0.0f, 0.0f, 0.0f};
    XorShiftRandom m_random;
};
