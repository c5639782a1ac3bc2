// The position-save estimator: a counter that white doors raise while they are engaged. While it
// is above 0 the map's position save leaves out the player's position (the 0x10 bit of its
// marks), so a position inside a fog wall is never saved. Only index 0 counts; the counter stays
// within 0-255.
//
// Contract: main thread only.
#pragma once

#include "Title/Source/Game/Event/EventSubManager.h"

class EventPositionSaveEstimator : public EventSubManager {
public:
    void Raise(zk_int32 index) {
        if (index == 0 && m_counter < 255) ++m_counter;
    }
    void Lower(zk_int32 index) {
        if (index == 0 && m_counter > 0) --m_counter;
    }
    void Clear() { m_counter = 0; }
    bool IsBlocked() const { return m_counter != 0; }
    zk_uint8 GetCounter() const { return m_counter; }

private:
    zk_uint8 m_counter = 0;
};
