// Stand-in for: front end — pad settings
// The application's pad settings record; delete when the application's settings land.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

// The application's pad settings as the game reads them: only the index of the active pad (the
// record's fifth word), which the rumble manager hands to the pad manager. The stand-in answers
// the test's settings when one is set, else index 0 (the first pad's state, which the game reads).
struct AppPadSettings {
    zk_int32 activePadIndex = 0;
};
const AppPadSettings& GetPadSettings();

// The answers a test gives in the settings' place (not owned; null: the defaults).
class PadSettingsStandInAnswers {
public:
    virtual ~PadSettingsStandInAnswers() = default;
    virtual const AppPadSettings& GetPadSettings() const = 0;
};
void SetPadSettingsStandInAnswers(const PadSettingsStandInAnswers* answers);
