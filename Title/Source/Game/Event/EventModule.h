// The event system's start-up registration: the runtime class of the event point's bullet
// emitter (base GameEntity). The world module's registration calls it, before any entity is made.
#pragma once

void RegisterTitleEventModule();
