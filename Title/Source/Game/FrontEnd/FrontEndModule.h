// The front end's start-up registration.
#pragma once

// Names the runtime classes of the menus' items (FeObjectBase, FeObjectButtonEx, FeObjectButton)
// and links their bases. Call it on the start-up thread after the reflection module's
// registration; a second call does nothing.
void RegisterTitleFrontEndModule();
