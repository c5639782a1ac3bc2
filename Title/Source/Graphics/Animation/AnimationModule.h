// The animation module's start-up registration.
#pragma once

// Names the module's runtime classes and links their bases, and gives the TimeAct file resources
// this module's TimeAct data. Call it on the start-up thread after
// ZKRF::RegisterReflectionModule; a second call does nothing.
void RegisterTitleAnimationModule();
