// The sound manager's project index and the browsing calls over it.
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "ApplicationLibrary/Lyrandel_FMOD/Include/Lyrandel_FMOD/LYLibrary.h"
#include "ApplicationLibrary/Lyrandel_FMOD/Include/Lyrandel_FMOD/LYLibraryContext.h"
#include "ApplicationLibrary/Lyrandel_FMOD/Include/Lyrandel_FMOD/LYMessage.h"
#include "ApplicationLibrary/Lyrandel_FMOD/Source/FMOD/LYBankManager.h"
#include "ApplicationLibrary/Lyrandel_FMOD/Source/FMOD/LYFmodBankPack.h"
#include "ApplicationLibrary/Lyrandel_FMOD/Source/FMOD/LYFmodCallback.h"
#include "ApplicationLibrary/Lyrandel_FMOD/Source/FMOD/LYFmodEventGroupNode.h"
#include "ApplicationLibrary/Lyrandel_FMOD/Source/FMOD/LYFmodSampleBank.h"
#include "ApplicationLibrary/Lyrandel_FMOD/Source/FMOD/LYFmodSoundBank.h"
#include "ApplicationLibrary/Lyrandel_FMOD/Source/FMOD/LYFmodSoundManager.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/System/SettingsTable.h"
#include "Platform/Fmod/FmodEvent.h"

