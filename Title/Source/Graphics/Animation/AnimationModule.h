// The animation module's start-up registration.
#pragma once

// Names the module's runtime classes and links their bases. Call it on the start-up thread after
// ZKRF::RegisterReflectionModule; a second call does nothing.
void RegisterTitleAnimationModule();
