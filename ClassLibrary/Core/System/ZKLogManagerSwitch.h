// The log manager's process-wide enabled switch and its configuration from system properties, as
// the runtime drives them at start-up and shutdown. Until the logging module exists the switch is
// a plain flag and nothing is configured.
#pragma once

namespace ZKKR {
class ZKAllocator;
}
namespace ZKSY {
class SettingsTable;
}

namespace ZKLG {

void SetLogManagerEnabled(bool enabled);
bool IsLogManagerEnabled();
// Configures categories, appenders and layouts from the properties while the switch is on.
// False when the switch is off or there is no log manager (always, for now).
bool ConfigureLoggingFromProperties(ZKSY::SettingsTable* properties, ZKKR::ZKAllocator* heap);
// How many times the configuration was asked for, so start-up can be checked while nothing is
// configured.
int GetLoggingConfigurationRequestCount();

}  // namespace ZKLG
