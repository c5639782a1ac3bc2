// The layout runtime's start-up registration.
#pragma once

// Names the front-end bind resources' runtime classes and links their bases. Call it on the
// start-up thread after the framework resource module's registration; a second call does nothing.
void RegisterTitleFrontEndLayoutModule();
