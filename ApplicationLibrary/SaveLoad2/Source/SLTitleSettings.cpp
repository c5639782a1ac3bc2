/*
 * Fills the settings record from the system property table and turns the key's hexadecimal text
 * into bytes. ReadTitleSettings drives the rest: each string goes through ReadTitleSetting, and
 * the key text passes on to ParseEncryptionKey and then Wipe. Nothing here reports an error: a
 * missing table or property leaves an empty string, and an unusable key shows only as keyValid
 * being false.
 */
#include "ApplicationLibrary/SaveLoad2/Source/SLTitleSettings.h"

#include <cstring>

#include "ApplicationLibrary/SaveLoad2/Source/SLAllocator.h"
#include "ClassLibrary/Core/System/SettingsTable.h"
#include "ClassLibrary/Core/System/ZKRuntime.h"
#include "ClassLibrary/Core/System/ZKSystemProperties.h"

namespace SaveLoad2 {

namespace SLTitleSettingsDetail {

// A hexadecimal digit's value, or -1.
zk_int32 DigitValue(zk_wchar c) {
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    return -1;
}

// Overwrites the text in place before it is freed.
void Wipe(ZKTX::ZKWString& text) {
    for (zk_wchar& c : text) c = 0;
    text.clear();
}

}  // namespace SLTitleSettingsDetail

SLTitleSettings::SLTitleSettings()
    : version(GetAllocator()), titleId(GetAllocator()), titleName(GetAllocator()), key{}, keyValid(false), keyRequired(false) {}

SLTitleSettings::~SLTitleSettings() {
    // The volatile access keeps these stores in the program; nothing reads the key afterwards, so
    // plain ones could be optimised away.
    volatile zk_uint8* bytes = key;
    for (zk_size_t i = 0; i < sizeof key; ++i) bytes[i] = 0;
}

void ReadTitleSetting(const zk_wchar* key, ZKTX::ZKWString& value) {
    value.clear();
    const ZKSY::SettingsTable* properties = ZKSY::GetSystemProperties();
    if (properties == nullptr) return;
    if (const ZKTX::ZKWString* found = properties->Find(key)) value.assign(found->data(), found->size());
}

bool ParseEncryptionKey(const ZKTX::ZKWString& text, zk_uint8 (&key)[16]) {
    std::memset(key, 0, sizeof key);
    if (text.size() != 32) return false;
    zk_uint8 any = 0;
    for (zk_size_t i = 0; i < 16; ++i) {
        const zk_int32 high = SLTitleSettingsDetail::DigitValue(text[2 * i]);
        const zk_int32 low = SLTitleSettingsDetail::DigitValue(text[2 * i + 1]);
        if (high < 0 || low < 0) {
            // Earlier pairs are already stored when a bad digit turns up, so the partial key is
            // cleared.
            std::memset(key, 0, sizeof key);
            return false;
        }
        // The pair "3f" gives high 3 and low 15, so 3 << 4 | 15 = 63.
        key[i] = static_cast<zk_uint8>(high << 4 | low);
        any |= key[i];
    }
    return any != 0;
}

void ReadTitleSettings(SLTitleSettings& settings) {
    ReadTitleSetting(ZKSY::SystemProperty::WindowsTitleVersion.key, settings.version);
    ReadTitleSetting(ZKSY::SystemProperty::WindowsTitleId.key, settings.titleId);
    ReadTitleSetting(ZKSY::SystemProperty::WindowsTitleName.key, settings.titleName);
    // With no default set either, the name ends up empty, because ReadTitleSetting clears the old
    // value before it looks.
    if (settings.titleName.empty() || settings.titleName == kUndefinedTitleName)
        ReadTitleSetting(ZKSY::SystemProperty::WindowsTitleNameDefault.key, settings.titleName);
    ZKTX::ZKWString keyText(GetAllocator());
    ReadTitleSetting(ZKSY::SystemProperty::SaveLoad2TitleEncryptionKey.key, keyText);
    settings.keyValid = ParseEncryptionKey(keyText, settings.key);
    // Only the parsed bytes are needed from here on.
    SLTitleSettingsDetail::Wipe(keyText);
    const ZKSY::SettingsTable* properties = ZKSY::GetSystemProperties();
    settings.keyRequired =
        properties != nullptr && properties->GetBool(ZKSY::SystemProperty::SaveLoad2TitleEncryptionRequired.key, false);
}

}  // namespace SaveLoad2
