#!/usr/bin/env bash
# Smoke test of the game: builds the sample title folder, runs 2072 headless frames with HOME and
# XDG_* in a temporary folder, and checks the exit status, the start-up and shutdown order, that
# the game gets into a play, the two files the run writes, that every frame run was drawn and
# every drawn frame presented, that the frames went to the draw command thread and every list it
# was given was replayed, that the device's scenes are balanced and its presents match, that the
# framework draw system replayed command groups and its first frame holds every pass marker, that
# the graphics layer has no object left when the process ends, and that a second run on a fresh
# copy, held to one processor (so with no task workers), prints the same counts and writes the same
# run report; its run report says what loaded and what each frame called, and that the sample
# world's recorded input was played: the whole story (the fight, the event region, the climb onto
# the top platform, the rest at the bonfire there, which saves). The play's end writes a save; a
# run with --continue plays on from it by the bonfire where the player rested,
# with the saved hit points, the event flag the first run set and the door it opened, and with the
# enemy kept dead; one on a damaged save, or on an intact one under another key, keeps the save
# aside with a line that names where as the title's system-data load finds it unreadable, and the
# title, answered by the shipped input's presses, creates a new save file in its place. Without a
# save key one line says saves are off and the save stays as it was; a save file that cannot be made
# (a folder where the file should be) says so in one line each try, the title asks to retry or quit
# and quits, and the exit status stays 0. A run off the world's far edge falls, silent, until the
# fall kills the player, and a play continued from its save starts on a floor, as one does after a rest just past
# the ladder's top. A new game where the player stands still is walked to and killed by the enemy,
# reloads at the map entry, where the living enemy is created again once the area is built, and
# ends at its frame limit with exit status 0 and nothing failed. On the bare folder the game
# stays at the title (it has no title binder) with every load but the key configuration's failed
# and listed; a start-up that fails
# (a missing folder, an input file it cannot read) exits non-zero with one line that says why.
# The report's player is the created local player on the sample folder; on the bare one no play
# starts, so there is none. README's list of run report fields is the list of fields these runs write.
# Usage: Greyvault2Smoke.sh MAKE_TITLE_FOLDER GREYVAULT2
set -u
make_title="$1"
game="$2"
# The sample world's recorded input, as scripts/run.sh plays it: the title's walk to a new game,
# then the story, and the input a --continue run plays, the title's walk to the save's play.
input="$(cd "$(dirname "$0")/../.." && pwd)/tools/MakeTitleFolder/SampleWorld.input"
continue_input="$(cd "$(dirname "$0")/../.." && pwd)/tools/MakeTitleFolder/SampleWorld.continue.input"
# The frames each walk adds before the game starts: an input written for a game without the title
# plays after the new game's walk with its frames moved on by as many (with_title_walk), and a
# continued run plays that many frames more.
title_walk_frames=852
continue_walk_frames=802
work="$(mktemp -d /tmp/greyvault2-smoke-XXXXXX)"
trap 'rm -rf "$work"' EXIT
fail() { echo "smoke: $*" >&2; echo "--- output ---" >&2; cat "$work/out.txt" >&2 2>/dev/null; exit 1; }

"$make_title" "$work/title" || fail "cannot make the title folder"
cp -r "$work/title" "$work/title-copy" || fail "cannot copy the title folder"
# run_game FOLDER OUTPUT [COMMAND PREFIX...]: the game on FOLDER with its own user folders (next
# to FOLDER, in FOLDER-user) and its run report in OUTPUT with .json for .txt; it plays the input
# file $play_input for $frames frames.
run_game() {
  local title="$1" out="$2" base
  shift 2
  base="$title-user"
  mkdir -p "$base/home" "$base/config" "$base/runtime" "$base/data" "$base/cache"
  chmod 700 "$base/runtime"
  HOME="$base/home" XDG_CONFIG_HOME="$base/config" XDG_RUNTIME_DIR="$base/runtime" XDG_DATA_HOME="$base/data" \
  XDG_CACHE_HOME="$base/cache" PLAT_D3D9_LIVE_REPORT=1 PLAT_INSTANCE_LOCK="$base/runtime/instance.lock" \
    timeout 120 "$@" "$game" --frames "$frames" --clock virtual --frame-step 0.016 --title-dir "$title" \
    --input "$play_input" --report "${out%.txt}.json" ${game_options[@]+"${game_options[@]}"} >"$out" 2>&1
}
# with_title_walk IN OUT: OUT is the shipped input's title walk (its lines before "# The story")
# and then IN with every frame moved on by $title_walk_frames.
with_title_walk() {
  { sed '/^# The story/,$d' "$input"; awk -v shift="$title_walk_frames" '/^[0-9]/ { $1 = $1 + shift } { print }' "$1"; } >"$2"
}
# The sample input plays the whole story (the fight, the event region, the climb, the rest at the
# bonfire on the top platform) before the frame limit.
frames=$((1220 + title_walk_frames))
play_input="$input"

# Options every run_game passes after the fixed ones (--continue below).
game_options=()
run_game "$work/title" "$work/out.txt"
status=$?
[ "$status" = 0 ] || fail "exit status $status"

expected=("pre-initialised" "initialised" "GraphicsConfig.xml saved" "finalised" "terminated")
line=0
for step in "${expected[@]}"; do
  found=$(grep -n -x "Greyvault2: $step" "$work/out.txt" | head -1 | cut -d: -f1)
  [ -n "$found" ] || fail "no line \"Greyvault2: $step\""
  [ "$found" -gt "$line" ] || fail "\"$step\" out of order"
  line=$found
done
# The game manager comes up, the title flow starts a play and it runs in game before the shutdown.
ingame=$(grep -n -x "Greyvault2: Game manager: in game" "$work/out.txt" | head -1 | cut -d: -f1)
[ -n "$ingame" ] || fail "no line \"Greyvault2: Game manager: in game\""
finalised=$(grep -n -x "Greyvault2: finalised" "$work/out.txt" | head -1 | cut -d: -f1)
[ "$ingame" -lt "$finalised" ] || fail "\"Game manager: in game\" after the shutdown"
[ -f "$work/title/userconfig.properties" ] || fail "userconfig.properties not written"
[ -s "$work/title-user/config/GreyvaultII/GraphicsConfig.xml" ] || fail "GraphicsConfig.xml not written"
grep -q -x "d3d9: 0 live objects" "$work/out.txt" || fail "graphics objects left after shutdown"
# Every drawn frame reaches the screen: the presentations equal the frames drawn, and there are some.
counts=$(sed -n 's/^Greyvault2: frames drawn \([0-9]*\), presented \([0-9]*\)$/\1 \2/p' "$work/out.txt" | head -1)
[ -n "$counts" ] || fail "no line with the frames drawn and presented"
read -r drawn presented <<<"$counts"
[ "$drawn" -gt 0 ] || fail "no frame drawn"
[ "$drawn" = "$presented" ] || fail "$drawn frames drawn but $presented presented"
# The frames asked for come before the close request, and the game's way out adds some. On the
# virtual clock every frame takes its step and no more, so the frame-skip governor drops none.
run=$(sed -n 's/^Greyvault2: frames run \([0-9]*\)$/\1/p' "$work/out.txt" | head -1)
[ -n "$run" ] || fail "no line with the frames run"
[ "$run" -gt "$frames" ] || fail "only $run frames run for $frames asked"
[ "$drawn" = "$run" ] || fail "$run frames run but $drawn drawn"
# Frames go the deferred way: every list handed to the draw command thread was replayed.
lists=$(sed -n 's/^Greyvault2: draw lists submitted \([0-9]*\), completed \([0-9]*\)$/\1 \2/p' "$work/out.txt" | head -1)
[ -n "$lists" ] || fail "no line with the draw lists submitted and completed"
read -r submitted completed <<<"$lists"
[ "$submitted" -gt 0 ] || fail "no draw list submitted"
[ "$submitted" = "$completed" ] || fail "$submitted draw lists submitted but $completed completed"
# The device saw as many scenes end as begin, and every presentation the game counted.
scenes=$(sed -n 's/^d3d9: scenes begun \([0-9]*\), ended \([0-9]*\), presents \([0-9]*\)$/\1 \2 \3/p' "$work/out.txt" | head -1)
[ -n "$scenes" ] || fail "no line with the device's scenes and presents"
read -r begun ended devicePresents <<<"$scenes"
[ "$begun" = "$ended" ] || fail "$begun scenes begun but $ended ended"
[ "$begun" -ge "$drawn" ] || fail "$drawn frames drawn but only $begun scenes"
[ "$devicePresents" = "$presented" ] || fail "$presented presented but the device saw $devicePresents"
# The world is drawn through the framework draw system: its frames replay their command groups.
groups=$(sed -n 's/^Greyvault2: framework frames drawn \([0-9]*\), command groups replayed \([0-9]*\)$/\1 \2/p' "$work/out.txt" | head -1)
[ -n "$groups" ] || fail "no line with the framework frames drawn and command groups replayed"
read -r frameworkFrames replayedGroups <<<"$groups"
[ "$frameworkFrames" -gt 0 ] || fail "no frame drawn through the framework draw system"
[ "$replayedGroups" -ge "$frameworkFrames" ] || fail "$frameworkFrames framework frames replayed only $replayedGroups command groups"
# One full frame of the framework draw system: the four shadow cascades, the main stage's pass
# markers, the late post-effect stage and the scene's own stages, in replay order.
passes=$(sed -n 's/^Greyvault2: framework frame passes \(.*\)$/\1/p' "$work/out.txt" | head -1)
[ -n "$passes" ] || fail "no line with the framework frame's passes"
for marker in 1:0 2:0 3:0 4:0 5:0 34:3 34:11 34:15 34:22 34:41 34:46 35:0 36:0; do
  case " $passes " in *" $marker "*) ;; *) fail "the framework frame has no pass $marker ($passes)" ;; esac
