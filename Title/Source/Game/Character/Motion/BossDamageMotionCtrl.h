// The boss's damage member of the motion sub-components: turns the status record's marks of a part
// damage (flag 42), a part destruction (flag 43) and a full-body damage (flag 49) into at most one
// animation request a frame with its damage category (part number + 800 for the parts), sends the
// get-up (flag 40) face up or down by the ragdoll root, and tells the network whether every
// breakable part is destroyed. Each mark it acts on is cleared in that frame.
//
// A few table writes per update; runs on the task worker of the character's animation.
#pragma once

#include "Title/Source/Game/Character/Motion/ChrMotionTableMember.h"

namespace ZKKR {
class ZKAllocator;
}

class BossDamageMotionCtrl : public ChrMotionTableMember {
public:
    enum Request : zk_uint32 {
        kDamageParts,
        kDestructionParts,
        kDamageFullBody,
        kSitUpFaceUp,
        kSitUpFaceDown,
        kRequestCount
    };
    enum Param : zk_uint32 { kDmgCategory, kIsAllPartsDestruction, kParamCount };
    static const char* const kRequestNames[kRequestCount];
    static const char* const kParamNames[kParamCount];
    // A part's damage category is its number plus this.
    static constexpr zk_int32 kPartCategoryBase = 800;

    explicit BossDamageMotionCtrl(ZKKR::ZKAllocator* allocator);
    ~BossDamageMotionCtrl() override;

    // False without character or network; names the network lacks stay unbound.
    bool Bind(CharacterCtrl* character, MorphemeMotionCtrl* network) override;
    // Clears the three tables and forgets character and network.
    void Unbind() override;
    void Update(zk_float32 stepTime) override;


private:
    MorphemeControlParamTable m_nodes;
};
