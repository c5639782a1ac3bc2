/*
 * Creates the generators of one map block from its parameter tables, pairs them with the block's
 * character records and drives their respawns each frame. The constructor fills the array, Bind
 * connects generator i to record i, and Update does its per-frame work only while a status is
 * bound. A generator's place in the array is its row index in the generator table; look-ups by id,
 * the record pairing and the respawn packets all depend on this. Controller and status point at
 * each other, so whichever goes first tells the other to let go.
 */
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorAreaCtrl.h"

#include <cstdio>
#include <cstring>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorAreaChrStatus.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorCtrl.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorPacketCtrl.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorManager.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorPacketCtrl.h"
#include "Title/Source/Game/Event/EventManager.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Source/Game/Online/OnlineServicesStandIn.h"
#include "Title/Source/Game/World/AppLog.h"
#include "Title/Source/Game/World/Data/CheckedParamTable.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Game/World/Manager/GameObjectCreation.h"
#include "Title/Source/Game/World/Data/ParamRowField.h"

namespace EnemyGeneratorAreaCtrlDetail {

// The row when its bytes lie inside the table's image: the block's tables come from map files,
// and a generator reads its rows by offset.
const void* BoundedRow(const ParamTable& table, const void* row, zk_size_t size) {
    return ParamRowCheck::Bound(table, row, size);
}

// Only a guest in another player's world leaves the respawn timers and value changes to its host.
bool IsGuest() { return GetNetManagerRegistry() != nullptr && NetGetGameManagerFlag(); }

// The first field of a respawn row: the wait in seconds.
inline constexpr ParamRowField<zk_float32> kRespawnRowTime{0};

// The time of the character manager's respawn row; false, with a line, when the table lacks the
// row (the record then waits no longer).
bool FindRespawnTime(zk_int32 row, zk_float32* time) {
    GameWorld* game = GetGameWorld();
    const CharacterManager* characters = game != nullptr ? game->GetCharacterManager() : nullptr;
    const void* data = characters != nullptr ? characters->FindRespawnRow(row) : nullptr;
    // A missing game world or character manager ends here as well. The output is left untouched,
    // so the caller's initial value stands.
    if (data == nullptr) {
        char line[128];
        std::snprintf(line, sizeof(line), "EnemyGeneratorAreaCtrl: no respawn row %d; the record respawns without a wait",
                      static_cast<int>(row));
        AppLog::Line(line);
        return false;
    }
    *time = ReadRow(data, kRespawnRowTime);
    return true;
}

}  // namespace EnemyGeneratorAreaCtrlDetail

