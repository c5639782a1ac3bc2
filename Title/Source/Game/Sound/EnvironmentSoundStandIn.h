// Stand-in for: map — the environment sound control's switches
// The map's environment sound control as the application sound manager sets it: its two switches,
// kept for tests. Delete when the map's environment sound lands. Main thread only.
#pragma once

namespace Sound {

struct EnvironmentSoundSwitchesStandIn {
    bool first = true;
    bool second = true;
};

// The process's switches.
EnvironmentSoundSwitchesStandIn& GetEnvironmentSoundSwitches();

}  // namespace Sound
