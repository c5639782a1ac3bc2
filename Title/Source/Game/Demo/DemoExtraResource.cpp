#include "Title/Source/Game/Demo/DemoExtraResource.h"

#include "ClassLibrary/Core/Text/ZKBasicString.h"
#include "Framework/Source/Memory/AppMemoryManager.h"
#include "Framework/Source/Resource/MemoryResourceObject.h"
#include "Framework/Source/Resource/ParamFileResourceObject.h"
#include "Title/Source/Game/Sound/SoundManager.h"
#include "Title/Source/Game/World/Data/GameDataPath.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Graphics/AppModel/AppResourceManager.h"

DemoExtraResource::DemoExtraResource(AppResourceManager* manager) : m_manager(manager) {
    m_tables[0].Describe("DemoExtraResource", "DemoObject", kObjectRowSize);
    m_tables[1].Describe("DemoExtraResource", "DemoPointLight", kPointLightRowSize);
    m_tables[2].Describe("DemoExtraResource", "DemoSpotLight", kSpotLightRowSize);
}

void DemoExtraResource::Load() {
    Release();
    AppResourceManager* manager = m_manager;
    if (manager == nullptr) {
        GameWorld* game = GetGameWorld();
        manager = game != nullptr ? game->GetResourceManager() : nullptr;
    }
    if (manager == nullptr) return;
    bool (*const tablePaths[kTableCount])(zk_int32, ZKTX::ZKWString&) = {
        GameDataPath::CutsceneObjectParam, GameDataPath::CutscenePointLightParam,
        GameDataPath::CutsceneSpotLightParam};
    for (zk_int32 i = 0; i < kTableCount; ++i) {
        ZKTX::ZKWString path;
        if (tablePaths[i](m_sceneNumber, path))
            m_tables[i].Hold(manager->GetParamFileResourceObject(path.c_str(), GetHeapAllocator(kParamHeapId), 0));
    }
    // The banks load on the sound system's bank heap (the manager's own without a sound system).
    const Sound::SoundManager* sound = Sound::GetSoundManager();
    ZKKR::ZKAllocator* bankHeap = sound != nullptr ? sound->GetFmodHeapAllocator() : nullptr;
    bool (*const bankPaths[kBankCount])(zk_int32, ZKTX::ZKWString&) = {GameDataPath::MapSoundBankPm,
                                                                        GameDataPath::MapSoundBankPs};
    for (zk_int32 i = 0; i < kBankCount; ++i) {
        ZKTX::ZKWString path;
        if (bankPaths[i](m_sceneNumber, path))
            m_banks[i].Assign(manager->GetMemoryResourceObject(path.c_str(), bankHeap, 0));
    }
}

ResourceObject* DemoExtraResource::GetFile(zk_int32 index) const {
    if (index >= 0 && index < kTableCount) return m_tables[index].GetResource();
    if (index >= kTableCount && index < kTableCount + kBankCount) return m_banks[index - kTableCount].Get();
    return nullptr;
}

bool DemoExtraResource::IsLoading() const {
    bool pending = false;
    for (zk_int32 i = 0; i < kTableCount + kBankCount; ++i) {
        const ResourceObject* file = GetFile(i);
        if (file == nullptr) return false;
        const ResourceLoadState state = file->GetLoadState();
        if (state != kResourceLoadLoaded && state != kResourceLoadFailed) pending = true;
    }
    return pending;
}

bool DemoExtraResource::IsReady() const {
    for (zk_int32 i = 0; i < kTableCount + kBankCount; ++i) {
        const ResourceObject* file = GetFile(i);
        if (file == nullptr) return false;
        const ResourceLoadState state = file->GetLoadState();
        if (state != kResourceLoadLoaded && state != kResourceLoadFailed) return false;
    }
    return true;
}

void DemoExtraResource::Release() {
    // Only the uses are dropped: another holder of the same table keeps its bytes, and the
    // resource manager lets a file go once no one uses it.
    for (CheckedParamTable& table : m_tables) table.Release();
    for (ResourceObjectRef& bank : m_banks) bank.Assign(nullptr);
}
