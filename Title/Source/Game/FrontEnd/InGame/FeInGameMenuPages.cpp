// The in-game menu's maker table: one row per group id that a page fills. A page joins the menu
// by its row here; the ids without a row start empty and the menu's scenes skip them.
#include "Title/Source/Game/FrontEnd/InGame/FeGroupInGameMenuEquipTop.h"
#include "Title/Source/Game/FrontEnd/InGame/FeGroupInGameMenuGesture.h"
#include "Title/Source/Game/FrontEnd/InGame/FeGroupInGameMenuStatusStatus.h"
#include "Title/Source/Game/FrontEnd/InGame/FeGroupIngameMessageHistory.h"
#include "Title/Source/Game/FrontEnd/InGame/FeGroupIngameMessageWrite.h"
#include "Title/Source/Game/FrontEnd/InGame/FeGroupInGameSystemSettingGame.h"
#include "Title/Source/Game/FrontEnd/InGame/FeGroupInGameSystemSettingScreen.h"
#include "Title/Source/Game/FrontEnd/InGame/FeGroupIngameSystemSettingMouse.h"
#include "Title/Source/Game/FrontEnd/InGame/FeInGameMenuWarehouse.h"

namespace FeInGameMenuPagesDetail {

// The warehouse's constructor calls the makers while its tables are still being filled. A page
// under construction can find own-table pages of lower ids through GetOwnGroup, but not yet
// through GetMenuGroup.
FeGroupBase* MakeEquipTop(FeInGameMenuWarehouse& warehouse) { return new FeGroupInGameMenuEquipTop(&warehouse); }
FeGroupBase* MakeStatusStatus(FeInGameMenuWarehouse& warehouse) {
    return new FeGroupInGameMenuStatusStatus(&warehouse);
}
FeGroupBase* MakeSettingGame(FeInGameMenuWarehouse& warehouse) { return new FeGroupInGameSystemSettingGame(&warehouse); }
FeGroupBase* MakeSettingScreen(FeInGameMenuWarehouse& warehouse) {
    return new FeGroupInGameSystemSettingScreen(&warehouse);
}
FeGroupBase* MakeSettingMouse(FeInGameMenuWarehouse& warehouse) {
    return new FeGroupIngameSystemSettingMouse(&warehouse);
}
FeGroupBase* MakeReturnTitleCheck(FeInGameMenuWarehouse& warehouse) {
    return new FeGroupInGameReturnTitleCheck(&warehouse);
}
FeGroupBase* MakeDefaultSettingCheck(FeInGameMenuWarehouse& warehouse) {
    return new FeGroupInGameDefaultSettingCheck(&warehouse);
}
FeGroupBase* MakeGestureTop(FeInGameMenuWarehouse& warehouse) { return new FeGroupInGameMenuGestureTop(&warehouse); }
// The select grid serves the top grid, made before it (ids in ascending order).
FeGroupBase* MakeGestureSelect(FeInGameMenuWarehouse& warehouse) {
    // Asks the own-group table because the group table receives the own pages only after the last
    // maker has run. The cast gives null both for an empty entry and for a group of another type
    // put there by a set maker.
    auto* top = dynamic_cast<FeGroupInGameMenuGestureTop*>(warehouse.GetOwnGroup(FeInGameMenuGroupId::kGestureTop));
    // A null result leaves id 26 empty in both tables, which the warehouse accepts.
    if (top == nullptr) return nullptr;
    auto* select = new FeGroupInGameMenuGestureSelect(top);
    // The top grid was built first, so it can learn of the select grid only now. The warehouse
    // deletes id 26 before id 25, so the top grid's destructor must not reach the select grid
    // through this link.
    top->SetSelectGrid(select);
    return select;
}

FeGroupBase* MakeMessageWrite(FeInGameMenuWarehouse& warehouse) {
    return new FeGroupIngameMessageWrite(&warehouse, nullptr);
}
// The word select serves the writing page, made before it (ids in ascending order).
FeGroupBase* MakeMessageWordSelect(FeInGameMenuWarehouse& warehouse) {
    auto* write = dynamic_cast<FeGroupIngameMessageWrite*>(warehouse.GetOwnGroup(FeInGameMenuGroupId::kMessageWrite));
    auto* select = new FeGroupIngameMessageWriteWordSelect(&warehouse);
    // Unlike the gesture select, the word select is made even without a writing page; only the
    // link is left out. It too is deleted before the page it is linked to, as id 19 goes before id
    // 18.
    if (write != nullptr) write->SetWordSelect(select);
    return select;
}
FeGroupBase* MakeMessageReadHistory(FeInGameMenuWarehouse& warehouse) {
    return new FeGroupIngameMessageReadHistory(&warehouse);
}
FeGroupBase* MakeMessageWriteHistory(FeInGameMenuWarehouse& warehouse) {
    return new FeGroupIngameMessageWriteHistory(&warehouse);
}

}  // namespace FeInGameMenuPagesDetail

// Only looks up the row and builds nothing, so asking for a maker has no side effect. The flag in
// each row chooses the table that the warehouse's constructor stores the page in.
FeInGameMenuGroupMaker FeInGameMenuPageMaker(zk_int32 id) {
    switch (id) {
        case FeInGameMenuGroupId::kEquipTop: return {&FeInGameMenuPagesDetail::MakeEquipTop, true};
        case FeInGameMenuGroupId::kStatusStatus: return {&FeInGameMenuPagesDetail::MakeStatusStatus, true};
        case FeInGameMenuGroupId::kSettingGame: return {&FeInGameMenuPagesDetail::MakeSettingGame, true};
        case FeInGameMenuGroupId::kSettingScreen: return {&FeInGameMenuPagesDetail::MakeSettingScreen, true};
        case FeInGameMenuGroupId::kSettingMouse: return {&FeInGameMenuPagesDetail::MakeSettingMouse, true};
        case FeInGameMenuGroupId::kMessageWrite: return {&FeInGameMenuPagesDetail::MakeMessageWrite, true};
        case FeInGameMenuGroupId::kMessageWordSelect: return {&FeInGameMenuPagesDetail::MakeMessageWordSelect, true};
        case FeInGameMenuGroupId::kMessageReadHistory:
            return {&FeInGameMenuPagesDetail::MakeMessageReadHistory, true};
        case FeInGameMenuGroupId::kMessageWriteHistory:
            return {&FeInGameMenuPagesDetail::MakeMessageWriteHistory, true};
        // With false the dialog goes straight into the group table: GetMenuGroup(23) finds it
        // while GetOwnGroup(23) stays null.
        case FeInGameMenuGroupId::kReturnTitleCheck: return {&FeInGameMenuPagesDetail::MakeReturnTitleCheck, false};
        case FeInGameMenuGroupId::kDefaultSettingCheck:
            return {&FeInGameMenuPagesDetail::MakeDefaultSettingCheck, false};
        case FeInGameMenuGroupId::kGestureTop: return {&FeInGameMenuPagesDetail::MakeGestureTop, true};
        case FeInGameMenuGroupId::kGestureSelect: return {&FeInGameMenuPagesDetail::MakeGestureSelect, true};
        // The empty maker has a null make, which the warehouse's constructor takes as the sign to
        // skip the id; id 7, for example, ends here.
        default: return {};
    }
}
