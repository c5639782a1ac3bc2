#include "Title/Source/Game/Map/MapManagerStandIn.h"

#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "ClassLibrary/Core/Reflection/ZKRuntimeClass.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "Framework/Source/Memory/AppMemoryManager.h"
#include "Title/Source/Game/Character/Core/ChrTextureManager.h"
#include "Title/Source/Game/World/GameEntity.h"

namespace MapManagerStandIn {
const MapManagerStandInAnswers*& Answers() {
    static const MapManagerStandInAnswers* answers = nullptr;
    return answers;
}
MapAreaServices* g_areaServices = nullptr;
}  // namespace MapManagerStandIn

void SetMapManagerStandInAnswers(const MapManagerStandInAnswers* answers) { MapManagerStandIn::Answers() = answers; }

MapAreaServices* GetMapAreaServices() { return MapManagerStandIn::g_areaServices; }
void SetMapAreaServices(MapAreaServices* services) { MapManagerStandIn::g_areaServices = services; }

MapManager::~MapManager() {
    if (m_chrTextures != nullptr) Finalize();
}

void MapManager::Initialize() {
    Log("Initialize");
    if (m_chrTextures != nullptr) return;
    ZKKR::ZKAllocator* heap = GetGlobalHeapAllocator();
    m_chrTextures = heap != nullptr ? new (heap) ChrTextureManager(heap) : nullptr;
    if (m_chrTextures == nullptr) return;
    m_chrTextures->Register();
    SetChrTextureManager(m_chrTextures);
}

void MapManager::Finalize() {
    Log("Finalize");
    if (m_chrTextures == nullptr) return;
    // Another world's registry may have been installed since; only this one is taken back.
    if (GetChrTextureManager() == m_chrTextures) SetChrTextureManager(nullptr);
    m_chrTextures->Shutdown();
    ZKKR::DeleteObject(m_chrTextures, m_chrTextures->GetAllocator());
    m_chrTextures = nullptr;
}

bool MapManager::IsAreaLoaded(zk_int32 mapId) const {
    (void)mapId;
    const MapManagerStandInAnswers* answers = MapManagerStandIn::Answers();
    return answers == nullptr || answers->IsAreaLoaded();
}
bool MapManager::IsUnloading() const {
    const MapManagerStandInAnswers* answers = MapManagerStandIn::Answers();
    return answers != nullptr && answers->IsUnloading();
}
bool MapManager::IsStateActPaused() const {
    const MapManagerStandInAnswers* answers = MapManagerStandIn::Answers();
    return answers != nullptr && answers->IsStateActPaused();
}

MapAreaData& GetMapAreaData() {
    static MapAreaData area;
    return area;
}
bool MapManager::IsMapReady(zk_int32 mapId) const {
    const MapManagerStandInAnswers* answers = MapManagerStandIn::Answers();
    return IsAreaLoaded(mapId) && (answers == nullptr || answers->IsMapReady());
}
bool MapManager::AreAllAreasReady() const {
    const MapManagerStandInAnswers* answers = MapManagerStandIn::Answers();
    return answers == nullptr || answers->AreAllAreasReady();
}

bool MapChameleonManager::IsHolding(zk_uint32 handleWord) const {
    if (!holds) return false;
    for (const Mimicry& mimicry : active)
        if (mimicry.handleWord == handleWord) return true;
    return false;
}

void MapChameleonManager::End(zk_uint32 handleWord) {
    ended.push_back(handleWord);
    for (auto it = active.begin(); it != active.end();) {
        if (it->handleWord == handleWord)
            it = active.erase(it);
        else
            ++it;
    }
}

const MapParamRow* MapAreaParamRows::FindRow(zk_int32 decimalMapId) const {
    for (const auto& row : m_rows)
        if (row.first == decimalMapId) return &row.second;
    return nullptr;
}

void MapAreaParamRows::SetRow(zk_int32 decimalMapId, const MapParamRow& row) {
    for (auto& each : m_rows) {
        if (each.first != decimalMapId) continue;
        each.second = row;
        return;
    }
    m_rows.emplace_back(decimalMapId, row);
}


void MapManager::SetAreaCtrl(zk_int32 slot, MapAreaCtrl* area) {
    if (slot < 0) return;
    if (slot >= static_cast<zk_int32>(m_areas.size())) m_areas.resize(static_cast<zk_size_t>(slot) + 1, nullptr);
    m_areas[slot] = area;
    if (area != nullptr) area->slot = slot;
}

void MapManager::RequestAreas(zk_int32 mapId) {
    LogValue("RequestAreas", mapId);
    if (GetAreaCtrl(0) != nullptr && GetAreaCtrl(0) != &m_requestedArea) return;
    m_requestedArea.mapId = mapId;
    m_requestedArea.active = true;
    SetAreaCtrl(0, &m_requestedArea);
}

zk_int32 MapManager::FindAreaIndex(zk_int32 mapId) const {
    if (mapTable.empty()) return IsAreaLoaded(mapId) ? 0 : -1;
    for (zk_size_t index = 0; index < mapTable.size(); ++index)
        if (mapTable[index] == mapId) return static_cast<zk_int32>(index);
    return -1;
}
const MapAreaData* MapManager::GetAreaData(zk_int32 index) const {
    const MapManagerStandInAnswers* answers = MapManagerStandIn::Answers();
    return index == 0 && (answers == nullptr || answers->HasArea()) ? &GetMapAreaData() : nullptr;
}

void MapEntryHook() { GameCallLog::Add("Map", "EntryHook"); }

// ---- The ground as characters read it
zk_int32 MapManager::GetMaterialId(const GameEntity* entity, zk_int32 materialIndex) const {
    if (!entity || materialIndex < 0) return -1;
    return materialIdBase + materialIndex;
}

zk_int32 MapManager::FindAreaOf(const GameEntity* entity) const {
    if (!entity) return -1;
    for (const auto& entry : entityAreas) {
        if (entry.first == entity) return entry.second;
    }
    return -1;
}

ZKRF::ZKRuntimeClass* MapItemPackEntity::GetRuntimeClass() const {
    return ZKRF::GetRuntimeClassOf<MapItemPackEntity>();
}

void RegisterMapItemPackStandIns() {
    ZKRF::NameClass<MapItemPackEntity>(ZKRF_NAMES("MapItemPackEntity"));
    ZKRF::LinkBaseClass<MapItemPackEntity, GameEntity>();
}


ZKRF::ZKRuntimeClass* MapCubeEnvUpdateComponent::GetRuntimeClass() const {
    return ZKRF::GetRuntimeClassOf<MapCubeEnvUpdateComponent>();
}

void RegisterCharacterStandIns() {
    ZKRF::NameClass<MapCubeEnvUpdateComponent>(ZKRF_NAMES("MapCubeEnvUpdateComponent"));
    ZKRF::LinkBaseClass<MapCubeEnvUpdateComponent, GameEntityComponent>();
}

ChrGroundGroupTables& GetChrGroundGroupTables() {
    static ChrGroundGroupTables tables;
    return tables;
}

MapEntity* MapGetObserverEntity() {
    return nullptr;
}

bool MapIsLineBlocked(const Vector4&, const Vector4&) {
    return false;
}

zk_int32 MapGroundMaterialOf(CharacterCtrl*) {
    return 0;
}

zk_int32 MapGroundKindOf(CharacterCtrl*) {
    return 0;
}
