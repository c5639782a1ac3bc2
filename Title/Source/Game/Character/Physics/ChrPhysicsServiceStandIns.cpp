/*
 * Hands out registration numbers from a counter that starts at 1 and separately counts those not
 * yet returned.
 */
#include "Title/Source/Game/Character/Physics/ChrPhysicsServiceStandIns.h"

#include "Title/Source/Game/Character/Core/ChrStandInSupport.h"

namespace ChrPhysicsServiceStandIns {

zk_int32& RegistrationsOut() {
    // A function-local static is initialised on first use, so callers do not depend on start-up
    // order.
    static zk_int32 out = 0;
    return out;
}

zk_uint32& NextRegistration() {
    static zk_uint32 next = 1;
    return next;
}

}  // namespace ChrPhysicsServiceStandIns

zk_uint32 AcquireChrPhysicsRegistration() {
    ++ChrPhysicsServiceStandIns::RegistrationsOut();
    ChrStandInLog("ChrPhysicsService", "Acquire");
    return ChrPhysicsServiceStandIns::NextRegistration()++;
}

void ReleaseChrPhysicsRegistration(zk_uint32 registration) {
    // Numbering starts at 1, so 0 can mean no registration: it changes neither count nor log.
    if (registration == 0) return;
    --ChrPhysicsServiceStandIns::RegistrationsOut();
    ChrStandInLog("ChrPhysicsService", "Release");
}

zk_int32 GetChrPhysicsRegistrationsOut() { return ChrPhysicsServiceStandIns::RegistrationsOut(); }
