/*
 * Runs one movement frame from base-class steps, choosing a single source for the move vector
 * before velocity is published and the turn applied.
 */
#include "Title/Source/Game/Character/Physics/ChrKindMovementStandIns.h"

#include "Title/Source/Game/World/GameCallLog.h"

void ChrMovementCtrlStandIn::Update(zk_float32 frameTime, const Vector4& desiredDirection,
                                    zk_float32 turnMode) {
    GameCallLog::Add(m_name, "Update");
    ++updateCount;
    ClassifyMovement(frameTime);
    UpdateSlopeFactors(frameTime);
    // The forced vector is cleared once taken, so it drives one update and outranks steering.
    if (HasForcedMoveVector()) {
        Vector4 forced;
        GetForcedMoveVector(&forced);
        SetMoveVector(forced);
        ClearForcedMoveVector();
    } else if (IsSteeringRequested()) {
        FollowSteeringPoint(frameTime);
    } else {
        SetMoveVector(scriptedMove);
    }
    PublishVelocity(true);
    TurnTowards(frameTime, desiredDirection, turnMode);
}
