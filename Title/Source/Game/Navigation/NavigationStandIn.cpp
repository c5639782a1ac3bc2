/*
 * Answers from one shared object that callers can change beforehand; the start is copied, so x, z
 * and w pass through and only y can differ.
 */
#include "Title/Source/Game/Navigation/NavigationStandIn.h"

#include "Title/Source/Game/World/GameCallLog.h"

SnapStartToFloorStandIn& GetSnapStartToFloorStandIn() {
    static SnapStartToFloorStandIn answers;
    return answers;
}

Vector4 SnapStartToFloor(const Vector4& start) {
    GameCallLog::Add("Navigation", "SnapStartToFloor");
    const SnapStartToFloorStandIn& answers = GetSnapStartToFloorStandIn();
    Vector4 moved = start;
    if (answers.hasFloor) moved.y = answers.floorY;
    return moved;
}
