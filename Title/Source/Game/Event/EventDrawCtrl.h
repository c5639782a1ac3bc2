// The event draw control: switches the draw system's event drawing mode for event scripts. Play
// start and stop both leave the event drawing mode (mode 0); until the draw system's event drawing
// mark exists the mode is all it keeps.
//
// Contract: main thread only.
#pragma once

#include "Title/Source/Game/Event/EventSubManager.h"

class EventDrawCtrl : public EventSubManager {
public:
    // Modes other than 0 and 1 act as 0.
    void SetDrawMode(zk_int32 mode) { m_mode = mode == 1 ? 1 : 0; }
    zk_int32 GetDrawMode() const { return m_mode; }
    void Start() override { SetDrawMode(0); }
    void Stop() override { SetDrawMode(0); }

private:
    zk_int32 m_mode = 0;
};
