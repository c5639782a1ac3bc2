// Stand-in for: the bank manager's commands and retries
// The bank-pack registry is real and so are the packs; the bank manager's messages, steps and
// project loading come with the bank manager itself. Until then tests add packs to the registry
// directly.
#pragma once

#include "ApplicationLibrary/Lyrandel_FMOD/Include/Lyrandel_FMOD/ILYDataManager.h"
#include "ApplicationLibrary/Lyrandel_FMOD/Source/FMOD/ILYBankPack.h"

namespace FMOD {
class Event;
}

namespace ZKLY {

class ILYCue;

class LYBankManager : public ILYDataManager<ILYBankPack*> {
public:
    ~LYBankManager() override {}
    virtual void Update(float /*dt*/) {}
    // A class 5 message, header included; size bytes of it are the message.
    virtual void HandleMessage(const zk_uint8* /*message*/, zk_uint32 /*size*/) {}
    // Whether a loaded project holds an event of the name, preparing the cue for it. Until the
    // bank manager answers, every name is taken to exist and the binding handler decides.
    virtual bool CheckEvent(ILYCue* /*cue*/, const char* /*name*/) { return true; }

    // Walks for a project's unload, on the sound thread without the registry's lock. Names are
    // compared exactly. RebuildAll asks every named pack not being unloaded to rebuild and answers
    // whether all of them did.
    bool RebuildAll();
    void MarkUnloadingByName(const char* name);
    void DetachByName(const char* name);
};

}  // namespace ZKLY
