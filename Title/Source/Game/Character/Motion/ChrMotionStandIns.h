// Stand-in for: hit-back motion
// Recording stand-in for the hit-back member of the motion sub-components (the damage reaction's
// hit-back animation driver): it binds its two control parameters, counts its binds and updates
// (which run on task workers, so they are not logged), records its unbind and destruction in the
// shared GameCallLog as "ChrHitBackMotionCtrl.<Hook>" and shares the damage member's unbind. It
// drives nothing. Delete when the real one lands.
#pragma once

#include "Title/Source/Game/Character/Motion/ChrMotionSubComponent.h"
#include "Title/Source/Graphics/Morpheme/MorphemeControlParamTable.h"

namespace ZKKR {
class ZKAllocator;
}

class ChrHitBackMotionCtrl : public ChrMotionSubComponent {
public:
    enum Param : zk_uint32 { kDmgHitBackEventId, kDmgHitBackHold, kParamCount };
    static const char* const kParamNames[kParamCount];

    explicit ChrHitBackMotionCtrl(ZKKR::ZKAllocator* allocator);
    ~ChrHitBackMotionCtrl() override;
    // False without character or network, or when its set-up is listed as failing.
    bool Bind(CharacterCtrl* character, MorphemeMotionCtrl* network) override;
    void Unbind() override;
    void Update(zk_float32 stepTime) override;

    const MorphemeControlParamTable& GetParamTable() const { return m_params; }
    CharacterCtrl* GetCharacter() const { return m_character; }
    zk_int32 bindCount = 0;
    zk_int32 updateCount = 0;

private:
    MorphemeControlParamTable m_params;
    CharacterCtrl* m_character = nullptr;
    MorphemeMotionCtrl* m_network = nullptr;
};
