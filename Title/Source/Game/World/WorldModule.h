// The game world's start-up registration of its runtime classes.
#pragma once

// Names the world's runtime classes and links their bases; runs after the physics and map
// modules' registrations. A second call does nothing.
void RegisterTitleWorldModule();
