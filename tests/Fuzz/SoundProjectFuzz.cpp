// Hands arbitrary bytes to the sound manager as a project in memory: the layer's project reader,
// the bank pack made for it, the project index and the category table rebuilt from it. A refused
// project leaves no pack and no index node; whatever loads can be browsed and torn down.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "ApplicationLibrary/Lyrandel_FMOD/Include/Lyrandel_FMOD/LYLibraryContext.h"
#include "ApplicationLibrary/Lyrandel_FMOD/Source/FMOD/LYBankManager.h"
#include "ApplicationLibrary/Lyrandel_FMOD/Source/FMOD/LYFmodSoundManager.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKFastSmallObjectAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKThread.h"
#include "ClassLibrary/Core/System/SettingsTable.h"
#include "Platform/Fmod/FmodTesting.h"

namespace SoundProjectFuzz {

class Manager : public ZKLY::LYFmodSoundManager {
public:
    using ZKLY::LYFmodSoundManager::Setup;
    using ZKLY::LYFmodSoundManager::Teardown;
};

// Every group and event name the index holds, depth first.
void Browse(Manager& manager, const std::string& path, int depth) {
    if (depth > 16) std::abort();
    const zk_uint32 events = manager.GetEventCount(path.c_str());
    for (zk_uint32 i = 0; i < events; ++i) manager.GetEventName(path.c_str(), i);
    const zk_uint32 groups = manager.GetGroupCount(path.c_str());
    for (zk_uint32 i = 0; i < groups; ++i) {
        const char* name = manager.GetGroupName(path.c_str(), i);
        if (name == nullptr) std::abort();
        Browse(manager, path + "/" + name, depth + 1);
    }
}

// The small-block pools the game hands the library, made once: the layer's memory goes through
// them once the set-up installs the callbacks.
void InstallPools() {
    // The replaying thread is a class-library thread, as the game's are.
    ZKKR::ZKThread::MarkMainThread();
    static ZKLY::LYSmallBlockPool fmod(ZKKR::GetDefaultHeap(), 0x4000, 256, 8, 8, 8);
    static ZKLY::LYSmallBlockPool persistent(ZKKR::GetDefaultHeap(), 0x4000, 256, 8, 8, 8);
    ZKLY::GetLibraryContext().fmodSmallBlocks = &fmod;
    ZKLY::GetLibraryContext().persistentSmallBlocks = &persistent;
}

}  // namespace SoundProjectFuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 0x100000) return 0;
    // An exact-size copy, so that a read past the end is a read past the allocation.
    std::vector<std::uint8_t> block(data, data + size);
    FMOD::testing::Reset();
    FMOD::testing::RecordCalls(false);
    ZKLY::GetLibraryContext().allocators[ZKLY::kLYLibraryAllocator] = ZKKR::GetDefaultHeap();
    ZKLY::GetLibraryContext().settings->Clear();
    SoundProjectFuzz::InstallPools();
    SoundProjectFuzz::Manager* manager = new SoundProjectFuzz::Manager();
    manager->ReadSettings();
    if (!manager->Setup()) std::abort();
    const bool loaded = manager->LoadProjectFromMemory(block.empty() ? nullptr : block.data(),
                                                       static_cast<zk_uint32>(size), "fuzz", nullptr, 0);
    if (loaded != (manager->GetProjectCount() == 1)) std::abort();
    if (loaded != (manager->GetBanks().GetLiveCount() == 1)) std::abort();
    if (loaded) {
        char* name = nullptr;
        FMOD::EventProject* project = nullptr;
        manager->GetEventSystem()->getProjectByIndex(0, &project);
        if (project == nullptr || project->getInfo(nullptr, &name) != FMOD::kResultOk) std::abort();
        SoundProjectFuzz::Browse(*manager, name, 0);
        for (zk_uint32 i = 0; i < manager->GetCategoryCount(); ++i) manager->GetCategoryName(static_cast<zk_uint16>(i));
    }
    const std::vector<ZKLY::LYHandle> packs = manager->GetBanks().GetLiveHandles();
    for (ZKLY::LYHandle handle : packs) {
        delete manager->GetBanks().Get(handle);
        manager->GetBanks().Release(handle);
    }
    manager->Teardown();
    delete manager;
    ZKLY::GetLibraryContext().allocators[ZKLY::kLYLibraryAllocator] = nullptr;
    ZKLY::GetLibraryContext().fmodSmallBlocks = nullptr;
    ZKLY::GetLibraryContext().persistentSmallBlocks = nullptr;
    FMOD::testing::Reset();
    return 0;
}
