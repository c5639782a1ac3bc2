// The ladder member of the motion sub-components: while the action control has a ladder control,
// the ladder state, dash, direction and the move row's speeds scaled by the load, the ladder start
// with its type and the end at the top or bottom. The start and end bits are left to their
// owner. Runs on the task worker of the character's animation.
#pragma once

#include "Title/Source/Game/Character/Motion/ChrMotionTableMember.h"

namespace ZKKR {
class ZKAllocator;
}

class ChrLadderMotionCtrl : public ChrMotionTableMember {
public:
    enum Request : zk_uint32 {
        kLadderUpStart,
        kLadderDownStart,
        kLadderStart,
        kLadderUpEnd,
        kLadderDownEnd,
        kRequestCount
    };
    enum Param : zk_uint32 {
        kIsLadder,
        kLadderMove,
        kLadderDash,
        kLadderLoadWeight,
        kLadderStartType,
        kLadderMoveUpSpeed,
        kLadderMoveDownSpeed,
        kLadderDashSpeed,
        kLadderFallSpeed,
        kParamCount
    };
    static const char* const kRequestNames[kRequestCount];
    static const char* const kParamNames[kParamCount];
    // The load curve that slows the ladder speeds.
    static constexpr zk_int32 kCurveLadderLoad = 28;

    explicit ChrLadderMotionCtrl(ZKKR::ZKAllocator* allocator);

    // Both required; true. A character that starts up on a ladder (start-up type 17 or start-up
    // kind 2) starts with "ControlParameters|IsLadder" set.
    bool Bind(CharacterCtrl* character, MorphemeMotionCtrl* network) override;
    void Update(zk_float32 stepTime) override;
};
