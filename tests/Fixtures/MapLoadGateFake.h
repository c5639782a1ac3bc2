// A load gate a test closes and opens: installed while it lives (one at a time), it answers the
// flag and pending count it is given and counts how often the map code asked.
#pragma once

#include "Title/Source/Game/Map/Stream/MapLoadGateStandIn.h"

namespace ZKTest {

class MapLoadGateFake {
public:
    MapLoadGateFake() {
        Current() = this;
        MapLoadGate::SetQuery(&Answer);
    }
    ~MapLoadGateFake() {
        MapLoadGate::SetQuery(nullptr);
        Current() = nullptr;
    }
    MapLoadGateFake(const MapLoadGateFake&) = delete;
    MapLoadGateFake& operator=(const MapLoadGateFake&) = delete;

    // Busy: the flag set with loads pending.
    void SetBusy(bool busy) {
        state.flag = busy;
        state.pendingLoads = busy ? 1 : 0;
    }

    MapLoadGate::State state;
    int asked = 0;

private:
    static MapLoadGateFake*& Current() {
        static MapLoadGateFake* current = nullptr;
        return current;
    }
    static MapLoadGate::State Answer() {
        MapLoadGateFake* fake = Current();
        if (fake == nullptr) return MapLoadGate::State();
        ++fake->asked;
        return fake->state;
    }
};

}  // namespace ZKTest
