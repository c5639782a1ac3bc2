#include "Title/Source/Game/Navigation/NavigationStandIn.h"

#include <new>
#include <map>
#include <utility>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Reflection/ZKRuntimeClass.h"
#include "Title/Source/Game/Character/Core/CharacterCtrlBase.h"
#include "Title/Source/Game/World/GameCallLog.h"
#include "Title/Source/Game/World/NaviGraphLocationComponent.h"

void NvLocationFinder::SetPosition(const Vector4& position) {
    if (position.x == m_position.x && position.y == m_position.y && position.z == m_position.z &&
        position.w == m_position.w)
        return;
    m_position = position;
    m_positionUpdatePending = true;
}

NvNavigationSystem::~NvNavigationSystem() {
    while (!m_finders.empty()) ReleaseLocationFinder(m_finders.back());
}

NvLocationFinder* NvNavigationSystem::CreateLocationFinder() {
    Log("CreateLocationFinder");
    if (m_graphWorld == nullptr || m_controlAllocator == nullptr) return nullptr;
    void* block = m_controlAllocator->AllocateAligned(sizeof(NvLocationFinder), 16);
    if (block == nullptr) return nullptr;
    NvLocationFinder* finder = new (block) NvLocationFinder();
    m_finders.push_back(finder);
    return finder;
}

void NvNavigationSystem::ReleaseLocationFinder(NvLocationFinder* finder) {
    if (finder == nullptr) return;
    Log("ReleaseLocationFinder");
    for (auto it = m_finders.begin(); it != m_finders.end(); ++it) {
        if (*it != finder) continue;
        m_finders.erase(it);
        finder->~NvLocationFinder();
        m_controlAllocator->Free(finder);
        return;
    }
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
