// The game sub-heaps and the world systems: what is built and torn down, in which order, on
// which heap.
#include "Framework/Source/Memory/AppMemoryManager.h"
#include "Title/Source/App/GameManagerImp.h"
#include "Title/Source/App/GameWorldStandIns.h"
#include "Title/Source/App/MainApp.h"

namespace GameManagerImpWorld {
// Returns a reference to a function-local static, so the same call serves for reading and for
// setting.
MtTaskWorkerPool*& TestPool() {
    static MtTaskWorkerPool* pool = nullptr;
    return pool;
}
bool& TestPoolSet() {
    static bool set = false;
    return set;
}
}  // namespace GameManagerImpWorld

// A pool set for testing wins over the application's. Without one the answer is the main
// application's pool, or null while there is no application.
MtTaskWorkerPool* GameManagerImp::GetTaskWorkerPool() {
    if (GameManagerImpWorld::TestPoolSet()) return GameManagerImpWorld::TestPool();
    MainApp* app = GetMainApp();
    return app ? app->GetTaskWorkerPool() : nullptr;
}

void GameManagerImp::SetTaskWorkerPoolForTesting(MtTaskWorkerPool* pool) {
    GameManagerImpWorld::TestPool() = pool;
    // Passing null clears the mark, which brings back the application's pool instead of forcing a
    // null one.
    GameManagerImpWorld::TestPoolSet() = pool != nullptr;
}

void GameManagerImp::CreateSubHeaps(zk_uint32 flags) { (void)flags; }
void GameManagerImp::ReleaseSubHeaps() {}
void GameManagerImp::BuildWorld(const GameFrameRecord&) { BuildWorldSystems(); }
void GameManagerImp::DestroyWorld(const GameFrameRecord&) { DestroyWorldSystems(); }
// Makes the state change itself, so the BuildWorld handler needs none. DestroyWorldSystems does
// the same for DestroyWorld.
void GameManagerImp::BuildWorldSystems() { ChainTo(kGameStateWorldBuilt); }
void GameManagerImp::DestroyWorldSystems() { ChainTo(kGameStateReleaseMap); }
void GameManagerImp::CreatePlay(const GameFrameRecord&) { ChainTo(kGameStateBeginPlayLoad); }
void GameManagerImp::DestroyPlay(const GameFrameRecord&) { ChainTo(kGameStateBeginReleaseWorld); }
void GameManagerImp::CreatePlayManagers() {}
void GameManagerImp::DestroyPlayManagers() {}
