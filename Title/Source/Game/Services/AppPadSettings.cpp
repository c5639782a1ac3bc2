/*
 * Holds one process-wide pad record that ReadPadSettings rebuilds from a preference store and
 * GetPadSettings hands out read-only. An index is stored after it passes all checks, so readers
 * see 0 to 3.
 */
#include "Title/Source/Game/Services/AppPadSettings.h"

#include <cstdio>

#include "ClassLibrary/Core/System/ZKRegistry.h"
#include "Title/Source/Game/World/AppLog.h"

namespace AppPadSettingsDetail {
AppPadSettings& Record() {
    static AppPadSettings record;
    return record;
}
}  // namespace AppPadSettingsDetail

const AppPadSettings& GetPadSettings() { return AppPadSettingsDetail::Record(); }

void ReadPadSettings(ZKUP::ZKRegistry* store) {
    AppPadSettings& record = AppPadSettingsDetail::Record();
    // Resetting first means each early return below leaves index 0 rather than the previous user's
    // pad.
    record = AppPadSettings();
    // Without a store (no user signed in) the user record reads none of its preferences either.
    if (store == nullptr) return;
    zk_int32 index = 0;
    zk_uint32 size = sizeof(index);
    // The size is passed in as the buffer's capacity and compared afterwards, so a value of
    // another width is refused.
    if (!store->Get("User.UserIndex", ZKUP::kPreferenceInt32, &index, &size) || size != sizeof(index)) {
        AppLog::Line("pad settings: the current user has no user index; the first pad is the active one");
        return;
    }
    if (index < 0 || index >= AppPadSettings::kPadCount) {
        char line[128];
        std::snprintf(line, sizeof(line), "pad settings: user index %d names no pad; the first pad is the active one",
                      static_cast<int>(index));
        AppLog::Line(line);
        return;
    }
    record.activePadIndex = index;
}

void ResetPadSettings() { AppPadSettingsDetail::Record() = AppPadSettings(); }
