// The resource module's start-up registration.
#pragma once

// Builds the resource-transfer mutex (the lock of every resource info) and names the module's
// reflected resource classes, bases before derived classes. Call it on the start-up thread after
// ZKRF::RegisterReflectionModule; a second call does nothing.
void RegisterResourceModule();
