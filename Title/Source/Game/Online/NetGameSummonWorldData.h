// The host's world data as the running game has it: the world-state block's sections read from
// their owners in the world (the event flags and values of the host's map, the enemy generators'
// dead counts of that map, the non-player phantoms' snapshot and the map's bonfire states), and
// the sections a guest takes back into its world once it entered the host's map. The member
// records and their special-effect entries are the flows'.
//
// The sections no owner in the game can give yet stay zero (the map item packs, the breakable map
// objects, the enemies' special effects and the event, generator and emitter records) and are not
// read on the guest.
//
// Contract: main thread only. Without a running game Build leaves every section zero and Apply
// does nothing; a section whose owner refuses it is left out, the others still apply.
#pragma once

struct NetWorldDataRecord;

namespace NetGameSummonWorldData {

// Fills the sections of the map the game is in.
void Build(NetWorldDataRecord& world);
// Hands the sections to their owners for the map the game is in.
void Apply(const NetWorldDataRecord& world);

}  // namespace NetGameSummonWorldData
