// The hit-back member of the motion sub-components: plays the knock-back of a hit once per pending
// hit back (status flag 33), handing the network the distance, duration and event id the damage
// side chose and whether both hands hold the weapon. A few table writes per update; runs on the
// task worker of the character's animation.
#pragma once

#include "Title/Source/Game/Character/Motion/ChrMotionTableMember.h"

namespace ZKKR {
class ZKAllocator;
}

class ChrHitBackMotionCtrl : public ChrMotionTableMember {
public:
    enum Param : zk_uint32 {
        kDmgHitBackDistance,
        kDmgHitBackDuration,
        kDmgHitBackEventId,
        kDmgHitBackHold,
        kParamCount
    };
    enum Request : zk_uint32 { kHitBack, kRequestCount };
    static const char* const kParamNames[kParamCount];
    static const char* const kRequestNames[kRequestCount];

    explicit ChrHitBackMotionCtrl(ZKKR::ZKAllocator* allocator);
    // False without character or network, or when a table cannot be bound (no memory). Names the
    // network lacks stay unresolved.
    bool Bind(CharacterCtrl* character, MorphemeMotionCtrl* network) override;
    // Clears both tables and forgets character and network.
    void Unbind() override;
    void Update(zk_float32 stepTime) override;

    CharacterCtrl* GetCharacter() const { return m_character; }
};
