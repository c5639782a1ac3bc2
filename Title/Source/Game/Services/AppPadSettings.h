// The application's pad settings record as the game reads it: the index of the active pad, which
// the rumble manager hands to the pad manager. The user record reads it from the current user's
// preferences when it starts: the active pad is the pad the user plays, its "User.UserIndex".
// Until then, for a user without a store, and for a store without the index or with one outside
// 0 to 3, the index is 0 (the first pad, whose state the game reads), the last two with one line.
// Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKUP {
class ZKRegistry;
}

struct AppPadSettings {
    static constexpr zk_int32 kPadCount = 4;
    zk_int32 activePadIndex = 0;
};

// The process's record.
const AppPadSettings& GetPadSettings();
// Fills the record from the user's store (null: no store).
void ReadPadSettings(ZKUP::ZKRegistry* store);
// The record as it starts: index 0.
void ResetPadSettings();
