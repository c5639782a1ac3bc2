// Stand-in for: characters in play — the local player's phantom state
// What a dying non-player character's death control asks of the local player, until the player's
// phantom states land: phantom state 2, which changes nothing yet.
//
// Delete when the real one lands. Main thread only.
#pragma once

class CharacterCtrl;

void PlayerSetPhantomState2(CharacterCtrl* player);
