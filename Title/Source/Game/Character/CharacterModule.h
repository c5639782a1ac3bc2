// The character core's start-up registration of its runtime classes.
#pragma once

// Names CharacterCtrlBase and links it to GameEntity; after the world module's. A second call
// does nothing.
void RegisterTitleCharacterModule();