done
# The run report: written after shutdown with the exit code, the frames and the game's progress.
[ -s "$work/out.json" ] || fail "no run report"
# report_of FILE FIELD: the field's JSON value ("missing" when absent); report FIELD: of this run's.
report_of() { python3 -c 'import json, sys
value = json.load(open(sys.argv[1]))
for key in sys.argv[2].split("."):
    value = value[key]
print(json.dumps(value))' "$1" "$2" 2>/dev/null || echo missing; }
report() { report_of "$work/out.json" "$1"; }
[ "$(report exitCode)" = 0 ] || fail "the report's exit code is $(report exitCode)"
[ "$(report gameManager.reachedInGame)" = true ] || fail "the report does not show the game in game"
# The story never dies: it leaves no own bloodstain.
[ "$(report bloodstain.own)" = false ] || fail "the story left an own bloodstain"
[ "$(report player)" = '"created"' ] || fail "the local player was not created: $(report player)"
# The start point lies half a metre above the ground; the entry table's one entry (100) sizes the
# start's probe, which puts the player on the ground. The current user plays the first pad.
[ "$(report playerStartPosition)" = '["0.000", "0.000", "0.000"]' ] \
  || fail "the play placed the player at $(report playerStartPosition), not on the ground at the origin"
[ "$(report entryTableEntries)" = 1 ] || fail "the entry table holds $(report entryTableEntries) entries"
[ "$(report padActive)" = 0 ] || fail "the active pad is $(report padActive), not the first"
# The player's network comes from its resources' own binder and runs while it stands.
[ "$(report playerNetworkUpdates)" -gt 0 ] || fail "the local player's animation network ran $(report playerNetworkUpdates) updates"
# The created player wears its equipment set: its player status's weapon (right hand), body armour
# and consumable (first item slot), and what normalisation puts in the other empty slots (five bare
# hands, three bare armour); its inventory holds the three starting items and the item the door's
# event draws.
[ "$(report playerEquipSlots)" = 11 ] || fail "the local player's set holds $(report playerEquipSlots) items"
[ "$(report inventory.entries)" = 4 ] || fail "the local player's inventory holds $(report inventory.entries) entries"
# The script counters are the levels of the flask the inventory holds: the sample holds none.
[ "$(report playerCounters)" = "[0, 0]" ] || fail "the player's script counters are $(report playerCounters), not [0, 0]"
# Its assembled model builds the bare body, arms and legs and both hands' bare-hand weapon from the
# sample folder's part files (the bare head shows no model) and its generated face from the sample
# face binders.
[ "$(report playerAsmParts)" = 6 ] || fail "the local player's model built $(report playerAsmParts) parts"
# Once its equipment was on, its first synchronisation filled its maximum values: it has stamina.
python3 -c 'import json, sys
value, maximum = json.loads(sys.argv[1])
sys.exit(0 if maximum > 0 and value > 0 else 1)' "$(report playerStamina)" \
  || fail "the local player's stamina is $(report playerStamina)"
[ "$(report frameworkFramesDrawn)" = "$frameworkFrames" ] || fail "the report's framework frames differ from the line"
[ "$(report framesDrawn)" = "$drawn" ] || fail "the report's frames drawn differ from the line"
[ "$(report framesRun)" -ge "$frames" ] || fail "the report ran $(report framesRun) frames"
# Every line of the recorded input took effect at its frame (the run outlasts the last one).
lines=$(grep -c -E '^[[:space:]]*[0-9]' "$input")
[ "$(report inputStatesApplied)" = "$lines" ] || fail "$(report inputStatesApplied) of the input file's $lines states applied"
# Every update latched the light and fog records; every presented frame drew the text queue;
# the screen fog follows the active camera; the state scripts were shut down after the loop.
[ "$(report environmentLatches)" = "$(report framesRun)" ] || fail "$(report environmentLatches) environment latches in $(report framesRun) frames"
[ "$(report textQueueDraws)" = "$(report framesPresented)" ] || fail "$(report textQueueDraws) text queue draws for $(report framesPresented) presented frames"
[ "$(report fogCameraPosition)" = "$(report activeCameraPosition)" ] || fail "the fog's camera $(report fogCameraPosition) is not the active one $(report activeCameraPosition)"
[ "$(report stateScriptsShutDown)" = true ] || fail "the state scripts were not shut down"
[ "$(report fadeShaderBinds)" -ge 1 ] || fail "the fade never bound its shaders"
# The game's resource manager loaded everything it asked the sample folder for (but what was let go
# while it still loaded: the now-loading page the shutdown's leaving of the world opens gives up
# its layout) and released it all at its shutdown; every table was loaded and passed its checks;
# the regulation's signature, the word filter's words and the material definitions (one MTD in the
# sample binder) arrived.
[ "$(report resources.requested)" -gt 0 ] || fail "the resource manager was asked for nothing"
[ "$(report resources.failed)" = 0 ] || fail "resources failed to load: $(report resources.failedPaths)"
[ "$(( $(report resources.loaded) + $(report resources.cancelled) ))" = "$(report resources.requested)" ] || fail "$(report resources.loaded) of $(report resources.requested) resources loaded ($(report resources.cancelled) given up)"
[ "$(report resources.left)" = 0 ] || fail "$(report resources.left) resources left after the shutdown"
for table in character:82 damage:23 bullet:4 rumble:2 appearance:3 decal:1 lod:1 effectFiles:16 ai:2; do
  name=${table%%:*}
  count=${table##*:}
  [ "$(report "tables.$name.asked")" = "$count" ] && [ "$(report "tables.$name.loaded")" = "$count" ] \
    || fail "tables.$name: $(report "tables.$name.loaded") of $(report "tables.$name.asked") loaded, $count expected"
done
# The character manager's respawn-time table holds the sample's one row.
[ "$(report respawnRows)" = 1 ] || fail "the respawn-time table loaded $(report respawnRows) rows, 1 expected"
# The sample area's enemy generator created its enemy (EnemyParam row 220000, 200 hit points) on
# the platform beside the walk line; it saw the player, left its place and walked down to meet it,
# attacked and hit it once (150 of its 400 hit points), and the player never died. The input locks
# on to it and punches twice: both punches land,
# each shows its hit effect, each swing plays its cue, the second takes its last hit points, and
# its generator counts the death. The dead enemy has left the character manager, its AI the AI
# manager, and the lock ended with it.
[ "$(report generatorCreated)" = 1 ] || fail "the enemy generators created $(report generatorCreated) characters"
[ "$(report enemies)" = 0 ] || fail "the character manager held $(report enemies) enemies at the frame limit"
[ "$(report lockOnTarget)" = -1 ] || fail "the player is still locked on to $(report lockOnTarget)"
[ "$(report lockOnTargets)" = "[220000]" ] || fail "the player locked on to $(report lockOnTargets), the enemy (220000) alone expected"
# While locked on, the follow camera laid the lock-on camera offset row the enemy's row names
# (22000) over its own row.
[ "$(report lockOnCameraOffsetId)" = 22000 ] \
  || fail "the follow camera laid lock-on camera offset row $(report lockOnCameraOffsetId) over its row, 22000 expected"
[ "$(report attackHits)" = 2 ] || fail "the player's punches landed $(report attackHits) hits"
[ "$(report enemyDead)" = true ] || fail "the enemy survived the fight"
# The player's and the enemy's models loaded and stood in play together; the network posed every
# bone of each one's skeleton (root, spine and head) in the last frame that posed it.
[ "$(report characterModelsLoaded)" = 2 ] || fail "$(report characterModelsLoaded) character models were loaded at once"
[ "$(report characterModelBones)" = '[3, 3]' ] || fail "the networks posed $(report characterModelBones) bones of the models"
[ "$(report generatorDeaths)" = 1 ] || fail "the generators counted $(report generatorDeaths) deaths"
[ "$(report categoryRows)" = 12 ] || fail "the special-effect category table holds $(report categoryRows) rows"
[ "$(report scalingRows)" = 2 ] || fail "the character scaling table holds $(report scalingRows) rows"
[ "$(report hitEffects)" -gt 0 ] || fail "the fight's hits created no hit effect"
# Each of the three hits (two punches, the enemy's one) started the hit cue the sample's hit sound
# table names for it.
[ "$(report hitSounds)" = 3 ] || fail "the fight's hits started $(report hitSounds) hit cues, 3 expected"
# The player's running steps show the ground's foot effect (a resident effect) at each footstep.
[ "$(report footEffects)" -ge 1 ] || fail "the player's steps showed $(report footEffects) foot effects"
# The hit effects' clusters dissolve their particles at their emitter's rate while they live (the
# door's cut scene, which plays after the fight, ends them as it takes the world).
[ "$(report sfxClusterRates)" -ge 1 ] || fail "no live cluster had its emitter's rate ($(report sfxClusterRates))"
[ "$(report attackCues)" -gt 0 ] || fail "the fight's punches played no attack cue"
[ "$(report aiCount)" = 0 ] || fail "the AI manager held $(report aiCount) AIs at the frame limit"
# The enemy's AI was ready while it stood, the one AI of the play.
[ "$(report aiReadyMax)" = 1 ] || fail "at most $(report aiReadyMax) AIs were ready at once, the enemy's one expected"
[ "$(report enemyMoved)" = true ] || fail "the enemy never left its place"
[ "$(report enemyAttacks)" -ge 1 ] || fail "the enemy started $(report enemyAttacks) attacks"
# The player guards the enemy's first swing (the bare hand's guard cuts all of its physical damage
# and costs its 50 stamina) and takes the second (150 of its 400 hit points): both hits landed.
[ "$(report enemyAttackHits)" = 2 ] || fail "the enemy's attacks hit the player $(report enemyAttackHits) times, twice expected"
[ "$(report guardedHits)" = 1 ] || fail "the player guarded $(report guardedHits) hits, one expected"
[ "$(report playerHitPointsLowest)" = 250 ] || fail "the player's hit points fell to $(report playerHitPointsLowest), 250 expected"
[ "$(report playerStaminaLowest)" = 350 ] || fail "the player's stamina fell to $(report playerStaminaLowest), 350 expected"
[ "$(report playerDeaths)" = 0 ] || fail "the player died $(report playerDeaths) times in the story"
# The sample player status's nine level attributes sum to 65: level 12.
[ "$(report playerLevel)" = 12 ] || fail "the player's level is $(report playerLevel), the sample status's 12 expected"
# The navigation system stepped each frame, with the area's graph registered while the area stood.
# Its three entities: the cost updater, the local player's location finder and the map world's
# backread search (the dead enemy's location finder, route planner and navigator are gone).
[ "$(report navigationUpdates)" -gt 0 ] || fail "the navigation system never updated"
[ "$(report navigationGraphData)" = 1 ] || fail "$(report navigationGraphData) area graphs registered, the area's one expected"
[ "$(report navigationEntities)" = 3 ] || fail "the navigation system holds $(report navigationEntities) entities"
[ "$(report regulationVersion)" = '"30.45"' ] || fail "the regulation version is $(report regulationVersion)"
[ "$(report wordFilterWords)" = 3 ] || fail "the word filter's lexicon holds $(report wordFilterWords) words, the sample's three expected"
[ "$(report modelMaterials)" = 1 ] || fail "the model factory holds $(report modelMaterials) material definitions"
# The event manager made its 25 sub-managers and its tasks ran while the game ran.
[ "$(report eventSubManagers)" = 25 ] || fail "the event manager holds $(report eventSubManagers) sub-managers"
[ "$(report eventTasksRunning)" = true ] || fail "the event tasks were not running after the last frame"
# The face generation thread ran the whole session and was joined at shutdown.
[ "$(report faceGenThreadAfterLastFrame)" = '"running"' ] \
  || fail "the face generation thread is $(report faceGenThreadAfterLastFrame) after the last frame"
[ "$(report faceGenThread)" = '"stopped"' ] || fail "the face generation thread is $(report faceGenThread) after shutdown"
# The front end's render system made its eight shaders; the HUD made its 25 scenes from binder 01
# and they drew, with the language's 23 message files and two font sets held.
[ "$(report frontEnd.renderShaders)" = 8 ] || fail "the front end's render system holds $(report frontEnd.renderShaders) shaders"
[ "$(report hud.scenes)" = 25 ] || fail "the HUD holds $(report hud.scenes) scenes"
# The start map's area name showed as the player first stood on its floor.
[ "$(report hud.mapName)" = 100200 ] || fail "the HUD showed area name $(report hud.mapName), 100200 expected"
# START on the top platform opened the in-game menu once; cancel closed it.
[ "$(report inGameMenu.opens)" = 1 ] || fail "the in-game menu opened $(report inGameMenu.opens) times"
[ "$(report frontEnd.lastFrame.scenes)" -gt 0 ] || fail "the front end drew no layout scene in the last frame"
[ "$(report frontEnd.messageFiles)" = 23 ] || fail "the message repository holds $(report frontEnd.messageFiles) files"
[ "$(report frontEnd.textLanguage)" = 1 ] || fail "the message texts are in language $(report frontEnd.textLanguage)"
[ "$(report frontEnd.fontSets)" = 2 ] || fail "the front end holds $(report frontEnd.fontSets) font sets"
[ "$(report mapTables)" = 16 ] || fail "the map manager loaded $(report mapTables) of its 16 tables"
[ "$(report worldListMaps)" = 1 ] || fail "the world map list holds $(report worldListMaps) maps"
[ "$(report mapAreas)" = 1 ] || fail "the map world had $(report mapAreas) areas after the last frame"
[ "$(report mapWorld)" = '""' ] || fail "the map world $(report mapWorld) was not left at shutdown"
# The start area was built and held its 31 files (its three GI data files among them) while the
# game ran, and was released at shutdown.
[ "$(report mapAreasBuiltAfterLastFrame)" = 1 ] \
  || fail "$(report mapAreasBuiltAfterLastFrame) map areas built after the last frame"
[ "$(report mapAreaFiles)" = 31 ] || fail "the start area's resource set held $(report mapAreaFiles) files"
[ "$(report mapAreasBuilt)" = 0 ] || fail "$(report mapAreasBuilt) map areas still built after shutdown"
# Every part of the start area's layout names zone 1.
[ "$(report mapZones)" = 1 ] || fail "the start area's parts name $(report mapZones) zones"
# The built start area handed the event commands its record.
[ "$(report mapAreaRecords)" = 1 ] || fail "$(report mapAreaRecords) map areas handed the event commands their record"
# Its piece, object, collision and navigation-mesh parts became map entities.
[ "$(report mapPieces)" = 1 ] || fail "the start area held $(report mapPieces) map pieces"
[ "$(report mapObjects)" = 3 ] || fail "the start area held $(report mapObjects) map objects"
[ "$(report mapSoundObjects)" = 3 ] || fail "$(report mapSoundObjects) map objects with a set-up sound component"
[ "$(report mapCollisions)" = 5 ] || fail "the start area held $(report mapCollisions) collision entities"
[ "$(report mapNavMeshes)" = 1 ] || fail "the start area held $(report mapNavMeshes) navigation-mesh entities"
[ "$(report mapEntities)" = 10 ] || fail "the start area held $(report mapEntities) map entities"
[ "$(report mapStartPoints)" = 1 ] || fail "the start area's layout gave $(report mapStartPoints) start points"
# The start area answered ready once it was built, not on the world's first frame.
[ "$(report mapReadyFrame)" -gt 1 ] || fail "the start map answered ready after world frame $(report mapReadyFrame)"
# The start area's light control made a light of each record of its light file (a point light
# and an environment light).
[ "$(report mapAreaLights)" = 2 ] || fail "the start area made $(report mapAreaLights) lights"
# The bonfire, the door and the ladder registered their state-act graphs with the state-act manager.
[ "$(report stateActObjects)" = 3 ] || fail "$(report stateActObjects) map objects registered with the state-act manager"
# The bonfire on the top platform is listed with the bonfire manager: the floor the player stands
# on opens the bonfire's display group, so it streamed in, unlit. The player stands inside its key
# guide's region, which offers the kindling (event action 13): the pad's B took it, the player's
# kindling lit the bonfire (state 30), and the guide then offered the rest (event action 14), which
# the second B took; the player sat down. The front end leaves the bonfire menu the rest opens at
# once, asking for the menus' save: one save during the play, and the play's end writes the second.
[ "$(report bonfiresListed)" = 1 ] || fail "$(report bonfiresListed) bonfires listed with the bonfire manager"
[ "$(report bonfireState)" = 30 ] || fail "the bonfire is in state $(report bonfireState), 30 (lit) expected"
[ "$(report bonfiresKindled)" = 1 ] || fail "$(report bonfiresKindled) bonfires kindled"
[ "$(report keyGuidePrompt)" = 14 ] \
  || fail "the bonfire's key guide shows prompt $(report keyGuidePrompt), 14 (rest) expected"
[ "$(report playerRested)" = 1 ] || fail "the player rested $(report playerRested) times"
[ "$(report playerSat)" = 1 ] || fail "the player sat in $(report playerSat) rests"
[ "$(report save.saves)" = 1 ] || fail "$(report save.saves) saves during the play"
[ "$(report save.written)" = 2 ] || fail "$(report save.written) saves written by the run"
# The ladder is the start area's one object with a ladder component; the input climbs it and steps
# off its top onto the top platform, so the player is off it, standing at its top.
[ "$(report laddersListed)" = 1 ] || fail "the start area held $(report laddersListed) ladders"
[ "$(report playerOnLadder)" = false ] || fail "the player is on a ladder after the last frame"
[ "$(report playerOffLadderAtTop)" = true ] || fail "the player did not step off at the ladder's top"
# The input walks the player through the start area's event region (past the platform, z 22 to 26):
# the event script's task saw the local player inside it, set its flag and signalled the door,
# whose state-act graph opened it. The flags are the play's own, not a save's. The area's other
# region is the pit beside the start, which the story never comes near.
[ "$(report eventRegions)" = 2 ] || fail "the event system holds $(report eventRegions) regions"
# The region is an event trigger: stepping in marks its region condition met, which its own task takes.
[ "$(report metRegionsRead)" -ge 1 ] 2>/dev/null || fail "no task took the region's condition ($(report metRegionsRead))"
# The start area's event points (the region and the talk speaker's point) make one point area.
[ "$(report eventPointAreas)" = 1 ] || fail "the event system holds $(report eventPointAreas) point areas"
# Its intrusion point makes the area's appearance-point set, whose radii its play-area row gives.
[ "$(report appearanceSetRadii)" = '["5.000", "15.000"]' ] \
  || fail "the area's appearance-point set has the radii $(report appearanceSetRadii), not its row's 5 and 15"
[ "$(report eventFlags.100100)" = true ] || fail "the event script did not set flag 100100"
[ "$(report doorOpen)" = true ] || fail "the door is not open after the last frame ($(report doorOpen))"
[ "$(report itemDraws)" = 1 ] || fail "the door's event did not give its item lot once ($(report itemDraws))"
# The door's own task turns the event camera to the door and plays the one-cut scene as it opens;
# the scene ends before the frame limit.
[ "$(report eventCameraUses)" = 1 ] || fail "the door's event focused the event camera $(report eventCameraUses) times"
[ "$(report cutScenesPlayed)" = 1 ] || fail "the door's event played $(report cutScenesPlayed) cut scenes"
[ "$(report cutSceneState)" = 0 ] || fail "the cut-scene manager ended in state $(report cutSceneState)"
[ "$(report talksStarted)" = 1 ] || fail "the enemy's talk did not start once ($(report talksStarted))"
[ "$(report talkVoicesQueued)" = 1 ] || fail "the talk's line did not queue its voice ($(report talkVoicesQueued))"
[ "$(report save.eventFlagsLoaded)" = false ] || fail "a new game's event flags came from a save"
# The floor's five collision parts (ground, step, ramp, platform, top platform) are shown, so their low-detail
# shapes' bodies are in the physics world, and the part the player stands on is active, so its
# high-detail shape's body is there too.
[ "$(report mapCollisionBodies)" = 6 ] \
  || fail "the start area put $(report mapCollisionBodies) collision bodies into the physics world"
# The player starts on the ground at the origin and the recorded input walks it forward (+z) up
# the ramp, over the platform and down from its end (z 20) onto the ground, through the event
# region, up the ladder at z = 30 and onto the top platform behind it (its top at 3 m), where it
# rests before the bonfire (z = 33): its proxy stands on the platform and the location checker,
# its probes confirming walkable collision under it, holds a location.
[ "$(report playerOnFloor)" = 1 ] || fail "the player's proxy stands on no ground ($(report playerOnFloor))"
[ "$(report playerLocationCommitted)" = 1 ] \
  || fail "the player location checker holds no location ($(report playerLocationCommitted))"
# The floor's shapes are meshes whose material tables name the ground's material (1) and the top
# platform's (2): the proxy's floor part there answers the top platform's.
[ "$(report playerFloorMaterial)" = 2 ] \
  || fail "the player's floor answers material $(report playerFloorMaterial), not the top platform's (2)"
python3 -c 'import json, sys
x, y, z = (float(v) for v in json.loads(sys.argv[1]))
sys.exit(0 if abs(x) < 0.5 and 31 < z < 35 and 2.95 < y < 3.2 else 1)' "$(report playerPosition)" \
  || fail "the player stands at $(report playerPosition), not at the bonfire on the top platform"
# Its walk played footsteps: the running clip's TimeAct entry has a ground-material sound at
# each step, whose cue the main sound bank holds, and the sound layer started their events.
[ "$(report sound.banks)" -gt 0 ] || fail "no sound bank was registered at the frame limit"
[ "$(report footstepCues)" -gt 0 ] || fail "the player's walk played no footstep cue"
[ "$(report sound.eventsPlayed)" -ge "$(report footstepCues)" ] \
  || fail "$(report sound.eventsPlayed) cues played, fewer than the $(report footstepCues) footsteps"
[ "$(report soundOutput.eventsStarted)" = true ] || fail "the sound layer started no event"
# The Sfx system's four binders (three effect binders and the shader binder) all load, and with
# them the four effects of the effect binders (the common one holds the hit effect too).
for field in requested:4 loaded:4 failed:0; do
  [ "$(report "sfxBinders.${field%%:*}")" = "${field##*:}" ] \
    || fail "sfxBinders.${field%%:*} is $(report "sfxBinders.${field%%:*}"), ${field##*:} expected"
done
[ "$(report sfxResidentEffects)" = 4 ] || fail "$(report sfxResidentEffects) effects loaded with the binders, 4 expected"
[ "$(report sfxProgramEntries)" = 121 ] || fail "$(report sfxProgramEntries) effect program entries bound, 121 expected"
[ "$(report sfxVertexDeclarations)" = 15 ] || fail "$(report sfxVertexDeclarations) effect vertex declarations, 15 expected"
[ "$(report sfxAppearanceKinds)" = "[3, 20, 27, 40, 43, 59, 61, 66, 70, 71, 82, 107, 108, 15000, 15001, 15002, 18000]" ] \
  || fail "appearance kinds $(report sfxAppearanceKinds) registered, the ten defaults, the three model kinds and the framework's four expected"
[ "$(report sfxFreeWindSlots)" = 199 ] || fail "$(report sfxFreeWindSlots) free effect wind slots, 199 expected"
if grep -E "refused|failed to load|no (save-data|regulation|word-filter) key configured" "$work/out.txt" >&2; then
  fail "the sample folder run refused or missed something"
fi

# The virtual clock makes the run repeatable whatever the number of task workers: a second run on
# a fresh copy, held to one processor, prints the same counts line for line and writes the same
# run report.
count_lines() {
  grep -E '^Greyvault2: (framework frame passes|framework frames drawn|draw lists|frames run|frames drawn)' "$1"
}
first_cpu=$(taskset -pc $$ 2>/dev/null | sed -n 's/.*: *\([0-9]*\).*/\1/p')
if [ -n "$first_cpu" ]; then
  run_game "$work/title-copy" "$work/out2.txt" taskset -c "$first_cpu"
else
  run_game "$work/title-copy" "$work/out2.txt"
fi
status=$?
[ "$status" = 0 ] || { cat "$work/out2.txt" >&2; fail "exit status $status of the second run"; }
if [ "$(count_lines "$work/out.txt")" != "$(count_lines "$work/out2.txt")" ]; then
  echo "--- second run ---" >&2
  cat "$work/out2.txt" >&2
  fail "a second run printed other counts"
fi
cmp -s "$work/out.json" "$work/out2.json" || fail "a second run wrote another report: $(diff "$work/out.json" "$work/out2.json")"

# The play's end (the return to the title on the window's close) saved the player's slot into the
# user's save file, whose size the report gives; a run with --continue plays on from it, and one
# whose save file is damaged says so in one line and starts a new game.
save_file=$(ls "$work/title-user/config/GreyvaultII/"*/GREYVII0000.sl2 2>/dev/null | head -1)
[ -n "$save_file" ] || fail "no save file written"
[ "$(report save.written)" -ge 1 ] || fail "the report shows $(report save.written) saves written"
[ "$(report save.failed)" = 0 ] || fail "the report shows $(report save.failed) saves failed"
[ "$(report save.slot)" = 0 ] || fail "the report shows slot $(report save.slot) saved"
[ "$(report save.size)" = "$(stat -c %s "$save_file")" ] \
  || fail "the report's save size $(report save.size) is not the file's $(stat -c %s "$save_file")"
# The continued run stands still where the save holds the player (the location the checker held
# last, a little behind where the first run ended), past the event
# region and out of its reach: the event flag the first run set comes from the save (the report
# says so), and the event script, finding it set, opens the door again. The player stands on the ground, where the location checker, its probes
# confirming walkable collision under it, holds a location.
game_options=(--continue)
play_input="$continue_input"
frames=$((120 + continue_walk_frames))
run_game "$work/title" "$work/continue.txt"
status=$?
# The runs on damaged and foreign saves below play the shipped input's new game as far as a play
# of 120 frames.
play_input="$input"
frames=$((120 + title_walk_frames))
[ "$status" = 0 ] || { cat "$work/continue.txt" >&2; fail "exit status $status of the continued run"; }
grep -q -x "Greyvault2: the play continues from save slot 0" "$work/continue.txt" \
  || { cat "$work/continue.txt" >&2; fail "the continued run did not load the save"; }
[ "$(report_of "$work/continue.json" player)" = '"loaded"' ] \
  || fail "the continued run's player is $(report_of "$work/continue.json" player)"
python3 -c 'import json, sys
first, then = (json.load(open(path))["playerPosition"] for path in sys.argv[1:3])
z = float(then[2])
sys.exit(0 if abs(z - float(first[2])) < 2.0 and z > 26.5 else 1)' "$work/out.json" "$work/continue.json" \
  || fail "the continued run's player stands at $(report_of "$work/continue.json" playerPosition), not where the first run left it out of the event region's reach"
[ "$(report_of "$work/continue.json" save.eventFlagsLoaded)" = true ] || fail "the continued run's flags did not come from the save"
[ "$(report_of "$work/continue.json" respawnRows)" = 1 ] \
  || fail "the continued run's respawn-time table loaded $(report_of "$work/continue.json" respawnRows) rows, 1 expected"
[ "$(report_of "$work/continue.json" bonfireState)" = 30 ] && [ "$(report_of "$work/continue.json" bonfiresKindled)" = 0 ] \
  || fail "the continued run's bonfire is in state $(report_of "$work/continue.json" bonfireState) after $(report_of "$work/continue.json" bonfiresKindled) kindlings, not lit by the save"
[ "$(report_of "$work/continue.json" inventory.entries)" = "$(report_of "$work/out.json" inventory.entries)" ] \
  || fail "the continued run's inventory holds $(report_of "$work/continue.json" inventory.entries) entries, not the saved $(report_of "$work/out.json" inventory.entries)"
[ "$(report_of "$work/continue.json" playerHitPoints)" = "$(report_of "$work/out.json" playerHitPoints)" ] \
  || fail "the continued run's hit points $(report_of "$work/continue.json" playerHitPoints) are not the saved $(report_of "$work/out.json" playerHitPoints)"
[ "$(report_of "$work/continue.json" playerLevel)" = "$(report_of "$work/out.json" playerLevel)" ] \
  || fail "the continued run's level $(report_of "$work/continue.json" playerLevel) is not the saved $(report_of "$work/out.json" playerLevel)"
[ "$(report_of "$work/continue.json" playerCounters)" = "$(report_of "$work/out.json" playerCounters)" ] \
  || fail "the continued run's script counters $(report_of "$work/continue.json" playerCounters) are not the saved $(report_of "$work/out.json" playerCounters)"
[ "$(report_of "$work/continue.json" eventFlags.100100)" = true ] || fail "the continued run lost flag 100100"
# No hit happens in the continued run: no hit effect's cluster lives at its end.
[ "$(report_of "$work/continue.json" sfxClusterRates)" = 0 ] \
  || fail "the continued run ended with $(report_of "$work/continue.json" sfxClusterRates) clusters with their emitter's rate"
# The enemy stays dead: the player's model alone is loaded.
[ "$(report_of "$work/continue.json" characterModelsLoaded)" = 1 ] \
  || fail "the continued run loaded $(report_of "$work/continue.json" characterModelsLoaded) character models"
[ "$(report_of "$work/continue.json" enemyAttackHits)" = 0 ] \
  || fail "the continued run's enemies hit the player $(report_of "$work/continue.json" enemyAttackHits) times"
# Nothing is left to lock on to: no lock-on, and no lock-on camera offset row.
[ "$(report_of "$work/continue.json" lockOnTargets)" = "[]" ] \
  || fail "the continued run locked on to $(report_of "$work/continue.json" lockOnTargets)"
[ "$(report_of "$work/continue.json" lockOnCameraOffsetId)" = -1 ] \
  || fail "the continued run's follow camera laid lock-on camera offset row $(report_of "$work/continue.json" lockOnCameraOffsetId) over its row"
[ "$(report_of "$work/continue.json" guardedHits)" = 0 ] \
  || fail "the continued run's player guarded $(report_of "$work/continue.json" guardedHits) hits"
[ "$(report_of "$work/continue.json" hitSounds)" = 0 ] \
  || fail "the continued run's hits started $(report_of "$work/continue.json" hitSounds) hit cues"
[ "$(report_of "$work/continue.json" navigationGraphData)" = 1 ] \
  || fail "the continued run registered $(report_of "$work/continue.json" navigationGraphData) area graphs, the area's one expected"
# The story's save followed its rest: the save places the player at the oldest of the positions it
# last sampled, each 0.3 m apart, so on the top platform a little before where it rested, inside
# the bonfire's guide region, whose prompt offers the rest again.
python3 -c 'import json, sys
x, y, z = (float(v) for v in json.load(open(sys.argv[1]))["playerPosition"])
sys.exit(0 if abs(x) < 0.5 and 30.5 < z < 33.0 and 2.95 < y < 3.2 else 1)' "$work/continue.json" \
  || fail "the continued run starts the player at $(report_of "$work/continue.json" playerPosition), not by the bonfire on the top platform"
[ "$(report_of "$work/continue.json" keyGuidePrompt)" = 14 ] \
  || fail "the continued run shows prompt $(report_of "$work/continue.json" keyGuidePrompt), not the bonfire's rest (14)"
# The enemy's generator allows one death: the save keeps the count, so the continued play creates
# no enemy.
[ "$(report_of "$work/continue.json" generatorDeaths)" = 1 ] \
  || fail "the continued run's generators hold $(report_of "$work/continue.json" generatorDeaths) deaths"
[ "$(report_of "$work/continue.json" generatorCreated)" = 0 ] && [ "$(report_of "$work/continue.json" enemies)" = 0 ] \
  && [ "$(report_of "$work/continue.json" enemyDead)" = true ] \
  || fail "the continued run's generators created $(report_of "$work/continue.json" generatorCreated) enemies ($(report_of "$work/continue.json" enemies) held)"
[ "$(report_of "$work/continue.json" doorOpen)" = true ] || fail "the continued run's door is not open"
[ "$(report_of "$work/continue.json" categoryRows)" = 12 ] || fail "the continued run's category table holds $(report_of "$work/continue.json" categoryRows) rows"
[ "$(report_of "$work/continue.json" scalingRows)" = 2 ] || fail "the continued run's scaling table holds $(report_of "$work/continue.json" scalingRows) rows"
[ "$(report_of "$work/continue.json" itemDraws)" = 0 ] || fail "the continued run drew the door's item lot again"
[ "$(report_of "$work/continue.json" cutScenesPlayed)" = 0 ] || fail "the continued run played the door's cut scene again"
[ "$(report_of "$work/continue.json" eventCameraUses)" = 0 ] || fail "the continued run focused the event camera on the open door"
[ "$(report_of "$work/continue.json" talksStarted)" = 0 ] || fail "the continued run started the enemy's talk again"
[ "$(report_of "$work/continue.json" mapZones)" = 1 ] || fail "the continued run's area names $(report_of "$work/continue.json" mapZones) zones"
[ "$(report_of "$work/continue.json" mapAreaRecords)" = 1 ] \
  || fail "the continued run's areas handed $(report_of "$work/continue.json" mapAreaRecords) records"
[ "$(report_of "$work/continue.json" playerOnFloor)" = 1 ] \
  || fail "the continued run's player stands on no ground ($(report_of "$work/continue.json" playerOnFloor))"
[ "$(report_of "$work/continue.json" playerLocationCommitted)" = 1 ] \
  || fail "the continued run's location checker holds no location ($(report_of "$work/continue.json" playerLocationCommitted))"
[ "$(report_of "$work/continue.json" playerFloorMaterial)" = 2 ] \
  || fail "the continued run's floor answers material $(report_of "$work/continue.json" playerFloorMaterial), not the top platform's (2)"
[ "$(report_of "$work/continue.json" entryTableEntries)" = 1 ] && [ "$(report_of "$work/continue.json" padActive)" = 0 ] \
  || fail "the continued run's entry table holds $(report_of "$work/continue.json" entryTableEntries) entries and its active pad is $(report_of "$work/continue.json" padActive)"
copy_save=$(ls "$work/title-copy-user/config/GreyvaultII/"*/GREYVII0000.sl2 2>/dev/null | head -1)
[ -n "$copy_save" ] || fail "the second run wrote no save file"
head -c 100 "$copy_save" >"$copy_save.cut" && mv "$copy_save.cut" "$copy_save"
run_game "$work/title-copy" "$work/damaged.txt"
status=$?
[ "$status" = 0 ] || { cat "$work/damaged.txt" >&2; fail "exit status $status on a damaged save"; }
# The title's system-data load finds the cut save unreadable (keeping it aside) and asks (8, 9 or
# 10); the shipped input's presses answer, and the title creates the save file (6) and goes on.
python3 -c 'import json, sys
path = json.load(open(sys.argv[1]))["title"]["path"]
asked = any(window in path for window in (8, 9, 10))
sys.exit(0 if path[:7] == [0, 2, 17, 18, 19, 21, 4] and asked and 6 in path and 24 in path else 1)' "$work/damaged.json" \
  || fail "on a damaged save the title went $(report_of "$work/damaged.json" title.path)"
# The cut save was kept aside whole, with one line naming where, before the title wrote a new one
# in its place.
grep -q -x "Greyvault2: the save file \"$copy_save\" cannot be read (.*): it is kept as \"$copy_save.unreadable-1\", and the play saves into a new one" "$work/damaged.txt" \
  || { cat "$work/damaged.txt" >&2; fail "no line naming where the damaged save was kept"; }
[ "$(stat -c %s "$copy_save.unreadable-1" 2>/dev/null)" = 100 ] || fail "the damaged save was not kept as it was"
[ -s "$copy_save" ] || fail "the title wrote no new save file in the damaged one's place"
[ "$(report_of "$work/damaged.json" save.failed)" = 0 ] || fail "saves failed on a damaged save: $(report_of "$work/damaged.json" save.failed)"
# An intact save under another key is kept aside too, byte for byte: the new game never writes
# over the progress it cannot read.
cp "$copy_save" "$work/intact.sl2"
cp -p "$work/title-copy/SaveDataKey.txt" "$work/SaveDataKey.kept"
head -c 16 /dev/urandom | od -An -tx1 | tr -d ' \n' >"$work/title-copy/SaveDataKey.txt"
run_game "$work/title-copy" "$work/otherkey.txt"
status=$?
cp -p "$work/SaveDataKey.kept" "$work/title-copy/SaveDataKey.txt"
[ "$status" = 0 ] || { cat "$work/otherkey.txt" >&2; fail "exit status $status under another key"; }
grep -q "^Greyvault2: the save file \"$copy_save\" cannot be read (.*): it is kept as \"$copy_save.unreadable-2\"" "$work/otherkey.txt" \
  || { cat "$work/otherkey.txt" >&2; fail "under another key the save was not kept aside with its line"; }
cmp -s "$work/intact.sl2" "$copy_save.unreadable-2" || { cat "$work/otherkey.txt" >&2; fail "the save under another key was not kept aside as it was"; }
game_options=()
# Without a save key no save is written: one line says saves are off, the save stays as it was,
# and the run goes on to its end.
cp "$copy_save" "$work/intact.sl2"
mv "$work/title-copy/SaveDataKey.txt" "$work/SaveDataKey.kept"
run_game "$work/title-copy" "$work/nokey.txt"
status=$?
mv "$work/SaveDataKey.kept" "$work/title-copy/SaveDataKey.txt"
[ "$status" = 0 ] || { cat "$work/nokey.txt" >&2; fail "exit status $status without a save key"; }
[ "$(grep -c "^Greyvault2: saves are off: no usable save-data key is configured" "$work/nokey.txt")" = 1 ] \
  || { cat "$work/nokey.txt" >&2; fail "no one line saying saves are off without a key"; }
[ "$(report_of "$work/nokey.json" save.written)" = 0 ] && [ "$(report_of "$work/nokey.json" save.failed)" = 0 ] \
  || fail "without a key $(report_of "$work/nokey.json" save.written) saves were written, $(report_of "$work/nokey.json" save.failed) failed"
cmp -s "$work/intact.sl2" "$copy_save" || fail "the save was written without a key"
# A save that cannot be written says so in one line with the path and why, each one, and the exit
# status stays 0: here the save file itself cannot be made, so the title's creation of it fails
# (a line each try), the title asks to retry or quit (7), and the shipped input's presses retry
# until one of them quits (80): no play starts.
mv "$copy_save" "$work/intact.sl2"
mkdir "$copy_save"
frames=$((1220 + title_walk_frames))
run_game "$work/title-copy" "$work/failed.txt"
status=$?
frames=$((120 + title_walk_frames))
rmdir "$copy_save" && mv "$work/intact.sl2" "$copy_save"
[ "$status" = 0 ] || { cat "$work/failed.txt" >&2; fail "exit status $status when the saves failed"; }
[ "$(grep -c -x "Greyvault2: save failed: \"$copy_save\": a folder stands where the save file should be" "$work/failed.txt")" -ge 1 ] \
  || { cat "$work/failed.txt" >&2; fail "no line for the save file that could not be made"; }
python3 -c 'import json, sys
report = json.load(open(sys.argv[1]))
path = report["title"]["path"]
sys.exit(0 if 6 in path and 7 in path and path[-1] == 80 and report["title"]["gameStarts"] == 0 and report["exitCode"] == 0 else 1)' \
  "$work/failed.json" || fail "when the save file cannot be made the title went $(report_of "$work/failed.json" title.path), exit code $(report_of "$work/failed.json" exitCode)"
# D held from the start turns the player from +z towards +x, and it runs metres that way, over
# the step beside the start and down from its far side back onto the ground.
with_title_walk "$(cd "$(dirname "$0")/../.." && pwd)/tests/Fixtures/SampleWorldTurn.input" "$work/turn.input"
turn_input="$work/turn.input"
user="$work/title-user"
HOME="$user/home" XDG_CONFIG_HOME="$user/config" XDG_RUNTIME_DIR="$user/runtime" PLAT_INSTANCE_LOCK="$user/runtime/instance.lock" \
  timeout 120 "$game" --frames $((200 + title_walk_frames)) --clock virtual --title-dir "$work/title" --input "$turn_input" \
  --report "$work/turn.json" >"$work/turn.txt" 2>&1
status=$?
[ "$status" = 0 ] || { cat "$work/turn.txt" >&2; fail "exit status $status of the turn"; }
python3 -c 'import json, sys
report = json.load(open(sys.argv[1]))
x, y = (float(v) for v in report["playerPosition"][:2])
sys.exit(0 if x > 2.0 and y < 0.2 and report["playerOnFloor"] == 1 and 1.0 < report["playerHeading"] < 3.2 else 1)' \
  "$work/turn.json" \
  || fail "D held left the player at $(report_of "$work/turn.json" playerPosition) facing $(report_of "$work/turn.json" playerHeading)"

# A fall off the far edge ends: the player runs off the top platform and past the ground's end,
# where nothing is below. At frame 800 of its input (after the title's walk) it falls, alive, below
# the ground's lowest point (1 m below its top); by frame 1040 its movement row's longest fall (2 s)
# has killed it. No footstep sounds
# while it falls, and the save of its death puts a continued play back on a floor where it ran.
with_title_walk "$(cd "$(dirname "$0")/../.." && pwd)/tests/Fixtures/SampleWorldFall.input" "$work/fall.input"
fall_input="$work/fall.input"
for fall_frames in 800 1040; do
  user="$work/title-fall-$fall_frames-user"
  mkdir -p "$user/home" "$user/config" "$user/runtime"
  chmod 700 "$user/runtime"
  HOME="$user/home" XDG_CONFIG_HOME="$user/config" XDG_RUNTIME_DIR="$user/runtime" PLAT_INSTANCE_LOCK="$user/runtime/instance.lock" \
    timeout 120 "$game" --frames $((fall_frames + title_walk_frames)) --clock virtual --title-dir "$work/title" --input "$fall_input" \
    --report "$work/fall-$fall_frames.json" >"$work/fall-$fall_frames.txt" 2>&1
  status=$?
  [ "$status" = 0 ] || { cat "$work/fall-$fall_frames.txt" >&2; fail "exit status $status of the fall to frame $fall_frames"; }
done
python3 -c 'import json, sys
falling, dead = (json.load(open(path)) for path in sys.argv[1:3])
y = float(falling["playerPosition"][1])
sys.exit(0 if falling["playerOnFloor"] == 0 and y < -1.0 and falling["playerHitPoints"][0] > 0 else 1)' \
  "$work/fall-800.json" "$work/fall-1040.json" \
  || fail "at frame 800 the falling player is at $(report_of "$work/fall-800.json" playerPosition) with $(report_of "$work/fall-800.json" playerHitPoints) hit points, not falling alive below the ground"
python3 -c 'import json, sys
dead = json.load(open(sys.argv[1]))
sys.exit(0 if dead["playerHitPoints"][0] == 0 and float(dead["playerPosition"][1]) < -1.0 else 1)' "$work/fall-1040.json" \
  || fail "the fall did not kill the player: $(report_of "$work/fall-1040.json" playerHitPoints) hit points at $(report_of "$work/fall-1040.json" playerPosition)"
[ "$(report_of "$work/fall-1040.json" footstepCues)" = "$(report_of "$work/fall-800.json" footstepCues)" ] \
  || fail "$(report_of "$work/fall-1040.json" footstepCues) footsteps by frame 1040, $(report_of "$work/fall-800.json" footstepCues) when the fall had begun: steps sounded in the air"
[ "$(report_of "$work/fall-800.json" footstepCues)" -gt 0 ] || fail "the run to the edge played no footstep"
user="$work/title-fall-1040-user"
HOME="$user/home" XDG_CONFIG_HOME="$user/config" XDG_RUNTIME_DIR="$user/runtime" PLAT_INSTANCE_LOCK="$user/runtime/instance.lock" \
  timeout 120 "$game" --frames $((120 + continue_walk_frames)) --clock virtual --title-dir "$work/title" --continue \
  --input "$continue_input" --report "$work/fall-continue.json" >"$work/fall-continue.txt" 2>&1
status=$?
[ "$status" = 0 ] || { cat "$work/fall-continue.txt" >&2; fail "exit status $status of the play continued after the fall"; }
python3 -c 'import json, sys
report = json.load(open(sys.argv[1]))
y = float(report["playerPosition"][1])
sys.exit(0 if report["player"] == "loaded" and report["playerOnFloor"] == 1 and report["playerLocationCommitted"] == 1 and y > -0.1 else 1)' \
  "$work/fall-continue.json" \
  || fail "after the fall the continued play starts the player at $(report_of "$work/fall-continue.json" playerPosition), on no floor"

# The player stands still from the start (an input file with no line after frame 0) for 1300
# frames of a new game: the enemy comes down the ramp to it and hits it three times, 150 hit points
# each, which kills it (its hit points go below 0, as the minimum lies far below) and makes its
# death save; the enemy lives on and nobody rests. The death reloads the play at the map entry
# (6 s of wait): the revived player stands on its floor, never falls, and the run ends at its frame
# limit with exit status 0 and nothing failed to load. The area's files wait for the sound thread
# to release the old map's banks, which takes wall-clock time: when the reloaded area is built
# before the limit (its ready frame is set), the revived player is there with full hit points;
# when it is built by the reloaded world's frame 160 (the limit falls between that world's frames
# 178 and 224, and the generator creates its character about 8 frames after the build), the
# enemy's generator, whose entry is alive, has created it again, at its full 200 hit points.
still_frames=$((1300 + title_walk_frames))
printf '0\n' >"$work/still.play"
with_title_walk "$work/still.play" "$work/still.input"
user="$work/title-still-user"
mkdir -p "$user/home" "$user/config" "$user/runtime"
chmod 700 "$user/runtime"
HOME="$user/home" XDG_CONFIG_HOME="$user/config" XDG_RUNTIME_DIR="$user/runtime" PLAT_INSTANCE_LOCK="$user/runtime/instance.lock" \
  timeout 120 "$game" --frames "$still_frames" --clock virtual --frame-step 0.016 --title-dir "$work/title" --input "$work/still.input" \
  --report "$work/still.json" >"$work/still.txt" 2>&1
status=$?
[ "$status" = 0 ] || { cat "$work/still.txt" >&2; fail "exit status $status of the standing run"; }
[ "$(report_of "$work/still.json" exitCode)" = 0 ] || fail "the standing run's report gives exit code $(report_of "$work/still.json" exitCode)"
[ "$(report_of "$work/still.json" resources.failed)" = 0 ] \
  && ! grep -q "failed to load" "$work/still.txt" \
  || { cat "$work/still.txt" >&2; fail "resources failed in the standing run: $(report_of "$work/still.json" resources.failedPaths)"; }
still_checks=("enemyAttackHits 3" "playerHitPointsLowest -50" "playerDeaths 1" "player \"created\"" "playerOnFloor 1"
              "enemyMoved true" "enemyDead false" "generatorDeaths 0" "playerRested 0")
still_ready="$(report_of "$work/still.json" mapReadyFrame)"
[ "$still_ready" -ge 0 ] 2>/dev/null && still_checks+=("playerHitPoints [400, 400]")
[ "$still_ready" -ge 0 ] 2>/dev/null && [ "$still_ready" -le 160 ] \
  && still_checks+=("enemies 1" "generatorCreated 2" "enemyHitPoints 200")
for check in "${still_checks[@]}"; do
  field="${check%% *}"
  [ "$(report_of "$work/still.json" "$field")" = "${check#* }" ] \
    || fail "the standing run's $field is $(report_of "$work/still.json" "$field"), ${check#* } expected"
done

# A rest just past the ladder's top saves the position the player stood at four 0.3 m moves
# before (standing adds no sample, and no sample is taken on the ladder or in its exit): a play
# continued from it starts on the ground before the ladder, standing.
with_title_walk "$(cd "$(dirname "$0")/../.." && pwd)/tests/Fixtures/SampleWorldLateRest.input" "$work/late.input"
late_input="$work/late.input"
user="$work/title-late-user"
mkdir -p "$user/home" "$user/config" "$user/runtime"
chmod 700 "$user/runtime"
for late_run in story continue; do
  if [ "$late_run" = story ]; then late_options=(--frames $((3100 + title_walk_frames)) --input "$late_input")
  else late_options=(--frames $((120 + continue_walk_frames)) --continue --input "$continue_input"); fi
  HOME="$user/home" XDG_CONFIG_HOME="$user/config" XDG_RUNTIME_DIR="$user/runtime" PLAT_INSTANCE_LOCK="$user/runtime/instance.lock" \
    timeout 120 "$game" --clock virtual --title-dir "$work/title" "${late_options[@]}" \
    --report "$work/late-$late_run.json" >"$work/late-$late_run.txt" 2>&1
  status=$?
  [ "$status" = 0 ] || { cat "$work/late-$late_run.txt" >&2; fail "exit status $status of the late rest's $late_run run"; }
done
[ "$(report_of "$work/late-story.json" playerRested)" = 1 ] || fail "the late rest's run rested $(report_of "$work/late-story.json" playerRested) times"
python3 -c 'import json, sys
report = json.load(open(sys.argv[1]))
x, y, z = (float(v) for v in report["playerPosition"])
sys.exit(0 if report["player"] == "loaded" and report["playerOnFloor"] == 1 and report["playerLocationCommitted"] == 1
         and -0.1 < y < 0.2 and 26.5 < z < 30.0 else 1)' "$work/late-continue.json" \
  || fail "after the late rest the continued play starts the player at $(report_of "$work/late-continue.json" playerPosition), not standing on the ground before the ladder"


# On the minimal folder every resource fails but the key configuration table, each with its line,
# and the game stays at the title: without the title's binder the title shows nothing and starts
# no game.
"$make_title" --bare "$work/bare" || fail "cannot make the bare title folder"
run_game "$work/bare" "$work/bare.txt"
status=$?
[ "$status" = 0 ] || { cat "$work/bare.txt" >&2; fail "exit status $status on the bare folder"; }
bare_failed=$(report_of "$work/bare.json" resources.failed)
[ "$(report_of "$work/bare.json" gameManager.reachedInGame)" = false ] || fail "the bare folder's run got in game"
[ "$(report_of "$work/bare.json" title.path)" = "[]" ] && [ "$(report_of "$work/bare.json" title.gameStarts)" = 0 ] \
  || fail "the bare folder's title walked $(report_of "$work/bare.json" title.path) and started $(report_of "$work/bare.json" title.gameStarts) games"
[ "$(report_of "$work/bare.json" player)" = missing ] || fail "the bare folder's player is $(report_of "$work/bare.json" player)"
# Every load fails but the key configuration table's, the one file of the folder that loads, and
# what was let go while it loaded.
bare_cancelled=$(report_of "$work/bare.json" resources.cancelled)
[ "$bare_failed" -gt 0 ] && [ "$((bare_failed + 1 + bare_cancelled))" = "$(report_of "$work/bare.json" resources.requested)" ] \
  || fail "on the bare folder $bare_failed of $(report_of "$work/bare.json" resources.requested) resources failed ($bare_cancelled given up)"
[ "$(grep -c "^Greyvault2: Resources: .* failed to load" "$work/bare.txt")" = "$bare_failed" ] \
  || fail "the bare folder's failures are not each on a line"

# A start-up that fails says why in one line and exits non-zero; an option nobody knows is named.
user="$work/title-user"
HOME="$user/home" XDG_CONFIG_HOME="$user/config" XDG_RUNTIME_DIR="$user/runtime" PLAT_INSTANCE_LOCK="$user/runtime/instance.lock" \
  timeout 60 "$game" --frames 5 --clock virtual --title-dir "$work/no-such-folder" --frame 3 >"$work/out.txt" 2>&1
status=$?
[ "$status" != 0 ] || fail "a missing title folder exited 0"
grep -q -x "Greyvault2: start-up failed: the title folder \"$work/no-such-folder\" does not exist or is not a folder" "$work/out.txt" \
  || fail "no line naming the missing title folder"
grep -q -x "Greyvault2: unknown option --frame ignored" "$work/out.txt" || fail "no warning about --frame"
# An input file it cannot read stops the start with its line, exit status 2.
printf '5 key:W\n3\n' > "$work/bad.input"
HOME="$user/home" XDG_CONFIG_HOME="$user/config" XDG_RUNTIME_DIR="$user/runtime" PLAT_INSTANCE_LOCK="$user/runtime/instance.lock" \
  timeout 60 "$game" --frames 5 --clock virtual --title-dir "$work/title" --input "$work/bad.input" >"$work/out.txt" 2>&1
status=$?
[ "$status" = 2 ] || fail "a malformed input file exited $status"
grep -q -x "Greyvault2: input file \"$work/bad.input\" line 2: frame 3 is not after frame 5 (line 1)" "$work/out.txt" \
  || fail "no line naming the input file's fault"
# README lists every run report field, one table row each: every field these runs wrote has its
# row, and every row names a field one of them wrote. A row's <id> or <kind> stands for one
# part of a dotted name.
readme="$(cd "$(dirname "$0")/../.." && pwd)/README.md"
python3 - "$readme" "$work"/out.json "$work"/continue.json "$work"/damaged.json "$work"/turn.json "$work"/bare.json "$work"/still.json <<'CHECK' \
  || fail "README's run report fields and the fields the runs wrote differ"
import json, re, sys
lines = open(sys.argv[1]).read().split("\n")
start = lines.index("| run report field | what it holds |")
rows = []
for line in lines[start + 2:]:
    if not line.startswith("|"):
        break
    match = re.match(r"^\| `([^`]+)` \|", line)
    if match:
        rows.append(match.group(1))
patterns = {row: re.compile("^" + re.sub(r"<[a-z]+>", "[^.]+", re.escape(row).replace("\\<", "<").replace("\\>", ">")) + "$")
            for row in rows}
def fields(value, prefix=""):
    if isinstance(value, dict):
        for key, inner in value.items():
            yield from fields(inner, prefix + key + ".")
    else:
        yield prefix[:-1]
written = set()
for path in sys.argv[2:]:
    written.update(fields(json.load(open(path)), ""))
unlisted = sorted(f for f in written if not any(p.match(f) for p in patterns.values()))
unwritten = sorted(row for row, p in patterns.items() if not any(p.match(f) for f in written))
for field in unlisted:
    print("smoke: the run report field %s has no row in README" % field, file=sys.stderr)
for row in unwritten:
    print("smoke: README's row %s names no field the runs wrote" % row, file=sys.stderr)
sys.exit(1 if unlisted or unwritten else 0)
CHECK

echo "smoke: ok"
