// The run report's resource fields: the game resource manager's load ledger, the tables each
// owner holds while the play is in game, the model factory's material definitions, and the
// regulation version (once it loaded) and the word filter's lexicon while the world stands, and
// the save system's state, finished saves and the playthrough round while in game.
#include <string>
#include <vector>

#include "Framework/Source/Resource/RegulationManager.h"
#include "Framework/Source/Resource/StartupLoadLedger.h"
#include "Title/Source/Graphics/Draw/AppDecalManager.h"
#include "Title/Source/App/AppSubsystems.h"
#include "Title/Source/Game/World/Manager/GameManagerImp.h"
#include "Title/Source/Game/Regulation/WordCheckerHolder.h"
#include "Title/Source/App/RunReportSamplers.h"
#include "Title/Source/Game/Ai/AiManager.h"
#include "Title/Source/Game/FrontEnd/FeManager.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Source/Game/Character/SpEffect/SpEffectScriptStore.h"
#include "Title/Source/Game/World/Bullet/BulletManager.h"
#include "Title/Source/Game/World/Hit/AttackHitManager.h"
#include "Title/Source/Game/World/Manager/RumbleManager.h"
#include "Title/Source/Game/World/Data/GameDataManager.h"
#include "Title/Source/Game/Item2/ItemInventory2.h"
#include "Title/Source/Game/SaveData/PlayerStatusRecord.h"
#include "Title/Source/Game/SaveData/SaveLoadSystem.h"
#include "Framework/Source/Resource/ResourceObject.h"
#include "Title/Source/Graphics/AppModel/AppChrAppearanceParams.h"
#include "Title/Source/Graphics/AppModel/AppFlverResourceFactory.h"
#include "Title/Source/Graphics/AppModel/AppResourceManager.h"
#include "Title/Source/Network/Session/NetManagerRegistry.h"
#include "Title/Source/Network/Session/NetParamContainer.h"

namespace RunReportResources {

// "tables.<name>": {"loaded": N, "asked": M}.
void SetTables(const std::string& name, const ResourceLoadCount& count) {
    RunReport::SetInt(("tables." + name + ".loaded").c_str(), count.loaded);
    RunReport::SetInt(("tables." + name + ".asked").c_str(), count.asked);
}

void SampleTables(const GameManagerImp& game) {
    if (const CharacterManager* characters = game.GetCharacterManager()) {
        SetTables("character", characters->GetParamTableCount());
        RunReport::SetInt("respawnRows", characters->GetRespawnRowCount());
    }
    if (const AttackHitManager* hits = game.GetAttackHitManager())
        SetTables("damage", hits->GetDamageParams().GetTableCount());
    if (const BulletManager* bullets = game.GetBulletManager()) SetTables("bullet", bullets->GetTableCount());
    if (const RumbleManager* rumble = game.GetRumbleManager()) SetTables("rumble", rumble->GetTableCount());
    if (const AppChrAppearanceParams* appearance = game.GetChrAppearanceParams())
        SetTables("appearance", appearance->GetTableCount());
    if (const AppDecalManager* decals = game.GetDecalManager()) SetTables("decal", decals->GetTableCount());
    if (const AiManager* ais = game.GetAiManager()) SetTables("ai", ais->GetTableCount());
    if (const SpEffectScriptStore* effects = game.GetSpEffectScriptStore())
        SetTables("effectFiles", effects->GetFileCount());
    if (const FeManager* frontEnd = game.GetFeManager()) SetTables("frontEnd", frontEnd->GetParamTableCount());
    if (const NetParamContainer* network = NetGetParamContainer()) SetTables("network", network->GetTableCount());
    const AppSubsystems* subsystems = GetAppSubsystems();
    if (const AppFlverResourceFactory* factory = subsystems ? subsystems->GetModelResourceFactory() : nullptr)
        SetTables("lod", factory->GetLodTableCount());
}

}  // namespace RunReportResources

