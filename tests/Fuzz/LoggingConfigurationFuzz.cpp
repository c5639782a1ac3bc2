// Logging configuration from outside (properties files and the command line feed the system
// properties): each line of the input is read as properties text, its key placed below
// "Core_Logging.", and the whole set configures a fresh logging system, which is then torn down.
// Nothing is logged, so no appender opens a file or a stream.
#include <cstddef>
#include <cstdint>

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Core/System/SettingsTable.h"
#include "ClassLibrary/Logging/ZKLogManager.h"
#include "Fixtures/LoggingCapture.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Longer inputs only repeat what shorter ones reach, and keep the log heap within its size.
    if (size > 4096) return 0;
    ZKKR::ZKAllocator* heap = GetSystemHeapAllocator();
    ZKSY::SettingsTable text(heap);
    text.LoadFromText(reinterpret_cast<const char*>(data), static_cast<zk_uint32>(size), 0, true);
    ZKSY::SettingsTable properties(heap);
    text.ForEach([&](const ZKTX::ZKWString& key, const ZKTX::ZKWString& value) {
        ZKTX::ZKWString full(heap);
        full.assign(u"Core_Logging.");
        full.append(key);
        properties.Set(full, value);
    });
    ZKTest::LoggingSession session;
    ZKLG::ConfigureLoggingFromProperties(&properties, heap);
    return 0;
}
