// A block of enemy generators built by the game's enemy-generator manager in one map slot, for
// code that reaches generators by kind-4 handle or packed origin: `count` generators (ids 1 to
// count, or the ids given, at indexes 0 on) of one character row, placed at the area's origin.
// The map area (the object's own, or the caller's, which then keeps its place) and the tables stay
// with the object; Destroy (or the destructor) makes the records forget the characters a test
// attached (the test owns them) and takes the block (and the object's own area) away.
// Header only; main thread.
#pragma once

#include <memory>
#include <vector>

#include "Fixtures/ChrParamWriter.h"
#include "Framework/Source/Resource/ParamTable.h"
#include "Title/Source/Game/Character/Core/CharacterCtrlBase.h"
#include "Title/Source/Game/Character/Core/ChrHandle.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorAreaChrStatus.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorAreaCtrl.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorChrRecord.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorCtrl.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorManager.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Source/Game/World/GameManager.h"

namespace ZKTest {

class EnemyGeneratorSlotBlock {
public:
    static constexpr zk_uint32 kChrRowId = 1;

    EnemyGeneratorSlotBlock() = default;
    ~EnemyGeneratorSlotBlock() { Destroy(); }
    EnemyGeneratorSlotBlock(const EnemyGeneratorSlotBlock&) = delete;
    EnemyGeneratorSlotBlock& operator=(const EnemyGeneratorSlotBlock&) = delete;

    // False without the game's map or generator manager, or when the block is not built.
    bool Build(GameManager* game, zk_int32 slot, zk_uint32 count, zk_int32 mapId = 0x01020000) {
        std::vector<zk_uint32> ids;
        for (zk_uint32 id = 1; id <= count; ++id) ids.push_back(id);
        return Build(game, slot, ids, nullptr, mapId);
    }
    bool Build(GameManager* game, zk_int32 slot, const std::vector<zk_uint32>& ids, MapAreaCtrl* area,
               zk_int32 mapId = 0x01020000) {
        Destroy();
        m_maps = game != nullptr ? game->GetMapManager() : nullptr;
        m_generators = game != nullptr ? game->GetEnemyGeneratorManager() : nullptr;
        if (m_maps == nullptr || m_generators == nullptr) return false;
        m_slot = slot;
        std::vector<ChrParamRow> generatorRows;
        std::vector<ChrParamRow> placementRows;
        for (zk_uint32 id : ids) {
            generatorRows.push_back(ChrParamRow(id, EnemyGeneratorParamRow::kRowSize)
                                        .I32(EnemyGeneratorParamRow::kChrRowId.offset, static_cast<zk_int32>(kChrRowId)));
            placementRows.push_back(ChrParamRow(id, EnemyGeneratorPlacementRow::kRowSize));
        }
        m_images[0] = WriteChrParamTable(generatorRows);
        m_images[1] = WriteChrParamTable({ChrParamRow(kChrRowId, EnemyGeneratorChrRow::kRowSize)});
        m_images[2] = WriteChrParamTable(placementRows);
        for (zk_int32 i = 0; i < 3; ++i) m_tables[i] = ParamTable(m_images[i].data(), m_images[i].size());
        m_usedArea = area != nullptr ? area : &m_area;
        m_usedArea->mapId = mapId;
        if (area == nullptr) m_area.loadState = 12;
        m_usedArea->generatorTable = &m_tables[0];
        m_usedArea->characterTable = &m_tables[1];
        m_usedArea->placementTable = &m_tables[2];
        m_maps->SetAreaCtrl(slot, m_usedArea);
        m_generators->CreateBlock(slot);
        return m_generators->GetAreaCtrlAt(slot) != nullptr && m_generators->GetBlockAt(slot) != nullptr;
    }

    EnemyGeneratorCtrl* Generator(zk_uint32 index) const {
        const EnemyGeneratorAreaCtrl* block = m_generators ? m_generators->GetAreaCtrlAt(m_slot) : nullptr;
        return block != nullptr ? block->GetGenerator(index) : nullptr;
    }
    EnemyGeneratorChrRecord* Record(zk_uint32 index) const {
        EnemyGeneratorAreaChrStatus* status = m_generators ? m_generators->GetBlockAt(m_slot) : nullptr;
        return status != nullptr ? status->GetRecord(index) : nullptr;
    }
    // The record of the index names the character as its live one (null: none).
    void Attach(zk_uint32 index, const CharacterCtrlBase* character) {
        if (EnemyGeneratorChrRecord* record = Record(index))
            record->character = character != nullptr ? ChrHandle::FromWord(character->GetHandleWord()) : ChrHandle();
    }

    void Destroy() {
        if (m_generators == nullptr) return;
        for (zk_uint32 i = 0; Record(i) != nullptr; ++i) Record(i)->character = ChrHandle();
        m_generators->DestroyBlock(m_slot);
        if (m_maps != nullptr && m_maps->GetAreaCtrl(m_slot) == &m_area) m_maps->SetAreaCtrl(m_slot, nullptr);
        if (m_usedArea != nullptr) {
            m_usedArea->generatorTable = nullptr;
            m_usedArea->characterTable = nullptr;
            m_usedArea->placementTable = nullptr;
        }
        m_usedArea = nullptr;
        m_generators = nullptr;
        m_maps = nullptr;
    }

private:
    MapManager* m_maps = nullptr;
    EnemyGeneratorManager* m_generators = nullptr;
    zk_int32 m_slot = -1;
    MapAreaCtrl m_area;
    MapAreaCtrl* m_usedArea = nullptr;
    Bytes m_images[3];
    ParamTable m_tables[3];
};

}  // namespace ZKTest
