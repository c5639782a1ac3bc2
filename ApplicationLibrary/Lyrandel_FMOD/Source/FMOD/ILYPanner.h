// What the sound manager asks of its panner: reserve the emitter table, apply the listener
// count and place the emitters for the listeners once per cycle.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKLY {

class ILYPanner {
public:
    virtual ~ILYPanner() {}
    virtual bool Reserve(zk_uint32 count) = 0;
    virtual void UpdateListenerCount() = 0;
    virtual void Update(zk_float32 dt) = 0;
};

}  // namespace ZKLY
