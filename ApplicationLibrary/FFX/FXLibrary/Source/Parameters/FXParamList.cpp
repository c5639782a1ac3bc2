/*
 * Runs the life of a parameter list: sizing its entry array, filling it with instantiated copies,
 * tearing it down, and deriving the action flags, prepared record and part block from the entries.
 * BuildPartParams drives the block path: builders turn an entry's list into a flat block, and
 * HandOverTo stores that block in a list, drops the head entries and writes the list's link id
 * into the block. FindByLink follows the id back through one mutex-guarded table. The destructor,
 * InstantiateFrom and HandOverTo all tear down through Clear, and a filled list must be cleared
 * before Reserve.
 */
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamList.h"

#include <cstring>
#include <mutex>
#include <vector>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Ahandler/FXActionHandler.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXEnvironment.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXActionParams.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXClusterTypeRegistry.h"
#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Kernel/ZKPanic.h"

namespace FFX {

namespace FXParamListDetail {

// Nested action lists come from effect files; deeper nesting than this is not followed.
constexpr zk_int32 kMaxNesting = 64;
// Entry arrays are sized from effect data; past this a count is refused.
constexpr zk_int64 kMaxEntries = 1 << 20;

FXParam** AllocateEntries(zk_int32 n) {
    void* memory = GetParameterAllocator()->Allocate(sizeof(FXParam*) * static_cast<zk_size_t>(n), alignof(FXParam*));
    return static_cast<FXParam**>(memory);
}
// The size is worked out again from n, so n must be the number the array was allocated with; a
// list's count therefore may not change while items is set.
void FreeEntries(FXParam** entries, zk_int32 n) {
    GetParameterAllocator()->Free(entries, sizeof(FXParam*) * static_cast<zk_size_t>(n), alignof(FXParam*));
}

// Link ids: slot i holds the list of id i + 1; freed slots are reused.
struct LinkTable {
    std::mutex mutex;
    std::vector<FXParamList*> slots;
    std::vector<zk_uint32> freeIds;
};
LinkTable& Links() {
    static LinkTable* table = new LinkTable();  // outlives every list, static ones included
    return *table;
}
// The id freed last is reused first. With ids 1, 2 and 3 given out, removing 2 makes the next list
// 2 again, and the one after that 4. An id is thus meaningful only while its list holds the block.
zk_uint32 AddLink(FXParamList* list) {
    LinkTable& table = Links();
    std::lock_guard<std::mutex> lock(table.mutex);
    if (!table.freeIds.empty()) {
        const zk_uint32 id = table.freeIds.back();
        table.freeIds.pop_back();
        table.slots[id - 1] = list;
        return id;
    }
    table.slots.push_back(list);
    return static_cast<zk_uint32>(table.slots.size());
}
void RemoveLink(zk_uint32 id) {
    // Every Clear comes through here, so a list without a block leaves before touching the table
    // or its lock.
    if (id == 0) return;
    LinkTable& table = Links();
    std::lock_guard<std::mutex> lock(table.mutex);
    if (id > table.slots.size()) return;
    table.slots[id - 1] = nullptr;
    // An id may be removed once per AddLink: pushed twice, it would later be given to two lists.
    // Callers set their linkId to 0 right after the call for this reason.
    table.freeIds.push_back(id);
}

void DefaultRelease(void* record) {
    ZKKR::ZKAllocator* owner = ZKKR::GetAllocatorOf(record);
    if (GetParameterAllocator()->HasAllocator() && owner == GetParameterAllocator()->GetHeap()) return;
    owner->Free(record);
}
// Looked up when a record is released, not when it is made, so the function installed at that
// moment must be able to free records created earlier.
FXPreparedDataReleaseFn currentRelease = &DefaultRelease;

// Only ORs into the two flags, so the caller zeroes them first. Depth starts at 0 and 64 is still
// scanned, giving at most 65 levels.
void ScanActions(const FXParamList* list, FXActionHandlerPreprocessor* preprocessor, zk_uint8* entity,
                 zk_uint8* spawn, zk_int32 depth) {
    if (list == nullptr || list->items == nullptr || depth > kMaxNesting) return;
    for (zk_int32 i = 0; i < list->count; ++i) {
        FXParam* entry = list->items[i];
        if (entry == nullptr || entry->GetParamType() != 23) continue;
        const FXActionParam* action = CastParam<FXActionParam>(entry);
        if (action == nullptr) continue;
        // Ends this list's scan only; the calling level goes on with its next entry. In a list of
        // action A, a reference and action B, A counts and B is never looked at.
        if (action->GetRefSource() != 0) return;
        ScanActions(action->GetParams(nullptr), preprocessor, entity, spawn, depth + 1);
        if (preprocessor == nullptr) {
            *entity = 1;
            *spawn = 1;
        } else {
            const zk_uint32 id = static_cast<zk_uint32>(action->GetId(nullptr));
            *entity |= preprocessor->IsEntityAction(id) ? 1 : 0;
            *spawn |= preprocessor->IsSpawnAction(id) ? 1 : 0;
        }
    }
}

// A stored action entry (not a reference) for the part builder.
FXActionParam* StoredAction(FXParam* entry) {
    if (entry == nullptr || entry->GetParamType() != 23) return nullptr;
    FXActionParam* action = CastParam<FXActionParam>(entry);
    return action != nullptr && !action->IsRef() ? action : nullptr;
}

}  // namespace FXParamListDetail

void SetPreparedDataRelease(FXPreparedDataReleaseFn release) {
    FXParamListDetail::currentRelease = release != nullptr ? release : &FXParamListDetail::DefaultRelease;
}

FXParamList* FXParamList::FindByLink(zk_uint32 id) {
    if (id == 0) return nullptr;
    FXParamListDetail::LinkTable& table = FXParamListDetail::Links();
    // The lock covers the lookup alone. The caller has to know that the list found stays alive
    // while it is used.
    std::lock_guard<std::mutex> lock(table.mutex);
    return id <= table.slots.size() ? table.slots[id - 1] : nullptr;
}

FXParamList* FXParamList::FromPartBlock(const void* block) {
    if (block == nullptr) return nullptr;
    zk_uint32 id = 0;
    // Copied bytewise, so the block needs no particular type or alignment, but it must reach at
    // least byte 24.
    std::memcpy(&id, static_cast<const zk_uint8*>(block) + kPartBlockLinkOffset, sizeof(id));
    return FindByLink(id);
}

bool FXParamList::Reserve(ZKKR::ZKAllocator* allocator, zk_int32 head, zk_int32 tail) {
    (void)allocator;
    // Sizing a list that still holds entries would lose them.
    if (items != nullptr) ZK_PANIC("FXParamList::Reserve on a list that holds entries");
    if (head < 0 || tail < 0) return false;
    // Added in 64 bits because two large 32-bit counts could overflow before the limit is tested.
    // A head of 1000000 and a tail of 48576 make exactly 1048576 and pass; one more is refused.
    const zk_int64 total = static_cast<zk_int64>(head) + tail;
    if (total > FXParamListDetail::kMaxEntries) return false;
    const zk_int32 n = static_cast<zk_int32>(total);
    if (n > 0) {
        FXParam** entries = FXParamListDetail::AllocateEntries(n);
        if (entries == nullptr) return false;
        for (zk_int32 i = 0; i < n; ++i) entries[i] = nullptr;
        items = entries;
    }
    count = n;
    headCount = head;
    ReleasePartBlock();
    return true;
}

bool FXParamList::Clear() {
    if (items != nullptr) {
        for (zk_int32 i = count - 1; i >= 0; --i) {
            FXParam* entry = items[i];
            if (entry == nullptr) continue;
            // The slot is emptied before the entry is torn down, so the list never shows a
            // half-destroyed object.
            items[i] = nullptr;
            entry->Clear();
            DestroyParamObject(entry, nullptr);
        }
        FXParamListDetail::FreeEntries(items, count);
        items = nullptr;
    }
    headCount = 0;
    count = 0;
    hasEntityAction = 0;
    hasSpawnAction = 0;
    actionFlagsValid = 1;
    ReleasePartBlock();
    ReleasePreparedData();
    return true;
}

void FXParamList::InstantiateFrom(ZKKR::ZKAllocator* allocator, const FXEffectInstance* context,
                                  const FXParamList* source) {
    // Clear would otherwise destroy the very entries about to be copied.
    if (source == this) return;
    Clear();
    if (source != nullptr && source->items != nullptr &&
        Reserve(allocator, source->headCount, source->GetTailCount())) {
        for (zk_int32 i = count - 1; i >= 0; --i) {
            const FXParam* from = i < source->count ? source->items[i] : nullptr;
            if (from != nullptr) items[i] = from->Instantiate(context, allocator, 1);
        }
    }
    // Runs even when nothing was copied; the list is then empty and both flags come out 0.
    UpdateActionFlags();
}

void FXParamList::UpdateActionFlags() {
    actionFlagsValid = 1;
    hasEntityAction = 0;
    hasSpawnAction = 0;
    FXParamListDetail::ScanActions(this, GetActionHandlerPreprocessor(), &hasEntityAction, &hasSpawnAction, 0);
}

void FXParamList::SetPreparedData(void* record) {
    // Releasing first and then keeping the same pointer would leave the list with a freed record.
    if (record == preparedData) return;
    ReleasePreparedData();
    preparedData = record;
}

bool FXParamList::Prepare(zk_int32 typeCode, zk_uint32 id, FXEnvironmentAllocator* allocator) {
    FXActionHandlerPreprocessor* preprocessor = GetActionHandlerPreprocessor();
    if (preprocessor == nullptr) return false;
    void* record = nullptr;
    if (typeCode == 23) {
        record = preprocessor->CreateActionData(allocator, id, this);
    } else if (typeCode == 22) {
        record = preprocessor->CreateEffectData(allocator, id, this);
    } else {
        return false;
    }
    // The new record is made while the old one is still held. A null result also replaces the old
    // record, so the list then has none and the call returns false.
    SetPreparedData(record);
    return preparedData != nullptr;
}

// With count 5 and headCount 2, entries 2 to 4 move to a new array of 3, entries 0 and 1 are
// destroyed, and the list ends with count 3 and headCount 0. A second hand-over therefore keeps
// all three.
bool FXParamList::HandOverTo(void* block) {
    if (block == nullptr) return false;
    const zk_int32 n = GetTailCount();
    FXParam** tail = nullptr;
    if (n > 0) {
        tail = FXParamListDetail::AllocateEntries(n);
        // Allocation comes before any entry moves, which is what lets a failure leave the list as
        // it was.
        if (tail == nullptr) return false;
        for (zk_int32 i = 0; i < n; ++i) {
            const zk_int32 from = headCount + i;
            tail[i] = items != nullptr && from >= 0 && from < count ? items[from] : nullptr;
            // Emptying the old slot passes ownership to the new array; otherwise the Clear below
            // would destroy the entry that was just moved.
            if (items != nullptr && from >= 0 && from < count) items[from] = nullptr;
        }
    }
    // The block may be the one this list holds already: it is kept, not released.
    if (block == partParamBlock) {
        FXParamListDetail::RemoveLink(linkId);
        linkId = 0;
        partParamBlock = nullptr;
    }
    // Takes the head entries, the old array, the prepared record and any other block with it, and
    // zeroes the action flags. The new fields must be set after this call.
    Clear();
    items = tail;
    linkId = FXParamListDetail::AddLink(this);
    std::memcpy(static_cast<zk_uint8*>(block) + kPartBlockLinkOffset, &linkId, sizeof(linkId));
    headCount = 0;
    count = n > 0 ? n : 0;
    partParamBlock = block;
    return true;
}

// The particle block and the cluster blocks are independent: a particle block already handed over
// stays with its entry even if the cluster part then fails.
bool FXParamList::BuildPartParams(ZKKR::ZKAllocator* allocator) {
    using FXParamListDetail::StoredAction;
    if (items == nullptr || count == 0) return true;
    zk_int32 emitter = -1, movement = -1, appearance = -1, particle = -1;
    for (zk_int32 i = 0; i < count; ++i) {
        FXActionParam* action = StoredAction(items[i]);
        if (action == nullptr) continue;
        const zk_int32 id = action->GetId(nullptr);
        // A later entry of the same kind replaces an earlier one, so the last match in the list is
        // the one built.
        if (FXIsClusterEmitterType(id)) emitter = i;
        if (FXIsClusterMovementType(id)) movement = i;
        if (FXIsClusterAppearanceType(id)) appearance = i;
        if (FXIsParticleAppearanceType(id)) particle = i;
    }
    if (particle >= 0) {
        FXActionParam* entry = StoredAction(items[particle]);
        void* block = FXBuildParticleAppearanceParam(entry->GetId(nullptr), entry->GetParams(nullptr), allocator);
        if (block == nullptr) return false;
        if (!entry->HandOverParams(block)) {
            ZKKR::GlobalDelete(block);
            return false;
        }
    }
    // Cluster blocks are built only as a full set of three; an incomplete set counts as nothing to
    // build.
    if (emitter < 0 || movement < 0 || appearance < 0) return true;

    FXActionParam* emitterEntry = StoredAction(items[emitter]);
    FXActionParam* movementEntry = StoredAction(items[movement]);
    FXActionParam* appearanceEntry = StoredAction(items[appearance]);
    const zk_int32 emitterId = emitterEntry->GetId(nullptr);
    const zk_int32 movementId = movementEntry->GetId(nullptr);
    const zk_int32 appearanceId = appearanceEntry->GetId(nullptr);
    FXParamList* emitterList = emitterEntry->GetParams(nullptr);
    FXParamList* movementList = movementEntry->GetParams(nullptr);
    FXParamList* appearanceList = appearanceEntry->GetParams(nullptr);

    // The emitter builder gets this zeroed record first and the appearance builder gets it
    // afterwards, so the order of the calls matters.
    FXClusterCommonParams record{};
    void* emitterBlock = FXBuildClusterEmitterParam(&record, emitterId, emitterList, allocator);
    if (emitterBlock == nullptr) return false;
    void* movementBlock = FXBuildClusterMovementParam(movementId, movementList, allocator);
    if (movementBlock == nullptr) {
        ZKKR::GlobalDelete(emitterBlock);
        return false;
    }
    void* appearanceBlock = FXBuildClusterAppearanceParam(appearanceId, appearanceList, &record, allocator);
    if (appearanceBlock == nullptr) {
        ZKKR::GlobalDelete(emitterBlock);
        ZKKR::GlobalDelete(movementBlock);
        return false;
    }
    // A block handed over belongs to its entry's list from then on.
    if (!emitterEntry->HandOverParams(emitterBlock)) {
        ZKKR::GlobalDelete(emitterBlock);
        ZKKR::GlobalDelete(movementBlock);
        ZKKR::GlobalDelete(appearanceBlock);
        return false;
    }
    if (!movementEntry->HandOverParams(movementBlock)) {
        ZKKR::GlobalDelete(movementBlock);
        ZKKR::GlobalDelete(appearanceBlock);
        return false;
    }
    if (!appearanceEntry->HandOverParams(appearanceBlock)) {
        ZKKR::GlobalDelete(appearanceBlock);
        return false;
    }
    return true;
}

void FXParamList::ReleasePartBlock() {
    FXParamListDetail::RemoveLink(linkId);
    linkId = 0;
    // Blocks are freed with GlobalDelete, so any block given to HandOverTo must come from the
    // matching global allocation.
    if (partParamBlock != nullptr) ZKKR::GlobalDelete(partParamBlock);
    partParamBlock = nullptr;
}

void FXParamList::ReleasePreparedData() {
    if (preparedData != nullptr) FXParamListDetail::currentRelease(preparedData);
    preparedData = nullptr;
}

namespace FXActionParamsDetail {

void DestroyList(FXParamList*& list) {
    delete list;
    list = nullptr;
}

// Null has two meanings, told apart by failed: false when there was no source, true when the list
// object could not be allocated.
FXParamList* InstantiateList(const FXParamList* source, const FXEffectInstance* context,
                             ZKKR::ZKAllocator* allocator, bool* failed) {
    *failed = false;
    if (source == nullptr) return nullptr;
    auto* list = new (std::nothrow) FXParamList();
    if (list == nullptr) {
        *failed = true;
        return nullptr;
    }
    list->InstantiateFrom(allocator, context, source);
    return list;
}

// Copies values into entries that already exist, so both lists need the same count and nulls at
// the same places. A failure midway leaves the earlier entries already copied.
bool CopyList(const FXParamList* source, FXParamList* destination, zk_int32 code, zk_int32 id,
              ZKKR::ZKAllocator* allocator) {
    if (destination == nullptr || destination->count != source->count) return false;
    for (zk_int32 i = 0; i < source->count; ++i) {
        const FXParam* from = source->Get(i);
        FXParam* to = destination->Get(i);
        if (from == nullptr || to == nullptr) {
            if (from != to) return false;
            continue;
        }
        if (!from->CopyTo(to, allocator)) return false;
    }
    // Comes after the copying because the preprocessor is given this list. Its result is ignored:
    // without a preprocessor the copy still succeeds.
    destination->Prepare(code, static_cast<zk_uint32>(id), GetParameterAllocator());
    return true;
}

// Creates an empty list when there is none, just to hold the block. On false the caller still owns
// the block.
bool HandOver(FXParamList*& list, void* block) {
    if (block == nullptr) return false;
    if (list == nullptr) {
        list = new (std::nothrow) FXParamList();
        if (list == nullptr) return false;
    }
    return list->HandOverTo(block);
}

}  // namespace FXActionParamsDetail

}  // namespace FFX
