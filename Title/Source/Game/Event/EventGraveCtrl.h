// The grave control: one grave per row of "param:/NpcInfoParam.param", whose event flag coming on
// stores the play time in a global event value. Until graves are built it holds none, so building
// and freeing them changes nothing.
//
// Contract: main thread only.
#pragma once

#include "Title/Source/Game/Event/EventSubManager.h"

class EventGraveCtrl : public EventSubManager {
public:
    // Once the map is ready (graves from the table's rows) and before the map is left.
    void BuildGraves() {}
    void FreeGraves() {}
    zk_int32 GetGraveCount() const { return 0; }
};
