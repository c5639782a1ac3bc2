/*
 * Answers the component's run-time class through a virtual call, so a base pointer suffices.
 */
#include "Title/Source/Game/World/Bullet/BulletOwnerStandIns.h"

ZKRF::ZKRuntimeClass* MapBulletSlotComponent::GetRuntimeClass() const {
    return ZKRF::GetRuntimeClassOf<MapBulletSlotComponent>();
}