// Gives up without creating generators when the heap or one of the three tables is missing.
// Without a map area, slot and map id are both -1.
EnemyGeneratorAreaCtrl::EnemyGeneratorAreaCtrl(const CreateInfo& info)
    : heap(info.heap),
      manager(info.manager),
      mapArea(info.area),
      slot(info.area != nullptr ? info.area->slot : -1),
      mapId(info.area != nullptr ? info.area->mapId : -1),
      generatorTable(info.generatorTable != nullptr ? *info.generatorTable : ParamTable()),
      characterTable(info.characterTable != nullptr ? *info.characterTable : ParamTable()),
      placementTable(info.placementTable != nullptr ? *info.placementTable : ParamTable()) {
    using namespace EnemyGeneratorAreaCtrlDetail;
    if (heap == nullptr || !generatorTable.IsLoaded() || !characterTable.IsLoaded() || !placementTable.IsLoaded())
        return;
    const zk_uint32 rows = generatorTable.GetRowCount();
    // A table beyond the block's 256 generators gives an empty block rather than a cut one.
    if (rows == 0 || rows > kMaxGenerators) return;
    void* table = heap->Allocate(rows * sizeof(EnemyGeneratorCtrl*));
    if (table == nullptr) return;
    // A null slot means a row without a generator. The loops over this array test for it, so the
    // table must be zeroed before rows can be skipped.
    std::memset(table, 0, rows * sizeof(EnemyGeneratorCtrl*));
    generators = static_cast<EnemyGeneratorCtrl**>(table);
    // Counts rows, not generators created, so slot i stays row i even when some rows fail. The
    // status builds its records from the same number.
    count = rows;
    for (zk_uint32 i = 0; i < rows; ++i) {
        const ParamRowView row = generatorTable.GetRow(static_cast<zk_int32>(i));
        const void* param = BoundedRow(generatorTable, row.data, EnemyGeneratorParamRow::kRowSize);
        // The id is compared while still unsigned, so a huge value is rejected instead of turning
        // negative in the cast below.
        if (param == nullptr || row.id > static_cast<zk_uint32>(kMaxGeneratorId)) continue;
        const zk_int32 chrRowId = ReadRow(param, EnemyGeneratorParamRow::kChrRowId);
        const void* chrRow = BoundedRow(characterTable, characterTable.FindRow(static_cast<zk_uint32>(chrRowId)),
                                        EnemyGeneratorChrRow::kRowSize);
        // The placement row shares the generator row's own id, while the character row is named by
        // a field. For example, generator row 1200 with character row id 35 uses character row 35
        // and placement row 1200.
        const void* placementRow =
            BoundedRow(placementTable, placementTable.FindRow(row.id), EnemyGeneratorPlacementRow::kRowSize);
        // A generator needs both rows; without them the slot stays null and the remaining rows are
        // still tried.
        if (chrRow == nullptr || placementRow == nullptr) continue;
        EnemyGeneratorCtrl::CreateInfo create;
        create.heap = heap;
        create.area = this;
        create.mapArea = mapArea;
        create.id = static_cast<zk_int32>(row.id);
        create.param = param;
        create.chrRow = chrRow;
        create.placementRow = placementRow;
        create.index = static_cast<zk_uint16>(i);
        EnemyGeneratorCtrl* generator = NewGameObject<EnemyGeneratorCtrl>(heap, "EnemyGeneratorCtrl", create);
        if (generator == nullptr) continue;
        // This reference belongs to the array and is given back in the destructor.
        generator->AddReference();
        generators[i] = generator;
    }
}

EnemyGeneratorAreaCtrl::~EnemyGeneratorAreaCtrl() {
    // The records must forget their generators before the references below are released, or they
    // could be left pointing at destroyed objects.
    if (chrStatus != nullptr) chrStatus->DetachArea();
    chrStatus = nullptr;
    for (zk_uint32 i = 0; i < count; ++i) {
        if (generators[i] == nullptr) continue;
        // A generator that someone else still references may outlive this controller, so it must
        // not keep a pointer to its record.
        generators[i]->SetRecord(nullptr);
        GameObject::ReleaseReference(generators[i]);
        generators[i] = nullptr;
    }
    if (generators != nullptr) heap->Free(generators);
    generators = nullptr;
    count = 0;
}

bool EnemyGeneratorAreaCtrl::Bind(EnemyGeneratorAreaChrStatus* status, zk_uint8 resetByte) {
    // Equal counts make GetRecord(i) non-null for each i below count, which the reset loop below
    // relies on without a check. On a mismatch the previous binding stays in place.
    if (status == nullptr || status->GetCount() != count) return false;
    // The old status drops its links first; otherwise its later FreeRecords would still hold a
    // pointer to this controller.
    if (chrStatus != nullptr && chrStatus != status) chrStatus->DetachArea();
    chrStatus = status;
    status->AttachArea(this);
    for (zk_uint32 i = 0; i < count; ++i)
        if (generators[i] != nullptr) generators[i]->SetRecord(status->GetRecord(i));
    GameWorld* game = GetGameWorld();
    EventManager* events = game != nullptr ? game->GetEventManager() : nullptr;
    // Values the event manager already reports as changed are passed on now, since their change
    // may have come before this binding. This runs after the records are set, so each generator
    // has its record when it is told. Guests skip it.
    if (events != nullptr && !NetGetGameManagerFlag()) {
        for (zk_uint32 i = 0; i < count; ++i) {
            EnemyGeneratorCtrl* generator = generators[i];
            if (generator == nullptr) continue;
            const zk_uint16 valueId = ReadRow(generator->GetParam(), EnemyGeneratorParamRow::kValueId);
            if (events->EventValueChangeCheck(valueId)) generator->OnValueChanged(valueId);
        }
    }
    // A nonzero byte resets the whole block, including records whose generator is null. It comes
    // last, so it also covers what the value changes above did.
    if (resetByte != 0) {
        for (zk_uint32 i = 0; i < count; ++i) {
            EnemyGeneratorChrRecord* record = status->GetRecord(i);
            record->RefreshLink();
            record->Reset();
        }
    }
    return true;
}

