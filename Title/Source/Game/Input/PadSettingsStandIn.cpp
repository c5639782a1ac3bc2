/*
 * Serves the pad settings through one process-wide answers pointer: GetPadSettings asks that
 * object when one is set and otherwise returns a static default record, never a null reference.
 */
#include "Title/Source/Game/Input/PadSettingsStandIn.h"

namespace PadSettingsStandIn {
const PadSettingsStandInAnswers*& Answers() {
    static const PadSettingsStandInAnswers* answers = nullptr;
    return answers;
}
}  // namespace PadSettingsStandIn

void SetPadSettingsStandInAnswers(const PadSettingsStandInAnswers* answers) { PadSettingsStandIn::Answers() = answers; }

const AppPadSettings& GetPadSettings() {
    static const AppPadSettings defaults;
    const PadSettingsStandInAnswers* answers = PadSettingsStandIn::Answers();
    return answers != nullptr ? answers->GetPadSettings() : defaults;
}
