// Stand-in for: front end — the menu sounds: FePlayMenuSound plays nothing and only reaches the listener a caller installs
// The front-end sound of a number (1 cursor move, 2 decide, 3 cancel, 4 value change, and the
// menus' own numbers) until the sound side of the front end lands: nothing is heard; an installed
// listener hears each request. Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class FeMenuSoundListener {
public:
    virtual ~FeMenuSoundListener() = default;
    virtual void OnMenuSound(zk_int32 sound) = 0;
};
// Not owned; null: none.
void SetFeMenuSoundListener(FeMenuSoundListener* listener);

void FePlayMenuSound(zk_int32 sound);
