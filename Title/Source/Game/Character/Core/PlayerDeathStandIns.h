// Stand-in for: player death
// What a dying character's death control asks of the player side, until it lands: the killer
// player's phantom state 2 and the player-death step (neither changes anything yet).
//
// Delete when the real one lands. Main thread only.
#pragma once

class CharacterCtrl;

void PlayerSetPhantomState2(CharacterCtrl* player);
void PlayerStartDeath();