namespace ZKLY {

namespace LYFmodSoundManagerProjects {

// Folds ASCII letters alone and ignores the locale; other bytes, including those of multibyte
// characters, must match exactly.
char LowerChar(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Whether the node's name is the component [text, text + length), ignoring case.
bool NamesNode(const LYFmodEventGroupNode* node, const char* text, size_t length) {
    // The component is not terminated at length, since the rest of the path may follow it, so the
    // sizes are compared before any character is.
    if (node->name.size() != length) return false;
    for (size_t i = 0; i < length; ++i) {
        if (LowerChar(node->name[i]) != LowerChar(text[i])) return false;
    }
    return true;
}

// The node below the matched one that the rest of the path names, depth first in child order;
// rest is past the '/' that follows the matched component, or null at the path's end.
LYFmodEventGroupNode* Resolve(LYFmodEventGroupNode* node, const char* rest) {
    // For "Music/Field/Day", FindIndexNode matches the project "Music" and passes "Field/Day"; the
    // child "Field" is then searched with "Day", and the child "Day" with null, which returns it.
    // When siblings share a name, a dead end under the first moves on to the next. A trailing '/'
    // leaves an empty component, which matches only a node with an empty name.
    if (rest == nullptr) return node;
    const char* slash = std::strchr(rest, '/');
    const size_t length = slash != nullptr ? static_cast<size_t>(slash - rest) : std::strlen(rest);
    for (LYFmodEventGroupNode* child : node->children) {
        if (child == nullptr || !NamesNode(child, rest, length)) continue;
        LYFmodEventGroupNode* found = Resolve(child, slash != nullptr ? slash + 1 : nullptr);
        if (found != nullptr) return found;
    }
    return nullptr;
}

// The load record's memory length tells the layer to read the data as the project itself.
FMOD::EVENT_LOADINFO MemoryLoadInfo(zk_uint32 size) {
    FMOD::EVENT_LOADINFO info{};
    info.size = sizeof(FMOD::EVENT_LOADINFO);
    info.loadfrommemory_length = size;
    return info;
}

// The layer reads a memory project whole through the file callbacks inside load: the block is
// held for them, with its size, only while that lasts.
FMOD::FMOD_RESULT LoadHeld(FMOD::EventSystem* system, const void* data, zk_uint32 size, FMOD::EventProject** project) {
    // Returns before project is written, so callers start with a null pointer and test both the
    // result and the pointer.
    if (system == nullptr) return FMOD::kResultNotInitialized;
    FMOD::EVENT_LOADINFO info = MemoryLoadInfo(size);
    LYFmodCallback::HoldProject(data, size);
    const FMOD::FMOD_RESULT result = system->load(data, &info, project);
    LYFmodCallback::DropProject(data);
    return result;
}

// "FmodEventFilePath_<index>", lower-cased; empty when not set.
ZKTX::ZKWString ReadProjectPath(zk_int32 index) {
    // Without a settings table the path is empty, which LoadStartupProjects treats as a failed
    // startup.
    ZKSY::SettingsTable* settings = GetLibraryContext().settings;
    if (settings == nullptr) return ZKTX::ZKWString();
    char digits[16];
    std::snprintf(digits, sizeof(digits), "%d", index);
    std::u16string key(u"FmodEventFilePath_");
    // The digits and the minus sign are ASCII, so widening them one by one is exact: index 2 gives
    // "FmodEventFilePath_2".
    for (const char* d = digits; *d != 0; ++d) key.push_back(static_cast<zk_wchar>(*d));
    ZKTX::ZKWString path = settings->Get(key.c_str(), u"");
    for (size_t i = 0; i < path.size(); ++i) {
        if (path[i] >= u'A' && path[i] <= u'Z') path[i] = static_cast<zk_wchar>(path[i] - u'A' + u'a');
    }
    return path;
}

// Zero when there is no settings table or the key is not set, so LoadStartupProjects then has no
// files to load and succeeds.
zk_int32 ReadCount(const zk_wchar* key) {
    ZKSY::SettingsTable* settings = GetLibraryContext().settings;
    return settings != nullptr ? settings->GetInt(key, 0) : 0;
}

bool ReadFlag(const zk_wchar* key) {
    ZKSY::SettingsTable* settings = GetLibraryContext().settings;
    return settings != nullptr && settings->GetBool(key, false);
}

}  // namespace LYFmodSoundManagerProjects

// Adds one tree to projects, with the project's name at the root and its groups below. Groups that
// FMOD does not return are left out without failing the call. Nothing checks whether the project
// is already indexed, so indexing it twice gives two trees.
bool LYFmodSoundManager::IndexProject(FMOD::EventProject* project) {
    char* projectName = nullptr;
    if (project == nullptr || project->getInfo(nullptr, &projectName) != FMOD::kResultOk) return false;
    LYFmodEventGroupNode* node = LYFmodEventGroupNode::Create(projectName);
    if (node == nullptr) return false;
    int groups = 0;
    // The count starts at zero, so if this call fails the loop does not run. The false passed to
    // getGroupByIndex keeps FMOD from loading the group's event data just to read names.
    project->getNumGroups(&groups);
    for (int i = 0; i < groups; ++i) {
        FMOD::EventGroup* group = nullptr;
        if (project->getGroupByIndex(i, false, &group) == FMOD::kResultOk && group != nullptr) IndexGroup(group, node);
    }
    projects.push_back(node);
    return true;
}

// Recurses through the subgroups first and then lists the group's own events. Both counts start at
// zero, so a failed query reads as an empty group.
void LYFmodSoundManager::IndexGroup(FMOD::EventGroup* group, LYFmodEventGroupNode* parent) {
    int events = 0;
    int groups = 0;
    char* groupName = nullptr;
    group->getNumEvents(&events);
    group->getNumGroups(&groups);
    group->getInfo(nullptr, &groupName);
    LYFmodEventGroupNode* node = LYFmodEventGroupNode::Create(groupName);
    if (node == nullptr) return;
    // The node joins its parent before its own children are read. From then on DestroyTree on the
    // project's root covers it; a node that could not be attached has to be destroyed here.
    if (!parent->AddChild(node)) {
        LYFmodEventGroupNode::DestroyTree(node);
        return;
    }
    for (int i = 0; i < groups; ++i) {
        FMOD::EventGroup* subgroup = nullptr;
        if (group->getGroupByIndex(i, false, &subgroup) == FMOD::kResultOk && subgroup != nullptr) {
            IndexGroup(subgroup, node);
        }
    }
    for (int i = 0; i < events; ++i) {
        FMOD::Event* event = nullptr;
        char* eventName = nullptr;
        // Info-only mode gives access to the event's description without creating a playable
        // instance. An event that cannot be read is still passed to AddEventName, with a null
        // name, instead of being skipped.
        if (group->getEventByIndex(i, FMOD::kEventModeInfoOnly, &event) != FMOD::kResultOk || event == nullptr ||
            event->getInfo(nullptr, &eventName, nullptr) != FMOD::kResultOk) {
            eventName = nullptr;
        }
        // Our layer names an event by its whole path; the index lists names within their group.
        if (eventName != nullptr) {
            // Cuts at the last '/', so "Music/Field/Day" is listed as "Day".
            const char* slash = std::strrchr(eventName, '/');
            if (slash != nullptr) eventName = const_cast<char*>(slash + 1);
        }
        // The first name that cannot be added ends the list; the names before it stay.
        if (!node->AddEventName(eventName)) break;
    }
}

// The first component picks the project and Resolve follows the rest. A path without '/' returns
// the project's own node. If several projects share the name, the search goes on until one holds
// the whole path. A null path finds nothing.
LYFmodEventGroupNode* LYFmodSoundManager::FindIndexNode(const char* path) {
    if (path == nullptr) return nullptr;
    const char* slash = std::strchr(path, '/');
    const size_t length = slash != nullptr ? static_cast<size_t>(slash - path) : std::strlen(path);
    for (LYFmodEventGroupNode* project : projects) {
        if (!LYFmodSoundManagerProjects::NamesNode(project, path, length)) continue;
        LYFmodEventGroupNode* found = LYFmodSoundManagerProjects::Resolve(project, slash != nullptr ? slash + 1 : nullptr);
        if (found != nullptr) return found;
    }
    return nullptr;
}

// Names handed out by GetGroupName point into these nodes and are invalid afterwards.
void LYFmodSoundManager::DestroyProjectIndex() {
    for (LYFmodEventGroupNode* node : projects) LYFmodEventGroupNode::DestroyTree(node);
    projects.clear();
}

// Counts direct children only. Zero stands for an unknown path as well as for a node without
// subgroups.
zk_uint32 LYFmodSoundManager::GetGroupCount(const char* path) {
    LYFmodEventGroupNode* node = FindIndexNode(path);
    return node != nullptr ? static_cast<zk_uint32>(node->children.size()) : 0;
}

// Null for an unknown path or an index past the end. The text belongs to the index node, so it
// lasts until UnloadProject or DestroyProjectIndex destroys that node.
const char* LYFmodSoundManager::GetGroupName(const char* path, zk_uint32 index) {
    LYFmodEventGroupNode* node = FindIndexNode(path);
    if (node == nullptr || index >= node->children.size()) return nullptr;
    return node->children[index]->name.c_str();
}

zk_uint32 LYFmodSoundManager::GetEventCount(const char* path) {
    LYFmodEventGroupNode* node = FindIndexNode(path);
    return node != nullptr ? static_cast<zk_uint32>(node->eventNames.size()) : 0;
}

// Returns the stored pointer from the index, with the same range check as GetGroupName.
const char* LYFmodSoundManager::GetEventName(const char* path, zk_uint32 index) {
    LYFmodEventGroupNode* node = FindIndexNode(path);
    if (node == nullptr || index >= node->eventNames.size()) return nullptr;
    return node->eventNames[index];
}

// Looks for the event under "project/bank/name", taking the project from index 0 and the banks
// from the stream names, then the sound file names; the first hit wins. With project "Game", entry
// "voice.fsb" and name "hello", it asks for "Game/voice/hello". There is no return value and the
// early exits do not write *event, so the caller must set it beforehand.
void LYFmodSoundManager::FindBankQualifiedEvent(const char* name, FMOD::Event** event) {
    if (name == nullptr || event == nullptr) return;
    settingsLock.Lock(-1);
    FMOD::EventProject* first = nullptr;
    char* projectName = nullptr;
    // settingsLock is held across the whole search, so both exits have to unlock it.
    if (bankQualifiedEvents != 0 && eventSystem != nullptr &&
        eventSystem->getProjectByIndex(0, &first) == FMOD::kResultOk && first != nullptr &&
        first->getInfo(nullptr, &projectName) == FMOD::kResultOk && projectName != nullptr) {
        const std::vector<char*>* lists[] = {&streamNames, &soundFileNames};
        for (const std::vector<char*>* list : lists) {
            for (const char* entry : *list) {
                const size_t length = entry != nullptr ? std::strlen(entry) : 0;
                // A name too short to have an extension names no bank.
                if (length < 4) continue;
                std::string qualified(projectName);
                qualified.push_back('/');
                // Drops the last four characters, the '.' and a three-letter extension; the length
                // check above keeps this subtraction from wrapping.
                qualified.append(entry, length - 4);
                qualified.push_back('/');
                qualified.append(name);
                if (eventSystem->getEvent(qualified.c_str(), 8, event) == FMOD::kResultOk) {
                    settingsLock.Unlock();
                    return;
                }
            }
        }
    }
    settingsLock.Unlock();
}

// The packs are marked as unloading and detached by name before the project is released, so that
// they are dealt with while it still exists. False does not mean that nothing changed: when
// release or RebuildAll fails, the index tree is already gone. Failures are reported only if
// notify is set, and success is not reported here.
bool LYFmodSoundManager::UnloadProject(const char* name, bool notify) {
    FMOD::EventProject* project = nullptr;
    if (name == nullptr || eventSystem == nullptr || eventSystem->getProject(name, &project) != FMOD::kResultOk ||
        project == nullptr) {
        if (notify) ReportProject(name, 4, 1);
        return false;
    }
    banks->MarkUnloadingByName(name);
    const size_t length = std::strlen(name);
    for (auto it = projects.begin(); it != projects.end(); ++it) {
        if (LYFmodSoundManagerProjects::NamesNode(*it, name, length)) {
            // The pointer is taken before erase removes its slot. The loop must stop afterwards
            // because erase invalidates the iterator, so one tree is removed per call.
            LYFmodEventGroupNode* node = *it;
            projects.erase(it);
            LYFmodEventGroupNode::DestroyTree(node);
            break;
        }
    }
    // Read now because the project cannot be queried once it has been released.
    int events = 0;
    project->getNumEvents(&events);
    banks->DetachByName(name);
    if (project->release() == FMOD::kResultOk) {
        // The rebuild is skipped only when IsDivideFEV is set and the project has events. With the
        // flag on, a project with 0 events rebuilds the table and one with 12 does not; with the
        // flag off, both do.
        if (events == 0 || !LYFmodSoundManagerProjects::ReadFlag(u"IsDivideFEV")) RebuildCategoryTable();
        if (banks->RebuildAll()) return true;
    }
    if (notify) ReportProject(name, 4, 1);
    return false;
}

// Both numbers are read under one hold of the lock so that they belong together. The answer can be
// out of date once the lock is released, so a load checks again in MakeProjectPack.
bool LYFmodSoundManager::IsBankRegistryFull() {
    ZKKR::ZKPlainLightMutex& lock = banks->GetLock();
    lock.Lock(-1);
    const bool full = banks->GetLiveCount() >= banks->GetCapacity();
    lock.Unlock();
    return full;
}

// The callback is optional. In this code a failed unload sends code 4 with kind 1, and a load from
// memory sends kind 0 with code 0 for success or 3 for failure.
void LYFmodSoundManager::ReportProject(const char* name, zk_uint32 code, zk_uint32 kind) {
    if (projectCallback != nullptr) projectCallback(name, projectUserValue, code, kind);
}

// Wraps the project in a pack of a sound bank and a sample bank and registers it. The empty handle
// covers a full registry, failed allocation and failed registration; both callers then release the
// project.
LYHandle LYFmodSoundManager::MakeProjectPack(FMOD::EventProject* project, const char* name, void* duckBlock,
                                             zk_uint32 duckCheck) {
    if (IsBankRegistryFull()) return LYBankManager::kEmptyHandle;
    LYFmodSoundBank* soundBank = new (std::nothrow) LYFmodSoundBank(name, project, this);
    LYFmodSampleBank* sampleBank = new (std::nothrow) LYFmodSampleBank(this);
    LYFmodBankPack* pack = soundBank != nullptr && sampleBank != nullptr
                               ? new (std::nothrow) LYFmodBankPack(0xFFFFFFFFu, soundBank, sampleBank)
                               : nullptr;
    // Any of the three allocations may have failed. Deleting a null pointer does nothing, so one
    // cleanup serves all cases.
    if (pack == nullptr) {
        delete soundBank;
        delete sampleBank;
        return LYBankManager::kEmptyHandle;
    }
    // A null block loads nothing; a table that does not check out leaves the project without ducking.
    soundBank->LoadDuckTable(duckBlock, duckCheck);
    const LYHandle handle = banks->Add(pack);
    if (handle == LYBankManager::kEmptyHandle) {
        delete pack;
        return handle;
    }
    // Handles of packs already destroyed are dropped as new ones come.
    std::vector<LYHandle> live;
    // With 3, 7 and 9 recorded, 7 already destroyed and 12 new, the list becomes 3, 9, 12. It
    // therefore does not keep growing as projects come and go.
    for (LYHandle made : projectPacks)
        if (banks->Get(made) != nullptr) live.push_back(made);
    live.push_back(handle);
    projectPacks.swap(live);
    return handle;
}

// Takes over a project that FMOD has loaded: names the pack after it, registers and indexes it,
// updates the categories and announces the pack by its handle. The project is released here if its
// name cannot be read or no pack can be made. lockBanks is set only by LoadProjectFromMemory.
bool LYFmodSoundManager::AdoptLoadedProject(FMOD::EventProject* project, void* duckBlock, zk_uint32 duckCheck,
                                            bool lockBanks) {
    int events = 0;
    int groups = 0;
    char* projectName = nullptr;
    project->getNumEvents(&events);
    project->getNumGroups(&groups);
    if (project->getInfo(nullptr, &projectName) != FMOD::kResultOk || projectName == nullptr) {
        project->release();
        return false;
    }
    if (lockBanks) banks->GetLock().Lock(-1);
    const LYHandle handle = MakeProjectPack(project, projectName, duckBlock, duckCheck);
    if (lockBanks) banks->GetLock().Unlock();
    if (handle == LYBankManager::kEmptyHandle) {
        project->release();
        return false;
    }
    // The result is not checked: a project that cannot be indexed still counts as loaded and is
    // merely absent from the browsing calls.
    IndexProject(project);
    if (events == 0 || !LYFmodSoundManagerProjects::ReadFlag(u"IsDivideFEV")) RebuildCategoryTable();
    LYMessageBuffer<12> announce(5, 0, 12);
    announce.Put(8, handle);
    return PostBytes(announce.Data());
}

// Takes ownership of the block and frees it whether or not the load worked. That is possible this
// early because FMOD has read the data completely by the time LoadHeld returns. The block goes
// back to the allocator it came from, which is looked up from the block itself.
bool LYFmodSoundManager::LoadProjectBlock(void* block, zk_uint32 size) {
    FMOD::EventProject* project = nullptr;
    const FMOD::FMOD_RESULT result = LYFmodSoundManagerProjects::LoadHeld(eventSystem, block, size, &project);
    ZKKR::GetAllocatorOf(block)->Free(block);
    if (result != FMOD::kResultOk || project == nullptr) return false;
    return AdoptLoadedProject(project, nullptr, 0, false);
}

// Differs from LoadProjectBlock in that it does not index the project; IndexLoadedProjects can do
// that afterwards for all loaded projects together. The block is freed here in either case.
bool LYFmodSoundManager::LoadStartupBlock(void* block, zk_uint32 size) {
    FMOD::EventProject* project = nullptr;
    const FMOD::FMOD_RESULT result = LYFmodSoundManagerProjects::LoadHeld(eventSystem, block, size, &project);
    ZKKR::GetAllocatorOf(block)->Free(block);
    if (result != FMOD::kResultOk || project == nullptr) return false;
    char* projectName = nullptr;
    if (project->getInfo(nullptr, &projectName) != FMOD::kResultOk || projectName == nullptr) {
        project->release();
        return false;
    }
    const LYHandle handle = MakeProjectPack(project, projectName, nullptr, 0);
    if (handle == LYBankManager::kEmptyHandle) {
        project->release();
        return false;
    }
    LYMessageBuffer<12> announce(5, 0, 12);
    announce.Put(8, handle);
    if (!PostBytes(announce.Data())) {
        project->release();
        return false;
    }
    int events = 0;
    project->getNumEvents(&events);
    if (events == 0 || !LYFmodSoundManagerProjects::ReadFlag(u"IsDivideFEV")) RebuildCategoryTable();
    return true;
}

// Event data handed over in memory takes precedence, and the configured files are then not read.
// Otherwise the files numbered 0 to count - 1 load in order, and the first failure stops the
// sequence while the projects loaded before it stay loaded. A count of 0 is a success.
bool LYFmodSoundManager::LoadStartupProjects() {
    if (eventSystem == nullptr) return false;
    if (eventData != nullptr) {
        void* block = eventData;
        const zk_uint32 size = eventDataSize;
        // Cleared before the load because LoadStartupBlock frees the block; a second call must not
        // find the old pointer.
        eventData = nullptr;
        eventDataSize = 0;
        return LoadStartupBlock(block, size);
    }
    const zk_int32 count = LYFmodSoundManagerProjects::ReadCount(u"FmodEventFilePathNum");
    for (zk_int32 i = 0; i < count; ++i) {
        const ZKTX::ZKWString path = LYFmodSoundManagerProjects::ReadProjectPath(i);
        if (path.empty()) return false;
        void* block = nullptr;
        zk_uint32 size = 0;
        if (!LoadWholeFile(path.c_str(), GetLibraryAllocator(), &block, &size)) return false;
        if (!LoadStartupBlock(block, size)) return false;
    }
    return true;
}

// Walks FMOD's own project list, which includes those that LoadStartupBlock left unindexed. It
// does not clear projects first, so running it over projects already indexed would list them
// twice.
void LYFmodSoundManager::IndexLoadedProjects() {
    int count = 0;
    if (eventSystem == nullptr || eventSystem->getNumProjects(&count) != FMOD::kResultOk) return;
    for (int i = 0; i < count; ++i) {
        FMOD::EventProject* project = nullptr;
        if (eventSystem->getProjectByIndex(i, &project) == FMOD::kResultOk) IndexProject(project);
    }
}

// A full registry is detected before the file is read, which saves loading a project that could
// not be registered. Once the file is read, LoadProjectBlock owns the block and frees it.
bool LYFmodSoundManager::LoadProjectFile(const zk_wchar* path) {
    if (IsBankRegistryFull()) return false;
    void* block = nullptr;
    zk_uint32 size = 0;
    if (!LoadWholeFile(path, GetLibraryAllocator(), &block, &size)) return false;
    return LoadProjectBlock(block, size);
}

// Same steps as the wide-character version, for a narrow path.
bool LYFmodSoundManager::LoadProjectFile(const char* path) {
    if (IsBankRegistryFull()) return false;
    void* block = nullptr;
    zk_uint32 size = 0;
    if (!LoadWholeFile(path, GetLibraryAllocator(), &block, &size)) return false;
    return LoadProjectBlock(block, size);
}

// The data stays the caller's and is not freed here, unlike the blocks read from files. name is
// used only for the report; the pack takes the name stored in the project.
bool LYFmodSoundManager::LoadProjectFromMemory(const void* data, zk_uint32 size, const char* name, void* duckBlock,
                                               zk_uint32 duckCheck) {
    FMOD::EventProject* project = nullptr;
    // The conditions run from left to right, so FMOD is not asked to load anything when the
    // registry is full or the data is null.
    bool loaded = !IsBankRegistryFull() && data != nullptr && eventSystem != nullptr &&
                  LYFmodSoundManagerProjects::LoadHeld(eventSystem, data, size, &project) == FMOD::kResultOk &&
                  project != nullptr;
    if (loaded) loaded = AdoptLoadedProject(project, duckBlock, duckCheck, true);
    // Reached on every outcome, so the callback, if one is set, hears of failures and successes
    // alike.
    ReportProject(name, loaded ? 0 : 3, 0);
    return loaded;
}

}  // namespace ZKLY
