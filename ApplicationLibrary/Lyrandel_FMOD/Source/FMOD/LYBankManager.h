// Stand-in for: bank packs and the bank manager's steps
// The bank-pack registry is real; the packs, their events and the bank manager's messages and
// steps come with the bank packs themselves. Until then no pack exists to hold an event.
#pragma once

#include "ApplicationLibrary/Lyrandel_FMOD/Include/Lyrandel_FMOD/ILYDataManager.h"

namespace ZKLY {

class ILYCue;

class ILYBankPack {
public:
    // Answers of BindCue: 0 bound, 2 the pack does not hold the event, others failures.
    static constexpr zk_int32 kBound = 0;
    static constexpr zk_int32 kNotHeld = 2;

    virtual ~ILYBankPack() {}
    // Binds the cue to the pack's event (or, forSound, to a sound of its sound bank) by name.
    virtual zk_int32 BindCue(ILYCue* cue, const char* name, bool forSound) = 0;
};

class LYBankManager : public ILYDataManager<ILYBankPack*> {
public:
    ~LYBankManager() override {}
    virtual void Update(float /*dt*/) {}
    // A class 5 message, header included; size bytes of it are the message.
    virtual void HandleMessage(const zk_uint8* /*message*/, zk_uint32 /*size*/) {}
    // Whether a loaded project holds an event of the name, preparing the cue for it. Until the
    // packs answer, every name is taken to exist and the binding handler decides.
    virtual bool CheckEvent(ILYCue* /*cue*/, const char* /*name*/) { return true; }
};

}  // namespace ZKLY
