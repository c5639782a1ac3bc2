// The filter parameter module's start-up registration.
#pragma once

// Names the filter parameter resource's runtime class and links its base. Call it on the start-up
// thread after the framework resource module's registration; a second call does nothing.
void RegisterTitleFilterModule();
