// Where the built-in "User.*" preferences get their values on this platform: the registry's own
// fields, the system's user language, the local login name, or fixed defaults.
#pragma once

#include <string>

#include "ClassLibrary/Core/System/ZKRegistryImpl.h"

namespace ZKUP {

// The language number of a language id (primary language in the low 10 bits, sub-language above);
// false and 0 for a language the table does not list.
bool LanguageNumberOf(zk_uint16 languageId, zk_int32& number);
// The region number of a language number; 108 for one outside 0-19.
zk_int32 RegionNumberOf(zk_int32 languageNumber);

// The login name of the process's user (USER, else the password database); false when neither
// answers or the name is longer than 256 characters.
bool GetLoginName(std::u16string& name);

// One built-in key and its provider.
struct BuiltinPreference {
    const char* key;
    PreferenceGetter getter;
};
constexpr zk_uint32 kBuiltinPreferenceCount = 38;
// The built-in keys in the order a registry enters them.
const BuiltinPreference* GetBuiltinPreferences();
// The setter of every built-in key: refuses the write.
bool RefuseBuiltinWrite(ZKRegistryImpl& registry, const char* key, PreferenceType type, const void* data,
                        zk_uint32 size);

}  // namespace ZKUP
