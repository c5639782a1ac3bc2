/*
 * Turns the state of selected network nodes into bytes in the character's motion state record.
 * Bind resolves the paths that CollectStatePaths supplies into m_stateTable, and UpdateNodeStates
 * later has FillNodeStates write the slots, for which the two Store methods are the helpers. Entry
 * numbers passed to those helpers follow the order in which the paths were collected, so a derived
 * class must keep both overrides in step.
 */
#include "Title/Source/Game/Character/Model/Animation/ChrMorphemeNodeCtrl.h"

#include <cstring>

#include "ClassLibrary/Core/Kernel/ZKTemporaryHeap.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Status/ChrMotionStateRecord.h"

ChrMorphemeNodeCtrl::ChrMorphemeNodeCtrl(ZKKR::ZKAllocator* allocator)
    : m_allocator(allocator), m_stateTable(allocator) {}

ChrMorphemeNodeCtrl::~ChrMorphemeNodeCtrl() {
    ChrMorphemeNodeCtrl::Unbind();
    m_stateTable.Release();
}

bool ChrMorphemeNodeCtrl::Bind(CharacterCtrl* character, MorphemeMotionCtrl* motion) {
    if (character == nullptr || motion == nullptr) return false;
    m_character = character;
    m_motion = motion;
    ZKUT::PODVector<const char*> paths(ZKKR::GetTemporaryAllocator());
    if (!CollectStatePaths(&paths)) return false;
    return m_stateTable.BindStatePaths(motion, paths.data(), static_cast<zk_uint32>(paths.size()));
}

void ChrMorphemeNodeCtrl::Unbind() {
    // The state table keeps its entries here; they are released by the destructor.
    m_character = nullptr;
    m_motion = nullptr;
}

void ChrMorphemeNodeCtrl::Update(zk_float32 stepTime) {
    (void)stepTime;
}

void ChrMorphemeNodeCtrl::UpdateNodeStates(zk_float32 stepTime) {
    ChrMotionStateRecord* record = m_character != nullptr ? m_character->GetMotionStateRecord() : nullptr;
    if (record == nullptr) return;
    // Clearing first means a slot that FillNodeStates does not write reads 0 instead of last
    // frame's state.
    std::memset(record->nodeStates, 0, sizeof(record->nodeStates));
    FillNodeStates(stepTime, record);
}

void ChrMorphemeNodeCtrl::FillNodeStates(zk_float32 stepTime, ChrMotionStateRecord* record) {
    (void)stepTime;
    (void)record;
}

bool ChrMorphemeNodeCtrl::CollectStatePaths(ZKUT::PODVector<const char*>* list) {
    (void)list;
    return true;
}

zk_uint8 ChrMorphemeNodeCtrl::GetNodeState(zk_uint32 entry) const {
    const MorphemeControlParamTable& table = m_stateTable;
    zk_uint8 state = table.IsValid(entry) ? kNodeStateResolved : 0;
    // An inactive node ends here with 1 or 0, so the higher bits imply activity. An active,
    // resolved node that is the only active child of a parent in transition, with its flag clear,
    // gives 1 + 2 + 8 + 16 + 32 = 59.
    if (!table.IsActive(entry)) return state;
    state |= kNodeStateActive;
    if (table.GetNodeFlag0(entry)) state |= kNodeStateFlag;
    if (table.IsParentFlag3(entry)) state |= kNodeStateInTransition;
    if (table.IsFirstActiveChild(entry)) state |= kNodeStateTransitionSource;
    if (table.IsLastActiveChild(entry)) state |= kNodeStateTransitionDestination;
    return state;
}

void ChrMorphemeNodeCtrl::StoreNodeState(ChrMotionStateRecord* record, zk_int32 slot, zk_uint32 entry) const {
    if (record == nullptr || slot < 0 || slot >= ChrMotionStateRecord::kNodeStateCount) return;
    record->nodeStates[slot] = GetNodeState(entry);
}

void ChrMorphemeNodeCtrl::StoreFirstActiveNodeState(ChrMotionStateRecord* record, zk_int32 slot,
                                                    const zk_uint32* entries, zk_uint32 count) const {
    if (record == nullptr || slot < 0 || slot >= ChrMotionStateRecord::kNodeStateCount) return;
    zk_uint8 state = 0;
    for (zk_uint32 i = 0; i < count; ++i) {
        if (m_stateTable.IsActive(entries[i])) {
            record->nodeStates[slot] = GetNodeState(entries[i]);
            return;
        }
        // Overwritten on each pass, so the last entry decides: a resolved entry followed by an
        // unresolved one gives 0. An empty list also stores 0.
        state = m_stateTable.IsValid(entries[i]) ? kNodeStateResolved : 0;
    }
    record->nodeStates[slot] = state;
}
