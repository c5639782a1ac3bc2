/*
 * Picks the text-form settings a message goes by: its own, or those of one process-wide object
 * made on first request.
 */
#include "Belko/common/src/Protobuf/ToStringSettings.h"

#include "ClassLibrary/Core/Kernel/ZKSingleton.h"

namespace KWProtobufExtension {

namespace ToStringSettingsDetail {

typedef ZKUT::ZKSingleton<ToStringGlobalSettings, ZKUT::ZKDeadReferenceLifetime> GlobalSingleton;

}  // namespace ToStringSettingsDetail

ToStringSettings::~ToStringSettings() {}

ToStringGlobalSettings* ToStringGlobalSettings::GetInstance() {
    return ToStringSettingsDetail::GlobalSingleton::GetInstance();
}

void ToStringGlobalSettings::Destroy() {
    ToStringSettingsDetail::GlobalSingleton::Destroy();
}

const ToStringSettings& EffectiveSettings(const ToStringSettings& own) {
    // A default-constructed object has useGlobal 1, so its own indent is ignored until that flag
    // is cleared.
    return own.useGlobal != 0 ? *ToStringGlobalSettings::GetInstance() : own;
}

}  // namespace KWProtobufExtension
