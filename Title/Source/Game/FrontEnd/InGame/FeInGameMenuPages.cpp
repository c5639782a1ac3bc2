// The in-game menu's maker table: one row per group id that a page fills. A page joins the menu
// by its row here; the ids without a row start empty and the menu's scenes skip them. The pages
// still to come: the status page (14), the settings pages (15-17), message writing and its word
// select (18, 19), the two histories (20, 21), the return-to-title and default-setting checks
// (23, 24, group table only) and the gesture pages (25, 26).
#include "Title/Source/Game/FrontEnd/InGame/FeGroupInGameMenuEquipTop.h"
#include "Title/Source/Game/FrontEnd/InGame/FeInGameMenuWarehouse.h"

namespace FeInGameMenuPagesDetail {

FeGroupBase* MakeEquipTop(FeInGameMenuWarehouse& warehouse) { return new FeGroupInGameMenuEquipTop(&warehouse); }

}  // namespace FeInGameMenuPagesDetail

FeInGameMenuGroupMaker FeInGameMenuPageMaker(zk_int32 id) {
    switch (id) {
        case FeInGameMenuGroupId::kEquipTop: return {&FeInGameMenuPagesDetail::MakeEquipTop, true};
        default: return {};
    }
}
