/*
 * Loads one unit of sample data through FMOD, as an FSB preloaded into the event system, the event
 * data of a group, or a stream with named markers. The load that succeeds leaves its kind in
 * preloaded, groupName or stream, and Unload and IsFree choose their path from those fields. An
 * owner calls Unload until it answers true, asks IsFree, and then destroys the object, which
 * releases the FMOD sound last.
 */
#include "ApplicationLibrary/Lyrandel_FMOD/Source/FMOD/LYFmodSampleBank.h"

#include <cstdio>
#include <cstring>

#include "ApplicationLibrary/Lyrandel_FMOD/Source/FMOD/LYBankManager.h"
#include "ApplicationLibrary/Lyrandel_FMOD/Source/FMOD/LYFmodSoundManager.h"
#include "Platform/Fmod/FmodEvent.h"

namespace ZKLY {

LYFmodSampleBank::LYFmodSampleBank(LYFmodSoundManager* owner) : manager(owner) {}

LYFmodSampleBank::~LYFmodSampleBank() {
    // Unload comes first because the event system was given this sound by preloadFSB and has to
    // let go of it before the release below.
    if (unloaded == 0) Unload();
    if (preloaded != 0 && manager != nullptr && !registeredName.empty()) {
        manager->RemoveStreamName(registeredName.c_str());
        manager->RemoveNameEntry(registeredName.c_str());
    }
    if (sound != nullptr) sound->release();
}

bool LYFmodSampleBank::LoadFsbMemory(void* data, zk_uint32 size, const char* name, bool secondary) {
    if (manager == nullptr || manager->GetSystem() == nullptr || manager->GetEventSystem() == nullptr ||
        data == nullptr || name == nullptr) {
        return false;
    }
    block = data;
    blockSize = size;
    registeredName = name;
    FMOD::CREATESOUNDEXINFO info{};
    info.cbsize = kExInfoSize;
    info.length = size;
    info.suggestedsoundtype = FMOD::kSoundTypeFsb;
    if (manager->GetSystem()->createSound(static_cast<const char*>(data), secondary ? kSecondaryMemoryMode : kMemoryMode,
                                          &info, &sound) != FMOD::kResultOk) {
        sound = nullptr;
        return false;
    }
    // When the preload fails, sound stays set and preloaded stays 0: Unload then skips unloadFSB,
    // and the destructor still releases the sound.
    if (manager->GetEventSystem()->preloadFSB(name, 0, sound, false) != FMOD::kResultOk) return false;
    preloaded = 1;
    unloaded = 0;
    return true;
}

bool LYFmodSampleBank::LoadFsbFile(const char* path, const char* name) {
    if (manager == nullptr || manager->GetSystem() == nullptr || manager->GetEventSystem() == nullptr ||
        path == nullptr || name == nullptr) {
        return false;
    }
    registeredName = name;
    FMOD::CREATESOUNDEXINFO info{};
    info.cbsize = kExInfoSize;
    if (manager->GetSystem()->createSound(path, kFileMode, &info, &sound) != FMOD::kResultOk) {
        sound = nullptr;
        return false;
    }
    if (manager->GetEventSystem()->preloadFSB(name, 0, sound, false) != FMOD::kResultOk) return false;
    preloaded = 1;
    unloaded = 0;
    return true;
}

bool LYFmodSampleBank::LoadEventGroup(const char* name) {
    FMOD::EventSystem* system = manager != nullptr ? manager->GetEventSystem() : nullptr;
    if (system == nullptr || name == nullptr) return false;
    registeredName = name;
    // True means the group was found, which ends the search, even if its event data did not load.
    // Only a successful load sets groupName, so the callers below report that instead of this
    // answer.
    auto load = [&](const char* path) {
        FMOD::EventGroup* group = nullptr;
        if (system->getGroup(path, false, &group) != FMOD::kResultOk || group == nullptr) return false;
        if (group->loadEventData(0, 9) == FMOD::kResultOk) {
            groupName = path;
            unloaded = 0;
        }
        return true;
    };
    if (load(name)) return !groupName.empty();
    int projects = 0;
    system->getNumProjects(&projects);
    for (int i = 0; i < projects; ++i) {
        FMOD::EventProject* project = nullptr;
        char* projectName = nullptr;
        if (system->getProjectByIndex(i, &project) != FMOD::kResultOk || project == nullptr ||
            project->getInfo(nullptr, &projectName) != FMOD::kResultOk || projectName == nullptr) {
            continue;
        }
        char path[512];
        // Groups may need their project in front: for the name "voice" and a project "game", the
        // second attempt is "game/voice".
        std::snprintf(path, sizeof(path), "%s/%s", projectName, name);
        if (load(path)) return !groupName.empty();
    }
    return false;
}

std::string LYFmodSampleBank::StreamNameOf(const char* path) {
    if (path == nullptr) return std::string();
    const char* slash = std::strrchr(path, '/');
    const char* backslash = std::strrchr(path, '\\');
    const char* last = slash;
    // The later of the two separators wins: "snd\bgm/a.fsb" gives "a.fsb". With neither present,
    // last stays null and the whole path is the name.
    if (last == nullptr || (backslash != nullptr && backslash > last)) last = backslash;
    return last != nullptr ? std::string(last + 1) : std::string(path);
}

bool LYFmodSampleBank::LoadStream(const char* path, zk_int32 bufferSize, const void* markerBlock, zk_uint32 markerSize,
                                  bool secondary) {
    if (manager == nullptr || manager->GetSystem() == nullptr || path == nullptr) return false;
    registeredName = StreamNameOf(path);
    // Set before the open, so a failed stream is still treated as a stream by Unload and IsFree.
    stream = 1;
    FMOD::System* system = manager->GetSystem();
    // The size in force before (the sound manager's) comes back once this stream is open.
    unsigned int defaultSize = 0;
    unsigned int defaultUnit = 8;
    system->getStreamBufferSize(&defaultSize, &defaultUnit);
    if (bufferSize != -1) system->setStreamBufferSize(static_cast<unsigned int>(bufferSize), 8);
    const FMOD::FMOD_RESULT result =
        system->createStream(path, secondary ? kSecondaryStreamMode : kStreamMode, nullptr, &sound);
    // Restored before the result is looked at, so a failed open does not leave this stream's size
    // in force for later ones.
    if (bufferSize != -1) system->setStreamBufferSize(defaultSize, defaultUnit);
    if (result != FMOD::kResultOk) {
        sound = nullptr;
        return false;
    }
    unloaded = 0;
    markers.clear();
    // A malformed block gives no markers; the stream still plays.
    if (markerBlock != nullptr && !LYReadStreamMarkers(markerBlock, markerSize, markers)) markers.clear();
    return true;
}

bool LYFmodSampleBank::FindStreamMarker(const char* name, FMOD::Sound** out, zk_uint32* value) {
    if (name == nullptr) return false;
    for (const LYStreamMarker& marker : markers) {
        if (marker.name == name) {
            // A marker has no sound of its own: the caller gets the whole stream and the marker's
            // value to find its part in it.
            if (out != nullptr) *out = sound;
            if (value != nullptr) *value = marker.value;
            return true;
        }
    }
    return false;
}

// A refusal leaves unloaded and the markers as they were, so the call can be repeated. The sound
// itself is not released here but in the destructor.
bool LYFmodSampleBank::Unload() {
    FMOD::EventSystem* system = manager != nullptr ? manager->GetEventSystem() : nullptr;
    if (preloaded != 0) {
        if (system != nullptr) system->unloadFSB(registeredName.c_str(), 0);
    } else if (stream != 0) {
        if (soundUses != 0) return false;
    } else if (!groupName.empty() && system != nullptr) {
        FMOD::EventGroup* group = nullptr;
        if (system->getGroup(groupName.c_str(), false, &group) == FMOD::kResultOk && group != nullptr &&
            group->freeEventData(nullptr, false) == FMOD::kResultNotReady) {
            return false;
        }
    }
    markers.clear();
    unloaded = 1;
    return true;
}

bool LYFmodSampleBank::IsFree() const {
    if (stream != 0 && soundUses != 0) return false;
    // Event data the layer was not ready to free keeps the bank until a retry frees it.
    if (!groupName.empty() && unloaded == 0) return false;
    // Only LoadFsbMemory sets block, so this line concerns memory banks alone: the caller's block
    // has to stay until Unload has run.
    if (block != nullptr) return unloaded != 0;
    return true;
}

}  // namespace ZKLY
