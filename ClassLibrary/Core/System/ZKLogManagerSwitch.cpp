#include "ClassLibrary/Core/System/ZKLogManagerSwitch.h"

namespace ZKLG {

namespace {
bool s_enabled = false;
int s_configurationRequests = 0;
}

void SetLogManagerEnabled(bool enabled) { __atomic_store_n(&s_enabled, enabled, __ATOMIC_RELEASE); }

bool IsLogManagerEnabled() { return __atomic_load_n(&s_enabled, __ATOMIC_ACQUIRE); }

bool ConfigureLoggingFromProperties(ZKSY::SettingsTable*, ZKKR::ZKAllocator*) {
    ++s_configurationRequests;
    return false;
}

int GetLoggingConfigurationRequestCount() { return s_configurationRequests; }

}  // namespace ZKLG
