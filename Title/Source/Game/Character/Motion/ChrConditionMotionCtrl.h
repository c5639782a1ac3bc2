// The condition member of the motion sub-components: the tired and injured blends, the equipment
// load over both hands and the hands-up blends, every frame from the status and attribute records
// and the calculator. Its request table is bound with no names. A few table writes per update;
// runs on the task worker of the character's animation.
#pragma once

#include "Title/Source/Game/Character/Motion/ChrMotionTableMember.h"

namespace ZKKR {
class ZKAllocator;
}

class ChrConditionMotionCtrl : public ChrMotionTableMember {
public:
    enum Param : zk_uint32 {
        kBlendWeightTire,
        kBlendWeightInjured,
        kLoadTotalWeight,
        kLoadRWeight,
        kLoadLWeight,
        kBlendWeightHandsUpS,
        kBlendWeightHandsUpF,
        kParamCount
    };
    static const char* const kParamNames[kParamCount];
    // The load curve of the total load.
    static constexpr zk_int32 kLoadCurveTotal = 2;

    explicit ChrConditionMotionCtrl(ZKKR::ZKAllocator* allocator);

    // False only without character or network.
    bool Bind(CharacterCtrl* character, MorphemeMotionCtrl* network) override;
    void Update(zk_float32 stepTime) override;
};
