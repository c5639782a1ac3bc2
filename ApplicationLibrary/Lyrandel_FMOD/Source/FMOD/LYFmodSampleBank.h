// The sample side of a bank pack: the sample data of an FSB (from memory or a file), the event
// data of a group, or a stream with its markers, and the programmer sounds cues take from it.
// Unloading event data the layer is not ready to free fails, so the pack retries it.
#pragma once

#include <string>
#include <vector>

#include "ApplicationLibrary/Lyrandel_FMOD/Source/FMOD/LYDuckTable.h"

namespace FMOD {
class Sound;
}

namespace ZKLY {

class LYFmodSoundManager;

class LYFmodSampleBank {
public:
    // Modes of a sample bank loaded from memory.
    static constexpr zk_uint32 kMemoryMode = 0x0A000A00u;
    static constexpr zk_uint32 kSecondaryMemoryMode = 0x2A000A00u;
    static constexpr zk_uint32 kFileMode = 0x80u;
    static constexpr zk_uint32 kStreamMode = 0x10000u;
    static constexpr zk_uint32 kSecondaryStreamMode = 0x20010000u;
    static constexpr zk_int32 kExInfoSize = 136;

    explicit LYFmodSampleBank(LYFmodSoundManager* manager);
    ~LYFmodSampleBank();
    LYFmodSampleBank(const LYFmodSampleBank&) = delete;
    LYFmodSampleBank& operator=(const LYFmodSampleBank&) = delete;

    // The block stays the caller's.
    bool LoadFsbMemory(void* block, zk_uint32 size, const char* name, bool secondary);
    bool LoadFsbFile(const char* path, const char* name);
    bool LoadEventGroup(const char* name);
    // The registered name is what follows the path's last separator; markers come from a block
    // that starts with "LWYL" (none from any other block, none at all from a malformed one).
    bool LoadStream(const char* path, zk_int32 bufferSize, const void* markers, zk_uint32 markerSize, bool secondary);
    bool FindStreamMarker(const char* name, FMOD::Sound** sound, zk_uint32* value);
    bool Unload();
    // False for a stream still in use, a memory bank not yet unloaded, or event data not yet freed.
    bool IsFree() const;

    // A cue holding one of the bank's sounds as its programmer sound counts itself in.
    void AddSoundUse() { ++soundUses; }
    void RemoveSoundUse() {
        if (soundUses > 0) --soundUses;
    }
    zk_uint32 GetSoundUses() const { return soundUses; }
    const char* GetRegisteredName() const { return registeredName.c_str(); }
    const char* GetGroupName() const { return groupName.c_str(); }
    FMOD::Sound* GetSound() const { return sound; }
    bool IsUnloaded() const { return unloaded != 0; }
    bool IsStream() const { return stream != 0; }
    const std::vector<LYStreamMarker>& GetMarkers() const { return markers; }
    // The part of the path after its last '\' or '/' (the shorter remainder when both occur).
    static std::string StreamNameOf(const char* path);

private:
    LYFmodSoundManager* manager;
    void* block = nullptr;
    zk_uint32 blockSize = 0;
    std::string groupName;
    zk_uint8 unloaded = 1;
    zk_uint8 preloaded = 0;
    zk_uint8 stream = 0;
    std::string registeredName;
    FMOD::Sound* sound = nullptr;
    std::vector<LYStreamMarker> markers;
    zk_uint32 soundUses = 0;
};

}  // namespace ZKLY
