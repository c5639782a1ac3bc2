// Stand-in for: mixers and multichannel levels
// The mixer list and the multichannel level sets arrive
// with the mixers themselves; until then they hold nothing, and every block handed over is theirs:
// it is freed to the heap that owns it.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKLY {

// Frees a block handed over to one of these parts to the heap that owns it; null does nothing.
void LYFreeHandedBlock(const void* block);

class LYMixerList {
public:
    virtual ~LYMixerList() {}
    // Takes a mixer data block (owned by the list from here on).
    virtual void Apply(const void* block);
    // True once unloaded; false while a mixer is still in use.
    virtual bool Unload() { return true; }
    virtual void Update(float /*dt*/) {}
    // Every mixer whose event has a parameter of the name sets it to the value.
    virtual void SetEventParameter(const char* /*name*/, float /*value*/) {}
};

class LYMultiChannelData {
public:
    virtual ~LYMultiChannelData() {}
    // False while it cannot load yet (the caller re-posts and keeps the block); true once the
    // block is taken.
    virtual bool Load(const void* block);
    virtual void Unload() {}
    virtual void Update(float /*dt*/) {}
};


}  // namespace ZKLY
