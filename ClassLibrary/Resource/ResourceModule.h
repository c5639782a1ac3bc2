// The class library resource module's start-up registration.
#pragma once

namespace ZKRS {

// Builds the resource-transfer mutex (the lock of every resource info). Call it on the start-up
// thread after ZKRF::RegisterReflectionModule; a second call does nothing.
void RegisterResourceModule();

}  // namespace ZKRS
