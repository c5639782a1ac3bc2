// Stand-in for: state acts
// The state-act manager as the game manager drives it; its hooks log to the game call log.
// Delete when the state-act system lands.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "Title/Source/Game/World/GameStandIn.h"

class StateActManager : public GameStandIn {
public:
    explicit StateActManager(ZKKR::ZKAllocator* control) : GameStandIn("StateActManager") { (void)control; }
    void Start() { Log("Start"); }
    void SyncCounter() { Log("SyncCounter"); }
    void Update(const GameFrameRecord& frame) { Log("Update", frame); }
    void Prepare() { Log("Prepare"); }
    void BeginUnload() { Log("BeginUnload"); }
    void Leave() { Log("Leave"); }
    void CopyShownValue() { Log("CopyShownValue"); }
};
