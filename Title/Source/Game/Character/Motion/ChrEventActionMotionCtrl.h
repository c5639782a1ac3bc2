// The event-action member of the motion sub-components: event actions and their loops, sub-actions,
// weapon hiding, the hands' IK targets, bonfires with their menu, and gestures. Pending counts of
// the status record are consumed one per frame, so two requests raised together play in two
// consecutive frames; request bits are cleared in the frame they are seen. A few table writes
// per update; runs on the task worker of the character's animation.
#pragma once

#include "Title/Source/Game/Character/Motion/ChrMotionTableMember.h"

namespace ZKKR {
class ZKAllocator;
}

class ChrEventActionMotionCtrl : public ChrMotionTableMember {
public:
    enum Param : zk_uint32 {
        kIsEventAction,
        kEventActionCategory,
        kEventActionSpeed,
        kEventActionLHandIk,
        kEventActionRHandIk,
        kEventActionLHandIkTarget,
        kEventActionRHandIkTarget,
        kWeaponHideCategory,
        kIsEventActionLoop,
        kIsBonfire,
        kGestureCategory,
        kBonfireCategory,
        kParamCount
    };
    enum Request : zk_uint32 {
        kEventAction,
        kEventSubAction,
        kChangeHide,
        kEventActionLoopEnd,
        kGesture,
        kBonfire,
        kBonfireMenu,
        kRequestCount
    };
    static const char* const kParamNames[kParamCount];
    static const char* const kRequestNames[kRequestCount];
    // The pending counts among the status record's request counters.
    static constexpr zk_int32 kCounterEventAction = 5;
    static constexpr zk_int32 kCounterLoopEnd = 6;
    static constexpr zk_int32 kCounterHide = 9;
    static constexpr zk_int32 kCounterLoopStart = 10;

    explicit ChrEventActionMotionCtrl(ZKKR::ZKAllocator* allocator);

    // False without character or network or when either table fails to bind. A character that
    // starts up at a bonfire (start-up kind 1) starts with the bonfire parameter set.
    bool Bind(CharacterCtrl* character, MorphemeMotionCtrl* network) override;
    // Clears both tables and forgets character and network.
    void Unbind() override;
    void Update(zk_float32 stepTime) override;
};