// Called by the status when it frees its records. It does not call DetachArea, so the two sides
// cannot call each other in a circle; the status clears its own pointer.
void EnemyGeneratorAreaCtrl::Unbind() {
    for (zk_uint32 i = 0; i < count; ++i)
        if (generators[i] != nullptr) generators[i]->SetRecord(nullptr);
    chrStatus = nullptr;
}

void EnemyGeneratorAreaCtrl::OnValueChanged(zk_int32 entryId) {
    for (zk_uint32 i = 0; i < count; ++i)
        if (generators[i] != nullptr) generators[i]->OnValueChanged(entryId);
}

// The status stays bound, but Update passes over generators without a record, so they stay idle
// until Bind sets the records again. The target and sign are dropped while the record is still
// set.
void EnemyGeneratorAreaCtrl::ReleaseTargets() {
    for (zk_uint32 i = 0; i < count; ++i) {
        EnemyGeneratorCtrl* generator = generators[i];
        if (generator == nullptr) continue;
        generator->ReleaseTarget();
        generator->CancelSign();
        generator->SetRecord(nullptr);
    }
}

// Works because a row's index is also its slot. The result can still be null for a known id whose
// row was skipped by the constructor. Negative ids are refused before the cast would turn them
// into large unsigned ones.
EnemyGeneratorCtrl* EnemyGeneratorAreaCtrl::FindGenerator(zk_int32 id) const {
    if (id < 0 || generators == nullptr) return nullptr;
    const zk_int32 index = generatorTable.FindRowIndex(static_cast<zk_uint32>(id));
    return index >= 0 ? GetGenerator(static_cast<zk_uint32>(index)) : nullptr;
}

// Appends in row order and keeps what the list already holds, so a caller can gather several
// groups into one list.
void EnemyGeneratorAreaCtrl::CollectGroup(std::vector<EnemyGeneratorCtrl*>* out, zk_uint8 groupId) const {
    if (out == nullptr) return;
    for (zk_uint32 i = 0; i < count; ++i) {
        EnemyGeneratorCtrl* generator = generators[i];
        if (generator != nullptr && ReadRow(generator->GetParam(), EnemyGeneratorParamRow::kGroupId) == groupId)
            out->push_back(generator);
    }
}

