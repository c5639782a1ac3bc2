// Names the special-effect engine's runtime classes (the player character stand-in under
// CharacterCtrl); called by the character module's registration.
#pragma once

void RegisterTitleSpEffectModule();
