// The bank-pack registry and what acts on its packs: the walks that bind and prepare cues and find
// stream markers, the per-cycle poll that has finished packs destroyed, and the bank commands
// (message class 5) that activate, unload and destroy packs on the sound thread. A command that
// cannot finish yet posts itself again for a later cycle; a re-post the ring refuses is dropped.
// Walks visit the live handles in order and skip handles that no longer resolve; names compare
// exactly.
#pragma once

#include "ApplicationLibrary/Lyrandel_FMOD/Include/Lyrandel_FMOD/ILYDataManager.h"
#include "ApplicationLibrary/Lyrandel_FMOD/Source/FMOD/ILYBankPack.h"

namespace FMOD {
class Sound;
}

namespace ZKLY {

class ILYCue;
class LYFmodSampleBank;
class LYFmodSoundManager;
class LYMessageRingBuffer;

class LYBankManager : public ILYDataManager<ILYBankPack*> {
public:
    ~LYBankManager() override {}

    // The ring the commands re-post themselves to, and the sound manager whose project loads and
    // unloads they run.
    void SetContext(LYMessageRingBuffer* ring, LYFmodSoundManager* owner);

    // Under the registry lock. BindCue answers the first pack answer other than "not held" (2 when
    // every pack answered so); PrepareCue asks the loaded packs to give the cue its event record.
    zk_int32 BindCue(const char* name, ILYCue* cue);
    virtual bool PrepareCue(const char* name, ILYCue* cue);
    // Under the registry lock: whether a loaded pack defines the event.
    bool HoldsEvent(const char* name);
    bool FindStreamMarker(zk_uint32 bankId, const char* marker, FMOD::Sound** sound, zk_uint32* value,
                          LYFmodSampleBank** bank);
    bool HasPackNamed(const char* name);

    // Once per sound-thread cycle: a pack whose poll answers false is posted for destruction.
    virtual void Update(float dt);
    // A class 5 message, header included; size bytes of it are the message.
    virtual void ExecuteBankCommand(const zk_uint8* message, zk_uint32 size);

    // Walks for a project's unload, on the sound thread without the registry's lock. RebuildAll
    // asks every named pack not being unloaded to rebuild and answers whether all of them did.
    bool RebuildAll();
    void MarkUnloadingByName(const char* name);
    void DetachByName(const char* name);
    // Under the registry lock, every live pack destroyed at once: for a set-up that ends before the
    // sound thread could unload the packs of the projects it had loaded.
    void DestroyAll();
    // Destroys those of the packs named that are still live.
    void DestroyPacks(const std::vector<LYHandle>& handles);

private:
    void ActivatePack(LYHandle handle);
    void UnloadOrRetry(ILYBankPack* pack, const zk_uint8* message);
    void DestroyPack(LYHandle handle);
    void ReleaseProject(const zk_uint8* message, zk_uint32 size, bool waveBanks);
    bool Post(const void* message);

    LYMessageRingBuffer* ring = nullptr;
    LYFmodSoundManager* owner = nullptr;
};

}  // namespace ZKLY