void EnemyGeneratorAreaCtrl::Update(zk_float32 frameTime, zk_int32 zoneMapId,
                                    const EnemyGeneratorGroupMask& observedGroups) {
    // A block with nothing to run counts as settled at once.
    if (count == 0 || generators == nullptr || chrStatus == nullptr) {
        settled = true;
        return;
    }
    // The block is settled when two updates in a row count the same number of registered
    // generators. Counts of 3, 5 and 5 settle it on the third. Once set, the flag is not cleared
    // here.
    if (!settled) {
        zk_int32 registered = 0;
        for (zk_uint32 i = 0; i < count; ++i)
            if (generators[i] != nullptr && generators[i]->state == EnemyGeneratorState::Registered) ++registered;
        if (registered == registeredCount) settled = true;
        registeredCount = registered;
    }
    const bool respawnAllowed = !EnemyGeneratorAreaCtrlDetail::IsGuest();
    const bool inZoneMap = mapId == zoneMapId;
    if (inZoneMap) {
        // Looks at a few slots per frame in turn, which spreads the floor searches over time. The
        // cursor is kept between frames, so later slots get their turn too.
        for (zk_int32 n = 0; n < kRetriesPerFrame; ++n) {
            // The unsigned sum keeps the index within 0 to count - 1: with 40 slots, 39 wraps to
            // 0, and a cursor of -1 also gives 0.
            cursor = static_cast<zk_int32>((static_cast<zk_uint32>(cursor) + 1) % count);
            EnemyGeneratorCtrl* generator = generators[cursor];
            if (generator != nullptr && generator->state != EnemyGeneratorState::Registered &&
                generator->floorPart.IsEmpty())
                generator->FindFloorPart();
        }
    }
    for (zk_uint32 i = 0; i < count; ++i) {
        EnemyGeneratorCtrl* generator = generators[i];
        EnemyGeneratorChrRecord* record = generator != nullptr ? generator->GetRecord() : nullptr;
        if (record == nullptr) continue;
        record->Update(frameTime, observedGroups, inZoneMap);
        if (!record->IsFinishedDying()) continue;
        // The time since death also grows on a guest and outside the zone's map; only the respawn
        // itself is held back for a guest.
        record->deathTime += frameTime;
        RunRespawnTimer(generator, record, respawnAllowed);
    }
}

// Two waits must pass: the generator row's delay and, by the kind of death, one from a respawn
// row. Both are measured against the same time since death, so the longer one decides and they do
// not add up. With a delay of 30 and a row wait of 60, the respawn comes at 60 seconds, not 90.
void EnemyGeneratorAreaCtrl::RunRespawnTimer(EnemyGeneratorCtrl* generator, EnemyGeneratorChrRecord* record,
                                             bool respawnAllowed) {
    if (!respawnAllowed) return;
    const void* param = generator->GetParam();
    if ((ReadRow(param, EnemyGeneratorParamRow::kParamFlags) & EnemyGeneratorParamRow::kRespawnByTime) == 0) return;
    if (record->deathTime < ReadRow(param, EnemyGeneratorParamRow::kRespawnDelay)) return;
    // While the old character still exists the respawn is put off; the time keeps running, so it
    // can follow as soon as the character is gone.
    if (record->GetCharacter() != nullptr) return;
    zk_int32 respawnRow = 0;
    // Without a character parameter row, or with a death kind other than 1 or 2, the row stays 0
    // and no second wait applies.
    if (record->chrParam != nullptr) {
        if (record->GetDeathKind() == 1) respawnRow = ReadRow(record->chrParam, EnemyGeneratorChrParamRow::kRespawnRowKind1);
        if (record->GetDeathKind() == 2) respawnRow = ReadRow(record->chrParam, EnemyGeneratorChrParamRow::kRespawnRowKind2);
    }
    // A row the respawn table lacks sets no wait.
    zk_float32 wait = 0.0f;
    // A failed look-up makes the whole condition false, so the respawn goes ahead.
    if (respawnRow > 0 && EnemyGeneratorAreaCtrlDetail::FindRespawnTime(respawnRow, &wait) && wait > record->deathTime)
        return;
    generator->Replace();
    record->Reset();
    // Peers name generators by their index in the bound map's block: only that block's go out.
    EnemyGeneratorPacketCtrl* packets = manager != nullptr ? manager->GetPacketCtrl() : nullptr;
    // The index fits in a byte because a block holds at most 256 generators, indices 0 to 255. The
    // local respawn is already done and does not depend on the packet being sent.
    if (packets != nullptr && manager->IsBoundMap(generator->GetMapId()))
        packets->SendRespawn(static_cast<zk_uint8>(generator->GetIndex()));
}
