// Stand-in for: cut scenes
// The cut-scene manager as the game manager drives it; its hooks log to the game call log and
// whether a cut scene plays comes from the test's answers when one is set, else none. Delete
// when the cut-scene system lands.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Physics/PXClothWorld.h"
#include "Title/Source/Game/World/GameStandIn.h"

class DemoManager : public GameStandIn {
public:
    explicit DemoManager(ZKKR::ZKAllocator* global) : GameStandIn("DemoManager") { (void)global; }
    void Start() { Log("Start"); }
    void BeginLoad() { Log("BeginLoad"); }
    void End() { Log("End"); }
    void Unload() { Log("Unload"); }
    void Update(const GameFrameRecord& frame) { Log("Update", frame); }
    void UpdateSecond(const GameFrameRecord& frame) { Log("UpdateSecond", frame); }
    bool IsPlaying() const;
    void Play(zk_int32 id, zk_int32 a, zk_int32 b) {
        (void)a;
        (void)b;
        LogValue("Play", id);
    }
    // What the cut-scene timeline does to cloth when it places a model for a cut: the cloth
    // world settles in its next update.
    void PlaceModelForCut(PXClothWorld* clothWorld) {
        Log("PlaceModelForCut");
        if (clothWorld) clothWorld->SetSettleFramesPending(1);
    }
};

// The answers a test gives in the cut-scene system's place (none by default: none playing).
class DemoStandInAnswers {
public:
    virtual ~DemoStandInAnswers() = default;
    virtual bool IsPlaying() const = 0;
};
// Not owned; null: the defaults.
void SetDemoStandInAnswers(const DemoStandInAnswers* answers);
