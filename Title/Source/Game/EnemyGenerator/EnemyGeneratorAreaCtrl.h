// The generators of one loaded map block: built from the block's generator, character and
// placement tables (one EnemyGeneratorCtrl per accepted generator row, at most 256), bound to the
// block's character records, and updated once a frame: it settles once the number of generators
// still Registered stops changing, retries five generators a frame that found no floor part, and
// runs the records' respawn timers.
//
// Owned by the enemy-generator manager with the block's EnemyGeneratorAreaChrStatus. Update is
// O(generators); FindGenerator is a binary search of the generator table.
// Main thread only.
#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Framework/Source/Resource/ParamTable.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorChrRecord.h"

namespace ZKKR {
class ZKAllocator;
}
class EnemyGeneratorAreaChrStatus;
class EnemyGeneratorCtrl;
class EnemyGeneratorManager;
struct MapAreaCtrl;

class EnemyGeneratorAreaCtrl {
public:
    static constexpr zk_uint32 kMaxGenerators = 256;
    static constexpr zk_int32 kMaxGeneratorId = 9999;
    // Generators whose floor-part search is retried each frame.
    static constexpr zk_int32 kRetriesPerFrame = 5;

    struct CreateInfo {
        ZKKR::ZKAllocator* heap = nullptr;
        EnemyGeneratorManager* manager = nullptr;
        // The block's map area: its slot and map id (null: -1 for both).
        const MapAreaCtrl* area = nullptr;
        // The block's three tables (null: none).
        const ParamTable* generatorTable = nullptr;
        const ParamTable* characterTable = nullptr;
        const ParamTable* placementTable = nullptr;
    };

    explicit EnemyGeneratorAreaCtrl(const CreateInfo& info);
    virtual ~EnemyGeneratorAreaCtrl();
    EnemyGeneratorAreaCtrl(const EnemyGeneratorAreaCtrl&) = delete;
    EnemyGeneratorAreaCtrl& operator=(const EnemyGeneratorAreaCtrl&) = delete;

    // False unless chrStatus holds exactly one record per generator; then generator i takes
    // record i, changed event values are applied (not for a guest), and with resetByte set every
    // record's item pack link is refreshed and the record reset.
    bool Bind(EnemyGeneratorAreaChrStatus* chrStatus, zk_uint8 resetByte);
    // The generators forget their records and the controller its chrStatus (which is going).
    void Unbind();
    void Update(zk_float32 frameTime, zk_int32 zoneMapId, const EnemyGeneratorGroupMask& observedGroups);
    // Each generator drops its target registration and sign job and forgets its record.
    void ReleaseTargets();
    // EnemyGeneratorCtrl::OnValueChanged for each generator (each acts only on its own entry).
    void OnValueChanged(zk_int32 entryId);
    // The generator of the row with the id, or null.
    EnemyGeneratorCtrl* FindGenerator(zk_int32 id) const;
    // Appends the generators whose param groupId is groupId.
    void CollectGroup(std::vector<EnemyGeneratorCtrl*>* out, zk_uint8 groupId) const;

    // Entry i (null where the row was rejected); null at or beyond the count.
    EnemyGeneratorCtrl* GetGenerator(zk_uint32 i) const { return i < count ? generators[i] : nullptr; }
    zk_uint32 GetCount() const { return count; }
    zk_int32 GetSlot() const { return slot; }
    zk_int32 GetMapId() const { return mapId; }
    bool IsSettled() const { return settled; }
    zk_int32 GetRegisteredCount() const { return registeredCount; }
    EnemyGeneratorAreaChrStatus* GetChrStatus() const { return chrStatus; }
    EnemyGeneratorManager* GetManager() const { return manager; }
    const MapAreaCtrl* GetMapArea() const { return mapArea; }
    ZKKR::ZKAllocator* GetHeap() const { return heap; }
    const ParamTable& GetGeneratorTable() const { return generatorTable; }
    const ParamTable& GetCharacterTable() const { return characterTable; }
    const ParamTable& GetPlacementTable() const { return placementTable; }

    ZKKR::ZKAllocator* heap;
    EnemyGeneratorManager* manager;
    const MapAreaCtrl* mapArea;
    EnemyGeneratorAreaChrStatus* chrStatus = nullptr;
    EnemyGeneratorCtrl** generators = nullptr;
    zk_uint32 count = 0;
    zk_int32 slot;
    zk_int32 mapId;
    zk_int32 registeredCount = 0;
    zk_int32 cursor = 0;
    bool settled = false;
    ParamTable generatorTable;
    ParamTable characterTable;
    ParamTable placementTable;

private:
    void RunRespawnTimer(EnemyGeneratorCtrl* generator, EnemyGeneratorChrRecord* record, bool respawnAllowed);
};
