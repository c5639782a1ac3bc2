// The application framework resource module's start-up registration.
#pragma once

// Names the module's reflected resource classes, bases before derived classes. Call it on the
// start-up thread after ZKRF::RegisterReflectionModule; a second call does nothing.
void RegisterFrameworkResourceModule();
