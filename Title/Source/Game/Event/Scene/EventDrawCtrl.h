// The event draw control: switches the draw system's event drawing mode for event scripts. Mode 1
// holds the draw system's event drawing mark set; leaving it clears the mark. Play start and stop
// both leave the event drawing mode (mode 0). Without a draw system only the mode is kept.
//
// Contract: main thread only; O(1).
#pragma once

#include "Title/Source/Game/Event/EventSubManager.h"

class EventDrawCtrl : public EventSubManager {
public:
    // Modes other than 0 and 1 act as 0.
    void SetDrawMode(zk_int32 mode);
    zk_int32 GetDrawMode() const { return m_mode; }
    void Start() override { SetDrawMode(0); }
    void Stop() override { SetDrawMode(0); }

private:
    zk_int32 m_mode = 0;
};
