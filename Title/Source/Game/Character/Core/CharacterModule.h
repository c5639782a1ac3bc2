// The character core's start-up registration of its runtime classes.
#pragma once

// Names the character classes (CharacterCtrlBase, CharacterCtrl, the character's physics user
// data, location component, operator and stand-ins) and links their bases; after the world and physics
// modules'. A second call does nothing.
void RegisterTitleCharacterModule();
