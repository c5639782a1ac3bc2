// Puts character parameter tables into a character manager the way the game loads them: the
// manager asks a resource manager (made here on the fallback heap) for its 82 parameter files in
// LoadParams, and a test hands a slot's file its bytes as the file loader would. The files view
// the bytes, which the installer keeps until it goes, so rows that characters took from a table
// that was replaced since stay readable. The destructor releases the tables before the resource
// manager goes.
#pragma once

#include <deque>
#include <map>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "Fixtures/ChrParamWriter.h"
#include "Fixtures/ParamTableWriter.h"
#include "Framework/Source/Resource/FrameworkResourceModule.h"
#include "Framework/Source/Resource/ParamFileResourceObject.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Source/Game/Character/Core/Player/PlayerCtrl.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorManager.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Source/Game/World/Manager/GameManagerImp.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterResourceList.h"
#include "Title/Source/Graphics/AppModel/AppResourceManager.h"

namespace ChrParamTableTestSupport {

class ChrParamTableInstaller {
public:
    explicit ChrParamTableInstaller(CharacterManager* manager) : m_manager(manager) {
        ZKRF::RegisterReflectionModule();
        RegisterFrameworkResourceModule();
        if (m_manager == nullptr) return;
        m_manager->SetResourceManager(&m_resources);
        m_manager->LoadParams();
    }
    ~ChrParamTableInstaller() {
        if (m_manager == nullptr) return;
        m_manager->ReleaseParams();
        m_manager->SetResourceManager(nullptr);
    }
    ChrParamTableInstaller(const ChrParamTableInstaller&) = delete;
    ChrParamTableInstaller& operator=(const ChrParamTableInstaller&) = delete;

