// The local player's death as the online features see it: the currency it carried moves into the
// own bloodstain (when the death is recordable) and the server is told of the death with the two
// currencies, or the properties count an offline death. Called once at each death start of the
// local player; main thread only. A header of its own, so that the character code's online entry
// reaches it without the game adapters' includes.
#pragma once

void NetRecordLocalPlayerDeath();
