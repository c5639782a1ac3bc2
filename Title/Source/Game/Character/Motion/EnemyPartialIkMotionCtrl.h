// The partial-IK member of an enemy's or boss's animation network: the head's look-at target and
// weight from the enemy's look-at control, the uneven-terrain weights from the status record, and
// up to eight two-bone foot IK targets exchanged with the move IK's foot locks (the network
// reports where each foot is animated; a locked foot's pinned position goes back as its target,
// an unlocked one gets weight 0 and keeps its last target). Vectors pass through the table's
// half-turn frame conversion. Bosses, whose action control has no move IK, skip the feet. A name
// the network lacks skips its writes. Update is O(1). Runs on the task worker of the character's
// animation.
#pragma once

#include "Title/Source/Game/Character/Motion/ChrMotionSubComponent.h"
#include "Title/Source/Graphics/Morpheme/MorphemeControlParamTable.h"

namespace ZKKR {
class ZKAllocator;
}

class EnemyPartialIkMotionCtrl : public ChrMotionSubComponent {
public:
    static constexpr zk_uint32 kFootCount = 8;
    enum Param : zk_uint32 {
        kLookAtTarget = 0,
        kUnevenTerrainBlendWeight = 1,
        kUnevenTerrainHips = 2,
        kFootPos = 3,         // 3-10
        kFootWeight = 11,     // 11-18
        kFootAnimPos = 19,    // 19-26
        kLookAtWeight = 27,
        kParamCount = 28
    };
    static const char* const kParamNames[kParamCount];
    // The vector parameters among them.
    static const char* const kVectorParamNames[1 + 2 * kFootCount];

    explicit EnemyPartialIkMotionCtrl(ZKKR::ZKAllocator* allocator);
    ~EnemyPartialIkMotionCtrl() override;

    // False without character or network.
    bool Bind(CharacterCtrl* character, MorphemeMotionCtrl* network) override;
    void Unbind() override;
    // Seed, look-at, uneven terrain, feet.
    void Update(zk_float32 stepTime) override;

    const MorphemeControlParamTable& GetParamTable() const { return m_params; }

private:
    CharacterCtrl* m_character = nullptr;
    MorphemeControlParamTable m_params;
};
