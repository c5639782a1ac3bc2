// The run report's samplers, one per area of the game, each in its own file
// (RunReport<Area>.cpp). A sampler reads public getters and sets the report's fields; it leaves its
// fields alone while the managers it reads do not exist.
#pragma once

#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/App/RunReport.h"

class MapEntity;

namespace RunReportFrame {

// x, y and z in a fixed format, so that equal positions read alike (RunReportFrame.cpp).
std::vector<std::string> Position(zk_float32 x, zk_float32 y, zk_float32 z);

}  // namespace RunReportFrame

namespace RunReportSamplers {

// Frames, the draw counts and the game manager's state (RunReport.cpp).
void SampleRun(RunReport::Phase phase);
// The resource manager's load ledger, the tables of the play, the model materials, the
// regulation version and the word filter (RunReportResources.cpp).
void SampleResources(RunReport::Phase phase);
// The draw pieces' per-frame calls, the fog's and the active camera's positions and the state
// scripts' shutdown (RunReportFrame.cpp).
void SampleFrame(RunReport::Phase phase);
// The AI manager's steps, AIs and ready AIs and the target table's targets (RunReportAi.cpp).
void SampleAi(RunReport::Phase phase);
// The local player's equipment: its set's occupied slots, and where it stands
// (RunReportCharacters.cpp).
void SampleCharacters(RunReport::Phase phase);
// The enemies: the generated characters the character manager holds, the first one's hit points
// and position, and the characters the enemy generators created (RunReportEnemies.cpp).
void SampleEnemies(RunReport::Phase phase);
// The local player's lock-on target and landed hits, the generators' dead count and the first
// enemy's death (RunReportCombat.cpp).
void SampleCombat(RunReport::Phase phase);
// Run as each frame starts: notes the characters the local player locks on to, which a lock's end
// (the target's death, a release) would otherwise hide from the frame limit's sample.
void ObserveCombat();
// The fight as watched frame by frame: the enemies' started attacks and their hits on the local
// player, its lowest hit points and deaths, the most AIs ready at once and whether the first enemy
// moved (RunReportFight.cpp); written at the frame limit.
void SampleFight(RunReport::Phase phase);
// Run as each frame starts: feeds what SampleFight writes.
void ObserveFight();
// The effects the hits' reactions created and the attacks' swing cues played
// (RunReportAttackFeedback.cpp).
void SampleAttackFeedback(RunReport::Phase phase);
// Whether the face generation thread runs (RunReportFaceGen.cpp).
void SampleFaceGen(RunReport::Phase phase);
// The front end's render shaders and last frame's draws (RunReportFrontEnd.cpp).
void SampleFrontEnd(RunReport::Phase phase);
// The event manager's sub-managers, whether its tasks run, its regions, the followed event flags
// and the first door's state (RunReportEvents.cpp).
void SampleEvents(RunReport::Phase phase);
// The event flags the report follows ("eventFlags.<id>"): the one the sample title folder's event
// script sets when the local player stands in its region.
inline constexpr zk_uint32 kReportedEventFlags[] = {100100};
// The ladders of the built areas, and whether the local player is on one and reached its top
// (RunReportLadders.cpp).
void SampleLadders(RunReport::Phase phase);
// The prompt the key guides show the local player (RunReportRest.cpp).
void SampleRest(RunReport::Phase phase);
// Whether the effect library runs and its instance count (RunReportEffects.cpp).
void SampleEffects(RunReport::Phase phase);
// Run as each frame starts: notes the most live clusters with an emitter's rate, which
// SampleEffects writes.
void ObserveEffects();
// Whether the sound system runs, its registered banks and the cues its manager played
// (RunReportSound.cpp).
void SampleSound(RunReport::Phase phase);
// The ghost replays: memory, recording, ready replays and ghosts (RunReportGhosts.cpp).
void SampleGhosts(RunReport::Phase phase);
// The map manager's tables, world list and world.
void SampleMap(RunReport::Phase phase);
// The map objects the built areas' object builders made, area by area in slot order (empty slots
// left out); none without a map world (RunReportMap.cpp).
std::vector<MapEntity*> BuiltAreaObjects();
// The multiplay session: role, members, the flows' phases and reports, the packet types sent and
// received, and the phantom (RunReportSession.cpp).
void SampleSession(RunReport::Phase phase);
// Run as each frame starts: notes what SampleSession writes, which the session's end would hide.
void ObserveSession();
// Whether the class library's network service runs, and the application heap it allocates from
// (RunReportNetwork.cpp).
void SampleNetwork(RunReport::Phase phase);

}  // namespace RunReportSamplers
