// The game's answers to what the player table and the character references ask of the world:
// the local player and the character manager of the running game, the remote characters' creation
// and release, and the characters' network objects. Installed for the whole process with the
// basic manager's other game links; without a running game every answer is "no character".
#pragma once

// Installs the player table's game and the character-reference look-ups (a second call does the
// same again).
void NetInstallPlayerTableGame();
