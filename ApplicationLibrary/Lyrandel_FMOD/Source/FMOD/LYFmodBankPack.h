// The bank pack over our event-system layer: a sound bank for the events of one project and a
// sample bank for their data. Binding is refused while the pack is being released or unloaded,
// and to cues that are not the layer's own.
#pragma once

#include "ApplicationLibrary/Lyrandel_FMOD/Source/FMOD/ILYBankPack.h"

namespace ZKLY {

class LYFmodSampleBank;
class LYFmodSoundBank;

class LYFmodBankPack : public ILYBankPack {
public:
    // Takes both banks and the file block (freed to the heap that owns it), any of them null.
    LYFmodBankPack(zk_uint32 id, LYFmodSoundBank* soundBank, LYFmodSampleBank* sampleBank, void* block = nullptr,
                   zk_uint32 blockSize = 0);
    ~LYFmodBankPack() override;

    bool Activate() override;
    bool Unload() override;
    zk_int32 BindCue(const char* name, ILYCue* cue) override;
    bool Poll() override;
    bool SetEventRecordOf(const char* name, ILYCue* cue) override;
    bool LoadEventGroup(const char* name) override;
    bool LoadFsbFile(const char* path, const char* name) override;
    bool LoadFsbMemory(void* block, zk_uint32 size, const char* name, bool secondary) override;
    bool LoadStream(const char* path, zk_int32 bufferSize, const void* markers, zk_uint32 markerSize,
                    bool secondary) override;
    zk_uint16 FindSystemId(const char* name) override;
    bool HoldsEvent(const char* name) override;
    void ReleaseWaveBanks() override;
    LYEventNameView GetEventNames() override;
    bool Rebuild() override;
    void MarkUnloading() override;
    bool FindStreamMarker(const char* name, FMOD::Sound** sound, zk_uint32* value, LYFmodSampleBank** bank) override;
    const char* GetName() override;

    LYFmodSoundBank* GetSoundBank() const { return soundBank; }
    LYFmodSampleBank* GetSampleBank() const { return sampleBank; }
    bool HasEventData() const { return eventData != 0; }

private:
    LYFmodSoundBank* soundBank;
    LYFmodSampleBank* sampleBank;
    void* block;
    zk_uint32 blockSize;
    zk_uint8 eventData = 0;
};

}  // namespace ZKLY
