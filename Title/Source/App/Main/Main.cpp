// Process entry of the game. Brings up the class library's runtime from the command line, reports
// what it set up, and shuts it down again.
#include <cstdio>
#include <string>

#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "ClassLibrary/Core/System/SettingsTable.h"
#include "ClassLibrary/Core/System/ZKSystemProperties.h"
#include "ClassLibrary/Core/System/ZKRuntime.h"
#include "ClassLibrary/IO/Binder/BinderModule.h"
#include "ClassLibrary/Logging/LoggingModule.h"
#include "ClassLibrary/Logging/Network/LoggingNetworkModule.h"

namespace {

// Only names that carry no secret are printed; the property set itself never is.
std::string Narrow(const ZKTX::ZKWString& text) {
    const ZKTX::ZKString narrow = text.convertTo(ZKTX::CS_UTF8);
    return std::string(narrow.data(), narrow.size());
}

}  // namespace

int main(int argc, char** argv) {
    // Start-up registration, in its documented order, before the runtime starts.
    ZKRF::RegisterReflectionModule();
    ZKLG::RegisterLoggingModule();
    ZKNW::RegisterLoggingNetworkModule();
    // Before the file-device manager is first built, so that it makes the binder image providers.
    ZKIOD::RegisterBinderModule();
    ZKSY::InitializeRuntimeUtf8(argc, argv);
    ZKSY::SettingsTable* properties = ZKSY::GetSystemProperties();
    std::printf("Greyvault2: runtime started (language %s, region %s, %u system properties)\n",
                Narrow(ZKSY::GetSystemProperty(*properties, ZKSY::SystemProperty::SystemLanguage)).c_str(),
                Narrow(ZKSY::GetSystemProperty(*properties, ZKSY::SystemProperty::SystemRegion)).c_str(),
                properties->GetCount());
    ZKSY::FinalizeRuntime();
    std::printf("Greyvault2: runtime shut down\n");
    return 0;
}
