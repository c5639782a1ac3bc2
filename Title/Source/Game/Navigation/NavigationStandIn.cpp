#include "Title/Source/Game/Navigation/NavigationStandIn.h"

#include "Title/Source/Game/World/GameCallLog.h"

void NvLocationFinder::SetPosition(const Vector4& position) {
    if (position.x == m_position.x && position.y == m_position.y && position.z == m_position.z &&
        position.w == m_position.w)
        return;
    m_position = position;
    m_positionUpdatePending = true;
}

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
