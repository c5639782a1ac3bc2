// The two switches of the map's environment sound control, as the application sound manager sets
// them when the level music starts and stops. The map's environment sound manager answers them
// and installs itself while it exists; without one the switches go nowhere. Main thread only.
#pragma once

namespace Sound {

class EnvironmentSoundSwitches {
public:
    virtual ~EnvironmentSoundSwitches() = default;
    virtual void SetFirstSwitch(bool on) = 0;
    virtual void SetSecondSwitch(bool on) = 0;
};

// The installed control (not owned; null: none).
EnvironmentSoundSwitches* GetEnvironmentSoundSwitches();
void SetEnvironmentSoundSwitches(EnvironmentSoundSwitches* switches);

}  // namespace Sound
