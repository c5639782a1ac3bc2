/*
 * Holds one process-wide services pointer, null until set; the setter stores it without taking
 * ownership.
 */
#include "Title/Source/Game/Online/SaveDataStandIn.h"

namespace SaveDataStandIn {
SaveDataServices* g_services = nullptr;
}  // namespace SaveDataStandIn

SaveDataServices* GetSaveDataServices() { return SaveDataStandIn::g_services; }
void SetSaveDataServices(SaveDataServices* services) { SaveDataStandIn::g_services = services; }
