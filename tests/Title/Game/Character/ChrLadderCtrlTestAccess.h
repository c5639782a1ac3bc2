// Lets tests put a ladder control into a state its inputs would take many frames to reach.
#pragma once

#include "Title/Source/Game/Character/Action/Locomotion/ChrLadderCtrl.h"
#include "Title/Source/Game/Character/Action/Locomotion/ChrLadderOccupancy.h"

struct ChrLadderCtrlTestAccess {
    static void SetDashHeld(ChrLadderCtrl& ladder, bool held) { ladder.m_dashHeld = held ? 1 : 0; }
    static void SetCurrentRung(ChrLadderCtrl& ladder, zk_int32 rung) { ladder.m_currentRung = rung; }
    static void SetClimbState(ChrLadderCtrl& ladder, zk_int32 state) { ladder.m_climbState = state; }
    static void SetSliding(ChrLadderCtrl& ladder, bool sliding) { ladder.m_sliding = sliding ? 1 : 0; }
    static void SetVerticalSpeed(ChrLadderCtrl& ladder, zk_float32 speed) { ladder.m_verticalSpeed = speed; }
    // On the ladder entity (registered, attached, state 4) at the rung, without the mount.
    static void PlaceOnLadder(ChrLadderCtrl& ladder, GameEntity* entity, zk_int32 topRung, zk_int32 rung) {
        ChrLadderOccupancy* registry = GetChrLadderOccupancy();
        if (ladder.m_ticket == 0 && registry != nullptr) ladder.m_ticket = registry->Enter(entity, ladder.m_owner);
        ladder.m_topRung = topRung;
        ladder.m_currentRung = rung;
        // Through SetState, so that the state left gives its counters back and state 4 holds its own.
        ladder.SetState(ChrLadderCtrl::kStateOnLadder);
    }
};
