// The animation-network module's start-up registration.
#pragma once

// Names the module's reflected resource classes and links their bases. Call it on the start-up
// thread after the framework resource module's registration; a second call does nothing.
void RegisterTitleMorphemeModule();
