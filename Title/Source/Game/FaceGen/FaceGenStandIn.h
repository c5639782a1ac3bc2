// Stand-in for: face generation
// The face generation manager as the game manager drives it; its hooks log to the game call log.
// Delete when face generation lands.
//
// The face copy between two characters (a menu preview or cut-scene character takes a player's
// face): it logs "ChrFaceData.Copy" in the shared GameCallLog.
//
// Delete when the real face data lands. Main thread only.

#pragma once

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/World/GameStandIn.h"

class IDrawContext;

class FaceGenManager : public GameStandIn {
public:
    explicit FaceGenManager(ZKKR::ZKAllocator* faceGenHeap) : GameStandIn("FaceGenManager") {
        (void)faceGenHeap;
    }
    // Renders the pending face jobs into the context.
    void Draw(IDrawContext* context) {
        (void)context;
        Log("Draw");
    }
    void Start() { Log("Start"); }
    void SetLoadSwitches() { Log("SetLoadSwitches"); }
    void WorldBuilt() { Log("WorldBuilt"); }
    void ReleaseHook() { Log("Release"); }
    void WorldReady() { Log("WorldReady"); }
    void BeginRelease() { Log("BeginRelease"); }
    void Update(zk_float32 dt) { Log("Update", dt); }
};


class CharacterCtrlBase;

// The first character's face data onto the second's; nothing when either is null.
void CopyChrFaceData(const CharacterCtrlBase* from, CharacterCtrlBase* to);
