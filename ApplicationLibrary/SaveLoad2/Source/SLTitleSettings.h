// The title strings and the save-data key the library reads from the system properties at start.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Text/ZKBasicString.h"

namespace SaveLoad2 {

// The name a title that never set its own carries; the library takes the default name instead.
inline constexpr const zk_wchar* kUndefinedTitleName = u"Undefied Title Name";

// One record, made by Initialize and freed by Finalize. The key bytes are wiped when the record
// goes; they are never logged.
struct SLTitleSettings {
    SLTitleSettings();
    ~SLTitleSettings();
    SLTitleSettings(const SLTitleSettings&) = delete;
    SLTitleSettings& operator=(const SLTitleSettings&) = delete;

    ZKTX::ZKWString version;
    ZKTX::ZKWString titleId;
    ZKTX::ZKWString titleName;
    zk_uint8 key[16];
    bool keyValid;
    // The title enciphers its saves: without a valid key none is read or written.
    bool keyRequired;
};

// The system property's value, or empty when it is not set.
void ReadTitleSetting(const zk_wchar* key, ZKTX::ZKWString& value);

// Exactly 32 hexadecimal digits (either case) make 16 bytes, the first digit of each pair in the
// high half. Any other length or character, or a key of 16 zero bytes, is no key: false with the
// bytes cleared.
bool ParseEncryptionKey(const ZKTX::ZKWString& text, zk_uint8 (&key)[16]);

// "Windows.Title.Version", "Windows.Title.ID", "Windows.Title.Name" (or "Windows.Title.Name.Default"
// when the name is empty or the undefined name), "SaveLoad2.Title.EncryptionKey" and
// "SaveLoad2.Title.EncryptionRequired".
void ReadTitleSettings(SLTitleSettings& settings);

}  // namespace SaveLoad2
