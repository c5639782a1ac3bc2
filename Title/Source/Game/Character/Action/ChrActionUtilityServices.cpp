/*
 * Holds one process-wide services pointer. It is borrowed: setting another deletes nothing, so the
 * installer keeps the object alive until it is replaced or reset to null.
 */
#include "Title/Source/Game/Character/Action/ChrActionUtilityServices.h"

namespace ChrActionUtilityServicesDetail {
ChrActionUtilityServices* g_services = nullptr;
}  // namespace ChrActionUtilityServicesDetail

ChrActionUtilityServices::~ChrActionUtilityServices() = default;

ChrActionUtilityServices* GetChrActionUtilityServices() {
    return ChrActionUtilityServicesDetail::g_services;
}
void SetChrActionUtilityServices(ChrActionUtilityServices* services) {
    ChrActionUtilityServicesDetail::g_services = services;
}
