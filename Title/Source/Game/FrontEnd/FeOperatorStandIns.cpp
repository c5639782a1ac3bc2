/*
 * Records what the manager asks of two operators in the game call log and builds the operator for
 * a slot. The operators only keep the last message or request and an open flag; no menu is shown.
 * The factory allocates on the given allocator, and the operator must go back to that same one.
 */
#include "Title/Source/Game/FrontEnd/FeOperatorStandIns.h"

#include "Title/Source/Game/FrontEnd/FeManager.h"
#include "Title/Source/Game/FrontEnd/NowLoading/FeOperatorNowLoading.h"
#include "Title/Source/Game/World/Manager/GameCallLog.h"

namespace FeOperatorStandIns {
void Log(const char* operation) { GameCallLog::Add("FeOperator", operation); }
void LogValue(const char* operation, zk_int64 value) { GameCallLog::AddValue("FeOperator", operation, value); }
}  // namespace FeOperatorStandIns

// ---- Specially-treated

void FeSpeciallyTreatedOperatorStandIn::OpenConfirmation(zk_int32 messageId, zk_int32 itemId, zk_int32 value) {
    (void)itemId;
    (void)value;
    m_lastMessage = messageId;
    FeOperatorStandIns::LogValue("OpenItemUseConfirmation", messageId);
}

// ---- NPC menu

void FeNpcMenuOperatorStandIn::Open(zk_int32 request, zk_int32 param) {
    (void)param;
    // Opening while already open replaces the request and logs again. The request stays readable
    // after Close.
    m_open = true;
    m_request = request;
    FeOperatorStandIns::LogValue("OpenNpcMenu", request);
}

void FeNpcMenuOperatorStandIn::Close() {
    // A repeated Close logs nothing, so the log holds one close per open period.
    if (!m_open) return;
    m_open = false;
    FeOperatorStandIns::Log("CloseNpcMenu");
}

// ---- Factory

FeOperatorBase* CreateFeOperatorStandIn(zk_int32 slot, ZKKR::ZKAllocator* allocator, FeManager& manager) {
    using FeOperatorAllocation::New;
    namespace Slot = FeOperatorSlot;
    // Null can mean a slot without an operator here, a null allocator or a failed allocation; the
    // caller cannot tell them apart.
    switch (slot) {
        case Slot::kNowLoading:
            return New<FeOperatorNowLoading>(allocator, &manager, manager.GetResourceManager());
        case Slot::kSpeciallyTreated: return New<FeSpeciallyTreatedOperatorStandIn>(allocator);
        case Slot::ForMenuKind(FeMenuKind::kNpcMenu):
            return New<FeNpcMenuOperatorStandIn>(allocator, manager.GetNpcMenuResultWord());
        default: return nullptr;
    }
}
