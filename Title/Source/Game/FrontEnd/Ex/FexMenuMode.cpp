/*
 * Turns a mode number into a row of a constant table, applies that row to the front-end manager in
 * Begin and undoes it in End. The row is looked up again in End instead of being remembered, so
 * the mode must stay the same between the two calls. One process-wide application hook, when
 * installed, takes over the save request and the input effects.
 */
#include "Title/Source/Game/FrontEnd/Ex/FexMenuMode.h"

#include "Title/Source/Game/FrontEnd/FeManager.h"
#include "Title/Source/Game/SaveData/SaveLoadSystem.h"
#include "Title/Source/Game/World/GameWorld.h"

namespace FrontendEx {

namespace FexMenuModeDetail {

// Positions in a row's flags array, not bit masks; their order has to match the columns of kRows.
enum Flag { kSave = 0, kOpenLock = 1, kSoul = 2, kSuspend = 3, kInputFlag = 4, kInputReset = 5 };

// clang-format off
constexpr FexMenuModeRow kRows[FexMenuMode::kModeCount] = {
    {12, {1, 1, 1, 1, 0, 0}},
    {17, {1, 0, 1, 0, 0, 1}},
    { 0, {1, 0, 1, 1, 0, 1}},
    {12, {1, 1, 0, 1, 0, 0}},
    { 0, {0, 0, 1, 1, 0, 0}},
    {12, {0, 1, 0, 1, 0, 0}},
    {12, {1, 0, 1, 1, 0, 0}},
    {-1, {0, 0, 0, 0, 0, 1}},
};
// clang-format on
constexpr FexMenuModeRow kEmptyRow = {-1, {0, 0, 0, 0, 0, 0}};

FexMenuModeApplication* g_application = nullptr;

// An installed hook takes the whole request and the save system is not asked as well. With neither
// a hook nor a running game the request is dropped.
void RequestMenuSave() {
    if (g_application != nullptr) {
        g_application->RequestMenuSave();
        return;
    }
    GameWorld* game = GetGameWorld();
    if (SaveLoadSystem* saves = game != nullptr ? game->GetSaveLoadSystem() : nullptr)
        saves->RequestSave(SaveRequestCode::MenuClosed);
}

}  // namespace FexMenuModeDetail

void SetFexMenuModeApplication(FexMenuModeApplication* application) {
    FexMenuModeDetail::g_application = application;
}
FexMenuModeApplication* GetFexMenuModeApplication() { return FexMenuModeDetail::g_application; }

const FexMenuModeRow& FexMenuMode::RowOf(zk_int32 value) {
    // Both -1 (kNone) and 8 get the empty row, so callers read category and flags without a check
    // of their own.
    if (value < 0 || value >= kModeCount) return FexMenuModeDetail::kEmptyRow;
    return FexMenuModeDetail::kRows[value];
}

void FexMenuMode::Begin() { Begin(GetFeManager()); }
void FexMenuMode::End() { End(GetFeManager()); }

void FexMenuMode::Begin(FeManager* manager) {
    using namespace FexMenuModeDetail;
    // Mode 1, for example, has category 17 and flags 0, 2 and 5: Begin switches category 17 on and
    // forces the soul display, while End resets the input, requests a save and takes both back.
    const FexMenuModeRow& row = RowOf(mode);
    active = 1;
    if (manager == nullptr) return;
    if (row.category >= 0) holder.Set(manager, row.category, true);
    if (row.flags[kOpenLock] != 0) manager->AddMenuOpenLock();
    if (row.flags[kSuspend] != 0) manager->SuspendOperators();
    if (row.flags[kSoul] != 0) manager->SetSoulDisplayForced(true);
    if (row.flags[kInputFlag] != 0 && g_application != nullptr) g_application->SetInputFlag(0);
}

void FexMenuMode::End(FeManager* manager) {
    using namespace FexMenuModeDetail;
    const FexMenuModeRow& row = RowOf(mode);
    // Stands before the active test, so the reset also happens for a record that was never begun
    // or has already ended.
    if (manager != nullptr && row.flags[kInputReset] != 0 && g_application != nullptr) g_application->ResetInputState();
    // A repeated End stops here; otherwise it would request a second save and release a menu-open
    // lock that Begin took only once.
    if (active == 0) return;
    if (manager != nullptr) {
        if (row.flags[kSave] != 0) RequestMenuSave();
        if (row.category >= 0) holder.Set(manager, row.category, false);
        if (row.flags[kOpenLock] != 0) manager->ReleaseMenuOpenLock();
        if (row.flags[kSoul] != 0) manager->SetSoulDisplayForced(false);
        if (row.flags[kSuspend] != 0) manager->ResumeOperators();
        if (row.flags[kInputFlag] != 0 && g_application != nullptr) g_application->SetInputFlag(1);
    }
    active = 0;
}

}  // namespace FrontendEx
