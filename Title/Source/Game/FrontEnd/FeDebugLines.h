// The value of a debug line "KEY=VALUE": from the command line's last "--ZKsysprop_add_entry" with
// that key, or from the system properties. The front end's debug lines read their values so.
//
// Contract: main thread; O(arguments).
#pragma once

#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/System/SettingsTable.h"
#include "ClassLibrary/Core/System/ZKRuntime.h"

namespace FeDebugLines {

// False when no argument gives the key; else the value of the last one.
inline bool FindCommandLineValue(const std::vector<std::u16string>& arguments, const char16_t* key,
                                 std::u16string& value) {
    const std::u16string prefix = std::u16string(key) + u"=";
    const std::u16string* found = nullptr;
    for (zk_size_t i = 0; i + 1 < arguments.size(); ++i)
        if (arguments[i] == u"--ZKsysprop_add_entry" && arguments[i + 1].compare(0, prefix.size(), prefix) == 0)
            found = &arguments[i + 1];
    if (found == nullptr) return false;
    value = found->substr(prefix.size());
    return true;
}

// The system property's value; empty without properties or without the key.
inline std::u16string SystemPropertyValue(const char16_t* key) {
    ZKSY::SettingsTable* properties = ZKSY::GetSystemProperties();
    if (properties == nullptr) return std::u16string();
    const ZKTX::ZKWString value = properties->Get(key, u"");
    return std::u16string(value.begin(), value.end());
}

}  // namespace FeDebugLines
