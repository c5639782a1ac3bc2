// The mark a warp leaves on the local player's appearance: once a warp that asks for a new
// appearance has its map change accepted, the player's assembly controller raises its appearance
// mark (ChrAsmCtrl::kStateAppearanceMark of its state word). O(1); main thread only.
#pragma once

// Nothing without a game, a local player or an assembly controller on it.
void MarkPlayerAppearance();