    // The slot's file takes the bytes; false when it refuses them (a bad image: the slot then has
    // no data) or the slot has no file.
    bool Install(ChrParamSlot slot, const ZKTest::Bytes& bytes) {
        ParamFileResourceObject* file = File(slot);
        if (file == nullptr) return false;
        m_images.push_back(bytes);
        ZKTest::Bytes& kept = m_images.back();
        m_current[static_cast<zk_int32>(slot)] = &kept;  // deque elements stay where they are
        file->SetCopy(false);
        return file->OnFileRead(kept.data(), static_cast<zk_uint32>(kept.size()));
    }
    // The respawn-time table's file takes the bytes, as Install does for a slot.
    bool InstallRespawnTable(const ZKTest::Bytes& bytes) {
        ParamFileResourceObject* file = m_manager != nullptr ? m_manager->GetRespawnTableFile() : nullptr;
        if (file == nullptr) return false;
        m_images.push_back(bytes);
        ZKTest::Bytes& kept = m_images.back();
        m_current[kRespawnTableKey] = &kept;
        file->SetCopy(false);
        if (!file->OnFileRead(kept.data(), static_cast<zk_uint32>(kept.size()))) return false;
        // Its readers take only a loaded table.
        file->SetLoadState(kResourceLoadLoaded);
        return true;
    }
    // Lets go of the bytes of every table replaced since, keeping each slot's current ones (whose
    // blocks do not move), for a caller that knows no row of a replaced table is held any more: a
    // fuzz target that keeps one installer for the process, between inputs.
    void ForgetReplaced() {
        std::deque<ZKTest::Bytes> current;
        for (auto& [slot, image] : m_current) {
            current.push_back(std::move(*image));
            image = &current.back();
        }
        m_images.swap(current);
    }
    // The slot's file gives its bytes up, as an unload does.
    void Clear(ChrParamSlot slot) {
        if (ParamFileResourceObject* file = File(slot)) file->DoUnload();
    }
    ParamFileResourceObject* File(ChrParamSlot slot) const {
        return m_manager != nullptr ? m_manager->GetParamFile(static_cast<zk_int32>(slot)) : nullptr;
    }
    AppResourceManager& GetResources() { return m_resources; }

private:
    static constexpr zk_int32 kRespawnTableKey = -1;  // beside the slots' keys in m_current
    AppResourceManager m_resources{ZKKR::GetFallbackHeap(), ZKKR::GetFallbackHeap()};
    CharacterManager* m_manager;
    std::deque<ZKTest::Bytes> m_images;
    std::map<zk_int32, ZKTest::Bytes*> m_current;  // each slot's installed bytes
};

// Every accessor that finds a row by id (ById and ByIdNotId0 tables), and every first-row
// accessor, with the slot it reads: generated from the manager's own table list.
struct ChrParamByIdAccessor {
    ChrParamSlot slot;
    const void* (CharacterManager::*get)(zk_int32) const;
};
struct ChrParamFirstRowAccessor {
    ChrParamSlot slot;
    const void* (CharacterManager::*get)() const;
};

#define CHR_PARAM_SUPPORT_BY_ID(slot, name, kind) CHR_PARAM_SUPPORT_BY_ID_##kind(name)
#define CHR_PARAM_SUPPORT_BY_ID_ById(name) {ChrParamSlot::name, &CharacterManager::Get##name},
#define CHR_PARAM_SUPPORT_BY_ID_ByIdNotId0(name) {ChrParamSlot::name, &CharacterManager::Get##name},
#define CHR_PARAM_SUPPORT_BY_ID_FirstRow(name)
#define CHR_PARAM_SUPPORT_BY_ID_Special(name)
#define CHR_PARAM_SUPPORT_BY_ID_None(name)
#define CHR_PARAM_SUPPORT_FIRST(slot, name, kind) CHR_PARAM_SUPPORT_FIRST_##kind(name)
#define CHR_PARAM_SUPPORT_FIRST_ById(name)
#define CHR_PARAM_SUPPORT_FIRST_ByIdNotId0(name)
#define CHR_PARAM_SUPPORT_FIRST_FirstRow(name) {ChrParamSlot::name, &CharacterManager::Get##name},
#define CHR_PARAM_SUPPORT_FIRST_Special(name)
#define CHR_PARAM_SUPPORT_FIRST_None(name)

inline const std::vector<ChrParamByIdAccessor>& ByIdAccessors() {
    static const std::vector<ChrParamByIdAccessor> accessors = {CHR_PARAM_TABLES(CHR_PARAM_SUPPORT_BY_ID)};
    return accessors;
}
inline const std::vector<ChrParamFirstRowAccessor>& FirstRowAccessors() {
    static const std::vector<ChrParamFirstRowAccessor> accessors = {
        CHR_PARAM_TABLES(CHR_PARAM_SUPPORT_FIRST)};
    return accessors;
}

#undef CHR_PARAM_SUPPORT_BY_ID
#undef CHR_PARAM_SUPPORT_BY_ID_ById
#undef CHR_PARAM_SUPPORT_BY_ID_ByIdNotId0
#undef CHR_PARAM_SUPPORT_BY_ID_FirstRow
#undef CHR_PARAM_SUPPORT_BY_ID_Special
#undef CHR_PARAM_SUPPORT_BY_ID_None
#undef CHR_PARAM_SUPPORT_FIRST
#undef CHR_PARAM_SUPPORT_FIRST_ById
#undef CHR_PARAM_SUPPORT_FIRST_ByIdNotId0
#undef CHR_PARAM_SUPPORT_FIRST_FirstRow
#undef CHR_PARAM_SUPPORT_FIRST_Special
#undef CHR_PARAM_SUPPORT_FIRST_None

// The resident character (the local player) made ready to create: its row of 400 hit points goes
// into the installer's table and its resources are marked loaded. False when either step fails.
inline bool MakeResidentCharacterReady(ChrParamTableInstaller* tables, CharacterManager* characters) {
    const zk_int32 id = characters->GetResidentCharacterId();
    ZKTest::ChrParamRow row(static_cast<zk_uint32>(id), ZKTest::kChrMainRowSize);
    row.I32(0, 1).I32(8, 100).I32(16, 2).I32(32, 4).F32(44, 400.0f);
    if (!tables->Install(ChrParamSlot::ChrParam, ZKTest::WriteChrParamTable({row}))) return false;
    CharacterResourceEntry* entry = characters->GetResourceList()->AddEntry(id, 1, 1, 0, nullptr, 0, 0, false);
    if (entry == nullptr) return false;
    entry->SetState(CharacterResourceEntry::kReady);
    return true;
}

// In a world in play: the resident character made ready, the map's areas requested and the local
// player created by the enemy generators at start (facing +z). The player, or null when a step
// fails.
inline PlayerCtrl* SpawnLocalPlayer(GameManagerImp* game, ChrParamTableInstaller* tables, zk_int32 map,
                                    const Vector4& start) {
    CharacterManager* characters = game->GetCharacterManager();
    EnemyGeneratorManager* generators = game->GetEnemyGeneratorManager();
    if (characters == nullptr || generators == nullptr || game->GetMapManager() == nullptr) return nullptr;
    if (!MakeResidentCharacterReady(tables, characters)) return nullptr;
    game->GetMapManager()->RequestAreas(map);
    generators->SetPlayerStart(map, 1, start, Vector4{0.0f, 0.0f, 0.0f, 1.0f});
    generators->SetStartPending(true);
    return PlayerCtrl::CastFrom(generators->SpawnPlayer());
}

}  // namespace ChrParamTableTestSupport
