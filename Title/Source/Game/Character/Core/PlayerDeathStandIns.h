// Stand-in for: characters in play — player death
// What a dying character's death control asks of the player side, until it lands: the killer
// player's phantom state 2 and the player-death step (neither changes anything yet); and what the
// player's action control tells of a death: the item inventory's death handling, the NPC menu
// that may close, and the online preview-character service. Those three record their calls in
// the shared GameCallLog ("PlayerDeath.<Hook>"); whether an NPC menu is open and may close is a
// test knob.
//
// Delete when the real one lands. Main thread only.
#pragma once

class CharacterCtrl;

void PlayerSetPhantomState2(CharacterCtrl* player);
void PlayerStartDeath();

// The item inventory's handling of the local player's death ("PlayerDeath.Inventory").
void PlayerDeathInventoryHandling(CharacterCtrl* player);
// Closes the open NPC menu when it reports that it may close ("PlayerDeath.CloseNpcMenu" when
// closed); answers whether it closed.
bool PlayerDeathCloseNpcMenu();
// The online preview-character service told of another player's death ("PlayerDeath.Preview").
void PlayerDeathTellPreviewService(CharacterCtrl* player);

// Test knob: whether an NPC menu is open that may close (false: none).
void SetPlayerDeathNpcMenuClosable(bool closable);
