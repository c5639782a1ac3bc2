// The request of a row of the event manager's NpcEventParam table. Kept apart from the rest of the
// requests so that the event side, which builds requests, and the event manager, which holds the
// table, meet only here.
#include "Title/Source/Game/Event/EventManager.h"
#include "Title/Source/Game/FrontEnd/NpcMenu/NpcMenuRequest.h"
#include "Title/Source/Game/World/Data/CheckedParamTable.h"
#include "Title/Source/Game/World/GameWorld.h"

void NpcMenuRequest::FromNpcEventParam(NpcMenuRequest* out, zk_int32 rowId) {
    const GameWorld* game = GetGameWorld();
    const EventManager* events = game != nullptr ? game->GetEventManager() : nullptr;
    if (events == nullptr) return FromTalkInfo(out, nullptr);
    const ParamTable table = events->GetTable(EventManager::kNpcEventParam).View();
    const void* row = ParamRowCheck::Bound(table, events->FindNpcEventRow(rowId), 1);
    if (row == nullptr) return FromTalkInfo(out, nullptr);
    // The row's bytes up to the end of the table's image; each field read checks its own end.
    const zk_size_t size = table.GetSize() - static_cast<zk_size_t>(static_cast<const zk_uint8*>(row) - table.GetData());
    const NpcTalkInfo talk(row, size);
    FromTalkInfo(out, &talk);
}
