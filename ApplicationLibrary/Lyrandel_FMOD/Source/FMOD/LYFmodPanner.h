// Stand-in for: the panner, emitters and listeners
// The emitter registry, the emitter and listener commands and the panner's step come with the
// emitters themselves; until then one listener exists and nothing moves.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKLY {

class LYFmodPanner {
public:
    virtual ~LYFmodPanner() {}
    virtual void Update(float /*dt*/) {}
    // Class 3 and class 4 messages, header included; size bytes of it are the message.
    virtual void HandleEmitterMessage(const zk_uint8* /*message*/, zk_uint32 /*size*/) {}
    virtual void HandleListenerMessage(const zk_uint8* /*message*/, zk_uint32 /*size*/) {}
    // Moves every live emitter and every listener record by the vector.
    virtual void Translate(float /*x*/, float /*y*/, float /*z*/, float /*w*/) {}
    virtual zk_uint32 GetListenerCount() { return 1; }
};

}  // namespace ZKLY
