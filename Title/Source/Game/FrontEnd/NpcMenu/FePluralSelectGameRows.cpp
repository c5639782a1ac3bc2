// The plural-select rows of the front-end manager's table with the game's event flags. Kept apart
// from the parameter's walk so that the event side, which opens the choice, and the managers that
// hold the table and the flags meet only here.
#include "Framework/Source/Resource/ParamTable.h"
#include "Title/Source/Game/Event/EventServices.h"
#include "Title/Source/Game/FrontEnd/FeManager.h"
#include "Title/Source/Game/FrontEnd/NpcMenu/FePluralSelect.h"
#include "Title/Source/Game/World/GameWorld.h"

namespace FePluralSelectDetail {
bool GameFlag(zk_uint32 flagId) { return GetEventFlag(flagId); }
}  // namespace FePluralSelectDetail

void MakePluralSelectParam(tag_PLURSL_SELECT_MENU_PARAM* out, zk_int32 first, zk_int32 last) {
    const GameWorld* game = GetGameWorld();
    const FeManager* frontEnd = game != nullptr ? game->GetFeManager() : nullptr;
    const ParamTable table = frontEnd != nullptr ? frontEnd->GetParamView(FeParamSlot::kPluralSelect) : ParamTable();
    MakePluralSelectParam(out, first, last, table, &FePluralSelectDetail::GameFlag);
}
