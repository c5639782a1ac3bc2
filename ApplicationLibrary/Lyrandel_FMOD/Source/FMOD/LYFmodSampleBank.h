// The sample side of a bank pack: the sample data of an FSB file or a stream, and the programmer
// sounds cues take from it.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKLY {

class LYFmodSampleBank {
public:
    // A cue holding one of the bank's sounds as its programmer sound counts itself in.
    void AddSoundUse() { ++soundUses; }
    void RemoveSoundUse() {
        if (soundUses > 0) --soundUses;
    }
    zk_uint32 GetSoundUses() const { return soundUses; }

private:
    zk_uint32 soundUses = 0;
};

}  // namespace ZKLY