namespace RunReportSamplers {

void SampleResources(RunReport::Phase phase) {
    (void)phase;
    const AppSubsystems* subsystems = GetAppSubsystems();
    if (const AppFlverResourceFactory* factory = subsystems ? subsystems->GetModelResourceFactory() : nullptr)
        RunReport::SetInt("modelMaterials", static_cast<long long>(factory->GetMtdCount()));
    const auto* game = dynamic_cast<const GameManagerImp*>(GetGameManager());
    if (game == nullptr) return;
    if (const AppResourceManager* resources = game->GetResourceManager()) {
        // The start-up's own reads (key configuration, fonts, shaders, filters) come first: they
        // happened before the game's resource manager existed.
        std::vector<std::string> failedPaths = StartupLoadLedger::GetFailedPaths();
        failedPaths.insert(failedPaths.end(), resources->GetFailedPaths().begin(), resources->GetFailedPaths().end());
        RunReport::SetInt("resources.requested", StartupLoadLedger::GetRequestedCount() + resources->GetRequestedLoadCount());
        RunReport::SetInt("resources.loaded", StartupLoadLedger::GetLoadedCount() + resources->GetLoadedCount());
        RunReport::SetInt("resources.failed", StartupLoadLedger::GetFailedCount() + resources->GetFailedLoadCount());
        RunReport::SetInt("resources.cancelled", resources->GetCancelledLoadCount());
        RunReport::SetStrings("resources.failedPaths", failedPaths);
        RunReport::SetInt("resources.left", static_cast<long long>(resources->GetLiveObjectCount()));
    }
    // The world's fields while it stands (from world ready to the play's end); the tables while
    // the play is in game, so they keep what the play held once it ends.
    const zk_int32 phaseOfGame = game->GetPhase();
    if (phaseOfGame < 1) return;
    const AppResourceManager* resources = game->GetResourceManager();
    if (resources != nullptr && resources->IsRegulationLoaded())
        RunReport::SetString("regulationVersion", RegulationManager::FormatVersion(resources->GetRegulationVersion()));
    if (const WordCheckerHolder* words = WordCheckerHolder::Get())
        RunReport::SetInt("wordFilterWords", static_cast<long long>(words->GetWordCount()));
    if (game->IsInGame()) RunReportResources::SampleTables(*game);
    if (const GameDataManager* data = game->GetGameDataManager()) {
        RunReport::SetInt("inventory.itemTables", data->GetItemParamLoadCount().loaded);
        // While in game, so the fields keep what the play held once its end resets the inventory.
        const ItemInventory2* inventory = game->IsInGame() ? data->GetItemInventory() : nullptr;
        if (inventory != nullptr) {
            RunReport::SetBool("inventory.initialized", inventory->IsInitialized());
            RunReport::SetInt("inventory.attunementSlots", inventory->GetAttunementSlots());
            RunReport::SetInt("inventory.entries", inventory->GetEntryCount());
            RunReport::SetInts("playerCounters", {data->GetPlayerCounter(0), data->GetPlayerCounter(1)});
        }
    }
    // While in game, so the fields keep what the play's save system held once it ends.
    const SaveLoadSystem* saves = game->IsInGame() ? game->GetSaveLoadSystem() : nullptr;
    if (saves != nullptr) {
        RunReport::SetBool("save.initialized", saves->IsInitialized());
        RunReport::SetInt("save.state", saves->GetState());
        RunReport::SetInt("save.saves", saves->GetSaveCount());
        const GameDataManager* data = game->GetGameDataManager();
        const PlayerStatusRecord* progress = data != nullptr ? data->GetPlayerStatus() : nullptr;
        if (progress != nullptr) RunReport::SetInt("save.round", progress->GetRound());
    }
    // The play ends by saving while it leaves the world: these are sampled while the save system
    // is up, whatever the state.
    const SaveLoadSystem* up = game->GetSaveLoadSystem();
    if (up != nullptr && up->IsInitialized()) {
        RunReport::SetInt("save.written", up->GetCharacterSaveCount());
        RunReport::SetInt("save.slot", up->GetLastSavedSlot());
        RunReport::SetInt("save.size", static_cast<long long>(up->GetLastSaveFileSize()));
        RunReport::SetInt("save.failed", up->GetFailedSaveCount());
    }
}

}  // namespace RunReportSamplers
