// Stand-in for: front end — the settings pages and the status page the title shows through the in-game operator
// The in-game operator has no settings or status pages yet: a settings page answers confirmed as
// soon as it is opened, the status page never runs and the operator never reports loading. Delete
// when the in-game operator's pages land.
#include "Title/Source/Game/FrontEnd/FeManager.h"

namespace FeManagerTitlePagesStandIn {
constexpr zk_int32 kConfirmed = 2;
}  // namespace FeManagerTitlePagesStandIn

void FeManager::OpenScreenSettingsPage() {
    UseIngameOperator();
}

void FeManager::OpenGameSettingsPage() {
    UseIngameOperator();
}

zk_int32 FeManager::GetScreenSettingsPageState() const {
    return FeManagerTitlePagesStandIn::kConfirmed;
}

zk_int32 FeManager::GetGameSettingsPageState() const {
    return FeManagerTitlePagesStandIn::kConfirmed;
}

bool FeManager::IsMenuOperatorLoading() const {
    return false;
}

void FeManager::StartStatusPage() {}

bool FeManager::IsStatusPageRunning() const {
    return false;
}
