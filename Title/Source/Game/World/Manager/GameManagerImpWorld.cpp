// The game sub-heaps and the world systems: what is built and torn down, in which order, on
// which heap.
#include <string>

#include "ClassLibrary/Core/Kernel/ZKTrace.h"
#include "Framework/Source/Memory/AppMemoryManager.h"
#include "Title/Source/Game/Input/AppInput.h"
#include "Title/Source/Game/Input/InputServices.h"
#include "Title/Source/Game/Online/OnlineServicesStandIn.h"
#include "Title/Source/Game/Online/NetGameLinkStandIn.h"
#include "Title/Source/Network/Session/NetSessionGameHooks.h"
#include "Title/Source/Graphics/Draw/AppDecalManager.h"
#include "Title/Source/Graphics/Draw/CubeEnvironmentCapture.h"
#include "Title/Source/Game/World/Manager/GameManagerImp.h"
#include "Title/Source/Game/Character/SpEffect/SpEffectScriptStore.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Source/Game/Character/Core/Manager/ChrHeapSet.h"
#include "Title/Source/Game/Camera/CameraManager.h"
#include "Title/Source/Game/Character/FallbackPlayer.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorManager.h"
#include "Title/Source/Game/Event/EventManager.h"
#include "Title/Source/Game/Event/Point/EventPointManager.h"
#include "Title/Source/Game/StateAct/StateActManager.h"
#include "Title/Source/Game/SaveData/SaveLoadSystem.h"
#include "Title/Source/Game/Ghost/GameGhostReplayWorld.h"
#include "Title/Source/Game/Ghost/GhostReplaySystem.h"
#include "Title/Source/Game/Sign/SignManager.h"
#include "Title/Source/Game/Sound/SoundManagerGameHooks.h"
#include "Title/Source/Game/Target/TargetManager.h"
#include "Title/Source/Game/World/Manager/GameManager.h"
#include "Title/Source/Game/World/Manager/GameObjectCreation.h"
#include "Title/Source/Game/World/Bullet/BulletEmitter.h"
#include "Title/Source/Game/World/Bullet/BulletManager.h"
#include "Title/Source/Game/World/Hit/AttackHitManager.h"
#include "Title/Source/Game/World/Data/GameDataManager.h"
#include "Title/Source/Game/World/Data/GameDataStandIns.h"
#include "Title/Source/Game/SaveData/GameDataPlayerTempData.h"
#include "Title/Source/Game/SaveData/PlayerStatusRecord.h"
#include "Title/Source/Game/SaveData/SaveSlotSummaryTable.h"
#include "Title/Source/Game/World/Manager/RumbleManager.h"
#include "Title/Source/Physics/PXAllocators.h"
#include "Title/Source/Game/World/Manager/CubeMapCaptureQueue.h"
#include "Title/Source/Physics/PXGroupFilter.h"
#include "Title/Source/Physics/PXSystem.h"
#include "Title/Source/Graphics/Morpheme/MorphemeSystem.h"
#include "Title/Source/Physics/Cloth/PXClothWorld.h"
#include "Title/Source/Game/World/Entity/MorphemePhysicsRayCastWorld.h"
#include "Title/Source/Physics/PXWorld.h"
#include "Title/Source/Graphics/Draw/GraphicsConfig.h"
#include "Title/Source/Game/World/Manager/GameApplication.h"
#include "Title/Source/Graphics/Draw/MtTaskWorkerPool.h"
#include "Title/Source/Game/Navigation/NvNaviGraphCostEstimator.h"
#include "Title/Source/Game/Services/CubeEnvRecordManager.h"
#include "Title/Source/Game/Services/TrophyManager.h"
#include "Title/Source/Game/World/Manager/PadKeyAssignTable.h"
#include "Title/Source/Game/World/Manager/GameEntryTable.h"
#include "Title/Source/Game/World/Manager/PadOwnershipManager.h"
#include "Title/Source/Game/World/Manager/SeamlessAllocatorTable.h"
#include "Title/Source/Graphics/AppModel/AppResourceManager.h"
#include "Framework/Source/Draw/SG/SGVisbTest.h"
#include "Framework/Source/Draw/SG/SGWorld.h"
#include "Title/Source/Game/Regulation/WordCheckerHolder.h"
#include "Title/Source/Game/Prefab/AppPrefabSystem.h"
#include "Title/Source/Game/Ai/AiManager.h"
#include "Title/Source/Game/Demo/DemoManager.h"
#include "Title/Source/Game/FaceGen/FaceGenManager.h"
#include "Title/Source/Game/FrontEnd/FeManager.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Source/Game/Map/Environment/MapRegionManager.h"
#include "Title/Source/Game/Navigation/NvNavigationSystem.h"

namespace GameManagerImpWorld {
// The pool a test put in the application's place; null: the application's own.
MtTaskWorkerPool*& TestPool() {
    // The slot is handed out by reference, so the same function serves to read it and to write it.
    // SetTaskWorkerPoolForTesting assigns through it and GetTaskWorkerPool looks at it first.
    static MtTaskWorkerPool* pool = nullptr;
    return pool;
}

// Lays a sub-heap on a block of the global heap and registers it. A heap that gets no block is
// still registered (its clients then find no memory).
void CreateSubHeap(HeapMemory& heap, zk_uint32 size, const char* name, zk_uint32 areaFlags, bool& created) {
    // Without a global heap the block is skipped, yet the steps below still run. The created flag
    // therefore means "registered", not "has memory", which is why SubHeapAllocator also asks
    // IsLive.
    HeapMemory* global = AppMemoryManager::GetHeap(kAppHeapGlobal);
    if (global) heap.CreateFromParent(global, size, name, areaFlags);
    AppMemoryManager::RegisterHeap(&heap);
    created = true;
}

// Undoes CreateSubHeap. The created flag guards it, so a heap that was not made is passed over and
// a second call does nothing. The heap is unregistered before its memory goes, so the memory
// manager does not list a heap that has already been released.
void ReleaseSubHeap(HeapMemory& heap, const char* name, bool& created) {
    if (!created) return;
    GameCallLog::Add("SubHeap", (std::string("Release ") + name).c_str());
    AppMemoryManager::UnregisterHeap(&heap);
    heap.Release();
    created = false;
}

// The allocator of a created, live sub-heap; null otherwise.
ZKKR::ZKAllocator* SubHeapAllocator(HeapMemory& heap, bool created) {
    // Both tests count: a heap that was registered without a block has its flag set but is not
    // live, and then the caller gets null, as it does for a heap that was not created.
    return created && heap.IsLive() ? heap.GetAllocator() : nullptr;
}

// Hands the callback to the running workers. The callers in this file pass an object from their
// own stack frame, so the callback's life ends shortly after this returns. The log entry is made
// even when there is no pool or no running worker.
void BroadcastToWorkers(MtTaskWorkerThreadCallback* callback, const char* name) {
    GameCallLog::Add("TaskWorkers", name);
    MtTaskWorkerPool* pool = GameManagerImp::GetTaskWorkerPool();
    if (pool && pool->GetRunningCount() > 0) pool->Broadcast(callback, pool->GetRunningCount());
}
// A counted scene-graph object on the allocator holding the game manager's reference; null when
// the allocator gives no memory or the creation watch refuses the name.
template <class T, class... A>
T* CreateCounted(ZKKR::ZKAllocator* allocator, const char* name, A&&... args) {
    // The watch is asked before memory is taken, so a refused name costs nothing. The allocator is
    // used to place the object; if the object's constructor wants an allocator as well, the caller
    // has to repeat it among the further arguments.
    if (!allocator || GameObjectCreationRefused(name)) return nullptr;
    T* object = SGObject::Create<T>(allocator, static_cast<A&&>(args)...);
    // This is the game manager's own reference. It has to be given back exactly once, which
    // DropCounted does.
    if (object) object->AddRef();
    return object;
}
// Gives back the reference CreateCounted took and clears the pointer, so a second call finds null
// and does nothing. The object itself lives on for as long as something else still holds a
// reference to it.
template <class T>
void DropCounted(T*& object) {
    if (object) object->Release();
    object = nullptr;
}
// The ghost replays on the system heap, once per world with characters; a system that cannot
// take its memory is not kept (the world plays without ghosts).
void CreateGhostReplays(GameManager* manager, ZKKR::ZKAllocator* global, GameGhostReplayWorld*& world,
                        GhostReplaySystem*& system) {
    // The ghost world comes first because the replay system's Initialize needs it. If that
    // Initialize fails, the replay system is deleted but the ghost world stays until
    // DestroyWorldSystems.
    if (!world) world = NewGameObject<GameGhostReplayWorld>(global, "GameGhostReplayWorld", manager);
    if (!world || system) return;
    system = NewGameObject<GhostReplaySystem>(global, "GhostReplaySystem");
    if (system && !system->Initialize(GetHeapAllocator(kAppHeapSystem), world)) DeleteGameObject(global, system);
}
}  // namespace GameManagerImpWorld

// Sets up the calling worker's memory router of the physics heap.
class WorkerThreadHavokInitializer : public MtTaskWorkerThreadCallback {
public:
    // The set-up belongs to the thread that runs it, so it is broadcast to the workers instead of
    // being called once from the game's thread.
    void Run(MtTaskContext* context) override {
        (void)context;
        InitHavokWorkerThread();
    }
};

// Releases the calling worker's router; nothing on a thread that has none.
class WorkerThreadHavokFinalizer : public MtTaskWorkerThreadCallback {
public:
    void Run(MtTaskContext* context) override {
        (void)context;
        QuitHavokWorkerThread();
    }
};

// Looks for a pool in two places: the one set for a test wins, then the application's. The result
// is null when neither exists, so callers test it before use.
MtTaskWorkerPool* GameManagerImp::GetTaskWorkerPool() {
    if (MtTaskWorkerPool* pool = GameManagerImpWorld::TestPool()) return pool;
    GameApplication* app = GetGameApplication();
    return app ? app->GetTaskWorkerPool() : nullptr;
}

// Passing null takes the test pool away again, and GetTaskWorkerPool falls back to the
// application's.
void GameManagerImp::SetTaskWorkerPoolForTesting(MtTaskWorkerPool* pool) {
    GameManagerImpWorld::TestPool() = pool;
}

void GameManagerImp::FinishFrame() {
    GameCallLog::Add("App", "FinishFrame");
    GameApplication* app = GetGameApplication();
    if (app) app->FinishFrame();
}

// Makes the sub-heaps the manager flags ask for; the Regulation heap needs no flag. With the
// physics flag alone, for example, the global heap gives 0x780000 + 0xE00000 bytes, that is 7.5 +
// 14 = 21.5 MiB; with all the flags tested here it is about 75 MiB. This has to run before
// BuildWorldSystems, which takes the allocators of these heaps and gets null for a heap that is
// not there.
void GameManagerImp::CreateSubHeaps(zk_uint32 flags) {
    using GameManagerImpWorld::CreateSubHeap;
    CreateSubHeap(m_regulationHeap, 0x780000, "Regulation", 0, m_regulationHeapCreated);
    if (flags & kGameFlagMenu) CreateSubHeap(m_menuHeap, 0x93C000, "Menu", 0, m_menuHeapCreated);
    if ((flags & kGameFlagFaceGen) && !m_faceGenHeapCreated)
        CreateSubHeap(m_faceGenHeap, 0x5C0000, "FaceGen Heap", 0, m_faceGenHeapCreated);
    if ((flags & kGameFlagCharacters) && !m_playerHeapCreated) {
        CreateSubHeap(m_playerHeap, 0x1CC0000, "Player Heap", 0, m_playerHeapCreated);
        // The heap set object is placed inside the very heap it is initialised with. It must
        // therefore be destroyed before that heap is released, and ReleaseSubHeaps keeps to that
        // order.
        ZKKR::ZKAllocator* player = GameManagerImpWorld::SubHeapAllocator(m_playerHeap, m_playerHeapCreated);
        m_playerHeapSet = NewGameObject<ChrHeapSet>(player, "ChrHeapSet");
        if (m_playerHeapSet) {
            GameCallLog::Add("ChrHeapSet", "Create");
            m_playerHeapSet->Initialize(&m_playerHeap);
            m_playerHeapSet->SetPlayerCountMode(1);
        }
    }
    if ((flags & kGameFlagEffects) && !m_sfxHeapCreated)
        CreateSubHeap(m_sfxHeap, 0x440000, "Sfx System Heap", 0, m_sfxHeapCreated);
    if ((flags & kGameFlagPhysics) && !m_havokHeapCreated)
        CreateSubHeap(m_havokHeap, 0xE00000, "Havok Heap", 0x40000000, m_havokHeapCreated);
    if ((flags & kGameFlagSceneGraph) && !m_sceneGraphHeapCreated)
        CreateSubHeap(m_sceneGraphHeap, 0x80000, "SceneGraph Heap", 0, m_sceneGraphHeapCreated);
    if ((flags & kGameFlagMorpheme) && !m_morphemeHeapCreated) {
        CreateSubHeap(m_morphemeHeap, 0x500000, "Morpheme Heap", 0, m_morphemeHeapCreated);
        // The allocator is remembered because BuildWorldSystems creates the morpheme system on it
        // and DestroyWorldSystems deletes the system from it. It stays null when the heap got no
        // block.
        m_morphemeAllocator = GameManagerImpWorld::SubHeapAllocator(m_morphemeHeap, m_morphemeHeapCreated);
    }
}

// Releases the sub-heaps in the reverse order of CreateSubHeaps, going by the created flags and
// not by the manager flags. DestroyWorldSystems must have run before this: the face generation
// manager, the scene-graph objects and the morpheme system lie in these heaps and are deleted
// through their allocators.
void GameManagerImp::ReleaseSubHeaps() {
    using GameManagerImpWorld::ReleaseSubHeap;
    // The remembered allocator belongs to the heap released next, so it is cleared first and does
    // not point into released memory.
    if (m_morphemeHeapCreated) m_morphemeAllocator = nullptr;
    ReleaseSubHeap(m_morphemeHeap, "Morpheme Heap", m_morphemeHeapCreated);
    ReleaseSubHeap(m_sceneGraphHeap, "SceneGraph Heap", m_sceneGraphHeapCreated);
    ReleaseSubHeap(m_havokHeap, "Havok Heap", m_havokHeapCreated);
    ReleaseSubHeap(m_sfxHeap, "Sfx System Heap", m_sfxHeapCreated);
    // The heap set is finalised and deleted while the player heap is still live, since its own
    // memory comes from there.
    if (m_playerHeapCreated && m_playerHeapSet) {
        m_playerHeapSet->Finalize();
        ZKKR::ZKAllocator* player = GameManagerImpWorld::SubHeapAllocator(m_playerHeap, m_playerHeapCreated);
        if (player) {
            GameCallLog::Add("ChrHeapSet", "Destroy");
            DeleteGameObject(player, m_playerHeapSet);
        }
    }
    ReleaseSubHeap(m_playerHeap, "Player Heap", m_playerHeapCreated);
    ReleaseSubHeap(m_faceGenHeap, "FaceGen Heap", m_faceGenHeapCreated);
    ReleaseSubHeap(m_menuHeap, "Menu", m_menuHeapCreated);
    ReleaseSubHeap(m_regulationHeap, "Regulation", m_regulationHeapCreated);
}

bool GameManagerImp::GameLayersCollide(zk_int32 layerA, zk_int32 layerB) {
    return PXGroupFilter::GameLayersCollide(layerA, layerB);
}

// Does nothing without a physics world. BuildWorldSystems calls it directly after the world's
// Initialize, so the layers are in place before bodies are stepped.
void GameManagerImp::SetupCollisionLayers() {
    if (m_pxWorld) ApplyCollisionLayers(*m_pxWorld);
}

// The state step for building the world. The frame record is not used, and the move to the next
// state happens inside BuildWorldSystems, not here as in CreatePlay.
void GameManagerImp::BuildWorld(const GameFrameRecord& frame) {
    (void)frame;
    BuildWorldSystems();
}

// The counterpart of BuildWorld; DestroyWorldSystems likewise chains to the next state itself.
void GameManagerImp::DestroyWorld(const GameFrameRecord& frame) {
    (void)frame;
    DestroyWorldSystems();
}

// Builds the world level of the game in dependency order: physics, scene graph, animation,
// prefabs, navigation, drawing, data, saves, online, characters, input tables and front end.
// Creation steps are mostly guarded by a flag and a null test, so an object left from an earlier
// build is kept, while many Initialize, Setup and Start calls run again on it. An object that
// could not be made leaves a null pointer, later steps work around it, and the function still ends
// by chaining to the built state.
void GameManagerImp::BuildWorldSystems() {
    ZKKR::ZKAllocator* global = GetGlobalHeapAllocator();
    ZKKR::ZKAllocator* graphics = GetHeapAllocator(kAppHeapGraphicsMain);
    const zk_uint32 flags = m_managerFlags;

    // StartWorld comes before the systems are built and its partner EndWorld comes after they are
    // destroyed, so the resource manager's world period encloses their whole life.
    if (m_appResourceManager) {
        GameCallLog::Add("AppResourceManager", "WorldBuilding");
        m_appResourceManager->StartWorld();
    }

    if (flags & kGameFlagPhysics) {
        // The physics allocators are set before PXSystem is made and cleared in
        // DestroyWorldSystems after it is deleted. The first and third share the Havok heap, while
        // the second is the temporary heap. The Havok allocator is null if that heap got no block.
        ZKKR::ZKAllocator* havok = GameManagerImpWorld::SubHeapAllocator(m_havokHeap, m_havokHeapCreated);
        PXAllocators::s_first = havok;
        PXAllocators::s_second = GetHeapAllocator(kAppHeapTemp);
        PXAllocators::s_third = havok;
        if (!m_pxSystem) {
            m_pxSystem = NewGameObject<PXSystem>(m_allocator, "PXSystem", GetSeamlessAllocator(kSeamlessMapControl));
            if (m_pxSystem) GameCallLog::Add("PXSystem", "Create");
        }
        if (m_pxSystem) {
            // The result is not acted on: the world is built over an uninitialised system too.
            PXSystemInitParams params;
            params.heapAllocator = havok;
            m_pxSystem->Initialize(params);
            GameCallLog::Add("PXSystem", "Start");
        }
        // The workers are set up after the physics system's Initialize and before the physics
        // world is created. DestroyWorldSystems broadcasts the finalizer before it deletes either
        // of them.
        if (GetTaskWorkerPool()) {
            WorkerThreadHavokInitializer initializer;
            GameManagerImpWorld::BroadcastToWorkers(&initializer, "HavokInitializer");
        }
        if (!m_pxWorld) {
            // The world's listener lists and system groups live on the game manager's allocator.
            m_pxWorld = NewGameObject<PXWorld>(m_allocator, "PXWorld", m_allocator);
            if (m_pxWorld) GameCallLog::Add("PXWorld", "Create");
        }
        if (m_pxWorld) {
            PXWorld::Params params;
            params.system = m_pxSystem;
            // The extent is a setting of the game manager; the same value goes into the log entry
            // below, so a log shows how large the world was made.
            params.worldSize = m_worldExtent;
            m_pxWorld->Initialize(params);
            GameCallLog::Add("PXWorld", "Start", m_worldExtent);
            // The game's 56 collision layers, once, before the first step.
            SetupCollisionLayers();
        }
        // The cloth world binds to the physics world, so it comes after it (and goes before it).
        if (!m_pxClothWorld) {
            m_pxClothWorld = NewGameObject<PXClothWorld>(m_allocator, "PXClothWorld", m_allocator);
            if (m_pxClothWorld) GameCallLog::Add("PXClothWorld", "Create");
        }
        if (m_pxClothWorld) {
            m_pxClothWorld->Initialize(m_pxSystem, m_pxWorld);
            GameCallLog::Add("PXClothWorld", "Start");
        }
        // Cloth is made with the physics system; without one, cloth set-up stays refused.
        if (m_pxSystem) {
            // SetClothServices is given the address of this member, so the record has to stay in
            // place for as long as it is registered. DestroyWorldSystems compares that same
            // address to see whether the registration is still its own.
            m_clothServices.system = m_pxSystem;
            m_clothServices.world = m_pxWorld;
            m_clothServices.clothWorld = m_pxClothWorld;
            SetClothServices(&m_clothServices);
        }
    }

    if (flags & kGameFlagSceneGraph) {
        ZKKR::ZKAllocator* sg =
            GameManagerImpWorld::SubHeapAllocator(m_sceneGraphHeap, m_sceneGraphHeapCreated);
        // The world is reference counted: a previous one is released before the new one is taken.
        if (m_sgWorld) {
            m_sgWorld->Release();
            m_sgWorld = nullptr;
        }
        // The allocator appears twice on purpose: the first places the object, the second is
        // passed on to the constructor. The layers below are created in the same way.
        m_sgWorld = GameManagerImpWorld::CreateCounted<SGWorld>(sg, "SGWorld", sg);
        // The box for the tree layer is centred on the origin: from -500 to 500 is 1000 units
        // along x and z, and from -100 to 100 is 200 units along y.
        const SGBox cell = SGBox::Make(Vector4{-500.0f, -100.0f, -500.0f, 1.0f}, Vector4{500.0f, 100.0f, 500.0f, 1.0f});
        if (!m_sgLayerDynamicTree)
            m_sgLayerDynamicTree = GameManagerImpWorld::CreateCounted<SGLayerDynamicTree>(sg, "SGLayerDynamicTree", sg, cell);
        if (!m_sgLayerFlat) m_sgLayerFlat = GameManagerImpWorld::CreateCounted<SGLayerFlat>(sg, "SGLayerFlat", sg);
        // The world object is new on each build, so the layers are added each time, including
        // layers that were kept from an earlier build.
        if (m_sgWorld) {
            if (m_sgLayerDynamicTree) m_sgWorld->AddLayer(m_sgLayerDynamicTree);
            if (m_sgLayerFlat) m_sgWorld->AddLayer(m_sgLayerFlat);
        }
        if (!m_sgVisbTestSystem) m_sgVisbTestSystem = NewGameObject<SGVisbTestSystem>(sg, "SGVisbTestSystem", sg);
        // The order of the tests matters: Init runs on every build that has the system, and a
        // tester is made only when Init succeeded and none exists yet.
        if (m_sgVisbTestSystem && m_sgVisbTestSystem->Init() && !m_sgVisbTester) {
            m_sgVisbTester = m_sgVisbTestSystem->CreateTester();
            // The tester is tied to the tree's quad tree here. That tie sets the order of the
            // teardown: the tree has to go before the tester.
            if (m_sgVisbTester && m_sgLayerDynamicTree) m_sgLayerDynamicTree->GetQuadTree().AttachTester(m_sgVisbTester);
        }
    }

    // The system lives on the allocator CreateSubHeaps remembered. Initialize is repeated on each
    // build, also for a system that was kept, and the ray-cast world is connected only once there
    // is a system to use it.
    if (flags & kGameFlagMorpheme) {
        if (!m_morphemeSystem) {
            m_morphemeSystem =
                NewGameObject<MorphemeSystem>(m_morphemeAllocator, "MorphemeSystem", m_morphemeAllocator);
            if (m_morphemeSystem) GameCallLog::Add("MorphemeSystem", "Create");
        }
        if (m_morphemeSystem) {
            m_morphemeSystem->Initialize();
            GameCallLog::Add("MorphemeSystem", "Initialize");
            // The networks' ray casts reach the physics world from here on.
            SetMorphemeRayCastWorld(&MorphemePhysicsRayCastWorld::ForGame());
        }
    }
    if (flags & kGameFlagPrefabs) {
        if (!m_appPrefabSystem) {
            m_appPrefabSystem =
                NewGameObject<AppPrefabSystem>(global, "AppPrefabSystem", GetSeamlessAllocator(kSeamlessObjControl));
            if (m_appPrefabSystem) GameCallLog::Add("AppPrefabSystem", "Create");
        }
        if (m_appPrefabSystem) {
            // Without its registrations prefab programs run no actions; the world still builds.
            if (!m_appPrefabSystem->Initialize())
                ZKKR::Trace("AppPrefabSystem: Initialize failed: prefab programs run without what it could not register\n");
            GameCallLog::Add("AppPrefabSystem", "Initialize");
        }
    }
    // Init sits inside the creation branch, unlike the Initialize calls of the prefab, save and
    // character systems. A navigation system kept from an earlier build is left as it is and is
    // not started a second time.
    if (flags & kGameFlagNavigation) {
        if (!m_nvNavigationSystem) {
            ZKKR::ZKAllocator* navigation = GetSeamlessAllocator(kSeamlessNaviMeshControl);
            m_nvNavigationSystem = NewGameObject<NvNavigationSystem>(global, "NvNavigationSystem", navigation);
            if (m_nvNavigationSystem) {
                GameCallLog::Add("NvNavigationSystem", "Create");
                NvNavigationStartRecord record;
                // The pool may be null here, when there is neither a test pool nor an application.
                record.pool = GetTaskWorkerPool();
                // The graph world owns the estimator (flag 1) and frees it to the navigation heap.
                record.estimator = NewGameObject<NvNaviGraphCostEstimator>(navigation, "NvNaviGraphCostEstimator");
                record.flag = 1;
                // A system that failed its start steps what it has; searches on what it lacks fail.
                if (!m_nvNavigationSystem->Init(record))
                    ZKKR::Trace(
                        "NvNavigationSystem: Init failed: navigation runs without what it could not make\n");
                GameCallLog::Add("NvNavigationSystem", "Init");
            }
        }
    }
    // The cube-map renderer takes its size with the world; captures are requested from then on.
    if (m_cubeMapRenderer && !m_cubeMapRenderer->IsCreated())
        m_cubeMapRenderer->Create(CubeEnvironmentCaptureSetup{kCubeMapRendererEdge});
    // The capture queue, the decal renderer and the decal manager depend on no manager flag. Those
    // that already exist are kept.
    if (!m_cubeMapCaptureQueue)
        m_cubeMapCaptureQueue = NewGameObject<CubeMapCaptureQueue>(global, "CubeMapCaptureQueue",
                                                                   GetSeamlessAllocator(kSeamlessMapControl));
    if (!m_appDeferredDecalRenderer)
        m_appDeferredDecalRenderer =
            NewGameObject<AppDeferredDecalRenderer>(graphics, "AppDeferredDecalRenderer");
    // The manager lies on the global heap but is handed the graphics allocator, while its renderer
    // lies on the graphics heap itself. The teardown has to name the same heaps when it deletes
    // them.
    if (!m_appDecalManager)
        m_appDecalManager = NewGameObject<AppDecalManager>(global, "AppDecalManager", graphics, m_appResourceManager);
    // Runs on every build, so a manager that was kept also gets the current renderer.
    if (m_appDecalManager) {
        m_appDecalManager->SetRenderer(m_appDeferredDecalRenderer);
        m_appDecalManager->SetDrawParameters(9, 19);
    }
    // The character appearance tables are made by the play load (BeginPlayLoad), not here.
    SoundManagerGameHooks::WorldBuilt();
    // The map manager is not made here, only told. It hears of the new world after the sound hooks
    // do, and DestroyWorldSystems tells the two in the opposite order.
    if (m_mapManager) m_mapManager->WorldBuilt();
    if (flags & kGameFlagCubeCaptureB)
        if (!m_cubeEnvRecordManager)
            m_cubeEnvRecordManager =
                NewGameObject<CubeEnvRecordManager>(global, "CubeEnvRecordManager", global, GetCubeCaptureServices());
    // The game data does not depend on a flag, and it has to be ready before the pad key table
    // below, which takes its option byte from it.
    if (!m_gameDataManager) m_gameDataManager = NewGameObject<GameDataManager>(global, "GameDataManager", global);
    if (m_gameDataManager) {
        m_gameDataManager->Setup();
        LoadedGameDataStandIn& loaded = GetLoadedGameDataStandIn();
        // The loaded data is refreshed only when there is a player status record and the load
        // state is exactly 1. The map load byte is passed on only if the options exist as well.
        if (m_gameDataManager->GetPlayerStatus() && loaded.GetLoadState() == 1) {
            loaded.Refresh((m_optionFlags & kGameOptionConfig1) != 0);
            if (m_gameDataManager->GetOptions()) loaded.SetMapLoadByte(m_mapLoadByte);
        }
    }
    if (!m_saveLoadSystem) {
        m_saveLoadSystem = NewGameObject<SaveLoadSystem>(global, "SaveLoadSystem");
        if (m_saveLoadSystem) GameCallLog::Add("SaveLoadSystem", "Create");
    }
    if (m_saveLoadSystem) {
        m_saveLoadSystem->Initialize();
        // The saves go to the folder named by the local user's platform id.
        m_saveLoadSystem->SetUserTagFromPlatform();
        GameCallLog::Add("SaveLoadSystem", "Initialize");
    }
    if (flags & kGameFlagOnline) {
        if (!m_netBasicManager) {
            // The two online objects refer to each other: the game side is made first because the
            // manager's constructor takes it, and Attach then gives it the manager. If the manager
            // cannot be made, the game side is deleted again, so neither stays without the other.
            m_netBasicManagerGame = NewGameObject<NetBasicManagerGame>(global, "NetBasicManagerGame");
            if (m_netBasicManagerGame)
                m_netBasicManager = NewGameObject<NetBasicManager>(global, "NetBasicManager", m_netBasicManagerGame);
            if (m_netBasicManager) {
                GameCallLog::Add("NetBasicManager", "Create");
                m_netBasicManagerGame->Attach(m_netBasicManager);
            } else {
                DeleteGameObject(global, m_netBasicManagerGame);
            }
        }
        if (m_netBasicManager) {
            // The session layer reads the running game's phase and draws from its generator.
            NetSessionGameHooks hooks;
            // The hooks hold no pointer to a world; they look it up at each call. Without a
            // running world the phase is -1 and the random number is 0, so the hooks can be set
            // now, before play begins.
            hooks.phase = [] {
                const GameWorld* world = GetGameWorld();
                return world != nullptr ? world->GetPhase() : -1;
            };
            hooks.nextRandom = [] {
                GameWorld* world = GetGameWorld();
                return world != nullptr ? world->GetRandom().Next() : 0u;
            };
            // The hooks are in place before Initialize, so the session layer has them from its
            // start.
            NetSetSessionGameHooks(hooks);
            GameCallLog::Add("NetBasicManager", "Start");
            // Without the session library the game plays offline: the result is not needed.
            m_netBasicManager->Initialize();
        }
    }
    if (flags & kGameFlagCharacters) {
        // Only the allocator of the player heap is passed on; the character manager itself lies on
        // the global heap. It must be gone before ReleaseSubHeaps takes the player heap away.
        ZKKR::ZKAllocator* player = GameManagerImpWorld::SubHeapAllocator(m_playerHeap, m_playerHeapCreated);
        if (!m_characterManager) {
            m_characterManager = NewGameObject<CharacterManager>(global, "CharacterManager", player);
            if (m_characterManager) GameCallLog::Add("CharacterManager", "Create");
        }
        // The fallback world is made only beside a character manager, and the two are deleted
        // together.
        if (m_characterManager && !m_fallbackPlayerWorld)
            m_fallbackPlayerWorld = NewGameObject<FallbackPlayerWorld>(global, "FallbackPlayerWorld");
        if (m_characterManager) {
            GameCallLog::Add("CharacterManager", "Initialize");
            m_characterManager->Initialize();
            // The equipment-assembly object does not take part in resource management yet: the
            // registration is only logged.
            if (m_characterManager->GetResidentResources() && m_appResourceManager)
                GameCallLog::Add("AppResourceManager", "RegisterAssembly");
        }
        // The ghosts come after the character manager and go before it, because they are
        // characters themselves.
        GameManagerImpWorld::CreateGhostReplays(this, global, m_ghostReplayWorld, m_ghostReplaySystem);
    }
    if ((flags & kGameFlagCameras) && !m_cameraManager) {
        m_cameraManager = NewGameObject<CameraManager>(global, "CameraManager", global);
        if (m_cameraManager) GameCallLog::Add("CameraManager", "Create");
    }
    if ((flags & kGameFlagCharacters) && !m_padOwnershipManager) {
        m_padOwnershipManager = NewGameObject<PadOwnershipManager>(global, "PadOwnershipManager", global);
        if (m_padOwnershipManager) GameCallLog::Add("PadOwnershipManager", "Create");
    }
    // Either flag is enough for the two tables: with cameras but no characters, for instance, they
    // are still made.
    if (flags & (kGameFlagCameras | kGameFlagCharacters)) {
        if (!m_padKeyAssignTable) {
            m_padKeyAssignTable = NewGameObject<PadKeyAssignTable>(global, "PadKeyAssignTable", m_allocator);
            if (m_padKeyAssignTable) GameCallLog::Add("PadKeyAssignTable", "Create");
        }
        // Without game data the option counts as 0. The log entry below is written only when Setup
        // returns true.
        const zk_uint8 option = m_gameDataManager ? m_gameDataManager->GetOptionByte() : 0;
        if (m_padKeyAssignTable && m_padKeyAssignTable->Setup(option))
            GameCallLog::AddValue("PadKeyAssignTable", "Setup", option);
        // The entry table beside it, whose entry 100 sizes the placement probe.
        if (!m_entryTable) m_entryTable = NewGameObject<GameEntryTable>(global, "GameEntryTable", global);
        // The table is filled on each build, also when it was kept, and DestroyWorldSystems clears
        // it before deleting it.
        if (m_entryTable) m_entryTable->Fill();
    }
    // The manager lies in the face generation heap and gets that heap's allocator for its own use
    // too. DestroyWorldSystems must look up the same allocator to delete it, so the heap has to be
    // still live then.
    if (flags & kGameFlagFaceGen) {
        ZKKR::ZKAllocator* faceGen =
            GameManagerImpWorld::SubHeapAllocator(m_faceGenHeap, m_faceGenHeapCreated);
        if (!m_faceGenManager) {
            m_faceGenManager = NewGameObject<FaceGenManager>(faceGen, "FaceGenManager", faceGen);
            if (m_faceGenManager) GameCallLog::Add("FaceGenManager", "Create");
        }
        if (m_faceGenManager) {
            GameCallLog::Add("FaceGenManager", "Start");
            m_faceGenManager->Start();
        }
    }
    // The callback can use the systems built above. On a first build the trophy, presence,
    // front-end and word checker objects do not exist yet, so it must not count on them.
    if (m_worldBuiltCallback) m_worldBuiltCallback->Invoke();
    if (!m_appTrophyManager)
        m_appTrophyManager = NewGameObject<AppTrophyManager>(global, "AppTrophyManager", global);
    if (m_appTrophyManager) m_appTrophyManager->Start();
    if (!m_appPresenceManager)
        m_appPresenceManager = NewGameObject<AppPresenceManager>(global, "AppPresenceManager", global);
    if (m_appPresenceManager) m_appPresenceManager->Start();
    // The whole set-up of the front end happens once, when it is created. Resource manager,
    // operator factory and host are handed over before Initialize, and the title is entered last.
    if (flags & kGameFlagFrontEnd) {
        if (!m_feManager) {
            m_feManager = NewGameObject<FeManager>(global, "FeManager");
            // The front end carves its heaps from the Menu heap and asks for its tables.
            if (m_feManager) {
                GameCallLog::Add("FeManager", "Create");
                m_feManager->SetResourceManager(m_appResourceManager);
                // The factory gets only an allocator, null unless the Menu heap was created and is
                // live. Initialize further down gets the heap object itself.
                m_feOperatorFactory.SetContext(
                    {m_appResourceManager, m_menuHeapCreated && m_menuHeap.IsLive() ? m_menuHeap.GetAllocator() : nullptr});
                m_feManager->SetOperatorFactory(&m_feOperatorFactory);
                m_feHost = CreateFeHost(global);
                m_feManager->SetHost(m_feHost);
                m_feManager->Initialize(m_menuHeapCreated ? &m_menuHeap : nullptr, GetFeAppRenderSystem());
                m_feManager->LoadColorParams();
                // The menus read the first pad's state, which the application's input renews each
                // frame in place.
                InputServices* input = GetInputServices();
                if (AppInput* appInput = input != nullptr ? input->GetAppInput() : nullptr)
                    m_feManager->SetCurrentInputState(&appInput->GetCurrentInputState());
                // The first entry to the title passes 0; DestroyPlay passes 1 when a running game
                // returns to it.
                m_feManager->EnterTitle(0);
            }
        }
    }
    // The holder comes from its own Create and not from NewGameObject, so the creation watch is
    // asked here by hand.
    if (!m_wordCheckerHolder && !GameObjectCreationRefused("WordCheckerHolder")) {
        m_wordCheckerHolder = WordCheckerHolder::Create(global);
        if (m_wordCheckerHolder) GameCallLog::Add("WordCheckerHolder", "Create");
    }
    // The state moves on whatever could not be made above; a missing system shows only as a null
    // pointer.
    ChainTo(kGameStateWorldBuilt);
}

// Takes down what BuildWorldSystems made, broadly in reverse order. It goes by the pointers and
// not by the manager flags, so it also copes with a world that was built only in part. An object
// has to be deleted through the allocator it was created on, which is why the sub-heaps must still
// exist. It ends by chaining to the release of the map.
void GameManagerImp::DestroyWorldSystems() {
    ZKKR::ZKAllocator* global = GetGlobalHeapAllocator();
    ZKKR::ZKAllocator* graphics = GetHeapAllocator(kAppHeapGraphicsMain);

    if (m_wordCheckerHolder) {
        // The holder is process-wide: only the one this manager made is destroyed here.
        if (m_wordCheckerHolder == WordCheckerHolder::Get()) {
            WordCheckerHolder::Destroy(global);
            GameCallLog::Add("WordCheckerHolder", "Destroy");
        }
        // The pointer is cleared in both cases, also when the process-wide holder is no longer the
        // one made here and is left alone.
        m_wordCheckerHolder = nullptr;
    }
    if (m_feManager) GameCallLog::Add("FeManager", "Destroy");
    // The front end goes before the host it was given, so it does not outlive something it points
    // to.
    DeleteGameObject(global, m_feManager);
    DeleteGameObject(global, m_feHost);
    if (m_appPresenceManager) m_appPresenceManager->Stop();
    DeleteGameObject(global, m_appPresenceManager);
    if (m_appTrophyManager) m_appTrophyManager->Stop();
    DeleteGameObject(global, m_appTrophyManager);
    // The ghosts are characters: they go before the character manager shuts down.
    if (m_ghostReplaySystem) m_ghostReplaySystem->Release();
    DeleteGameObject(global, m_ghostReplaySystem);
    DeleteGameObject(global, m_ghostReplayWorld);
    // The character manager goes in two stages. It is shut down here and three frames are finished
    // while the object still exists; the cameras and pad tables go next, and only then is it
    // deleted.
    if (m_characterManager) {
        GameCallLog::Add("CharacterManager", "Shutdown");
        m_characterManager->Shutdown();
        FinishFrame();
        FinishFrame();
        FinishFrame();
    }
    if (m_cameraManager) GameCallLog::Add("CameraManager", "Destroy");
    DeleteGameObject(global, m_cameraManager);
    if (m_padOwnershipManager) GameCallLog::Add("PadOwnershipManager", "Destroy");
    DeleteGameObject(global, m_padOwnershipManager);
    if (m_padKeyAssignTable) {
        m_padKeyAssignTable->Clear();
        GameCallLog::Add("PadKeyAssignTable", "Destroy");
    }
    DeleteGameObject(global, m_padKeyAssignTable);
    if (m_entryTable) m_entryTable->Clear();
    DeleteGameObject(global, m_entryTable);
    // This is the second stage: the resource registration is withdrawn in the log, the pointer to
    // the player is cleared, and only then does the manager itself go.
    if (m_characterManager) {
        if (m_appResourceManager && m_characterManager->GetResidentResources())
            GameCallLog::Add("AppResourceManager", "UnregisterAssembly");
        GameCallLog::Add("CharacterManager", "Destroy");
        // The created player goes with the character manager: nothing may reach it afterwards.
        m_player = nullptr;
        DeleteGameObject(global, m_characterManager);
        DeleteGameObject(global, m_fallbackPlayerWorld);
    }
    if (m_faceGenManager) {
        ZKKR::ZKAllocator* faceGen =
            GameManagerImpWorld::SubHeapAllocator(m_faceGenHeap, m_faceGenHeapCreated);
        GameCallLog::Add("FaceGenManager", "Destroy");
        DeleteGameObject(faceGen, m_faceGenManager);
    }
    // The manager was constructed with the game side, so it is deleted first. Testing the manager
    // alone is enough, because the build does not keep a game side without a manager.
    if (m_netBasicManager) {
        DeleteGameObject(global, m_netBasicManager);
        DeleteGameObject(global, m_netBasicManagerGame);
        GameCallLog::Add("NetBasicManager", "Destroy");
    }
    if (m_saveLoadSystem) GameCallLog::Add("SaveLoadSystem", "Destroy");
    DeleteGameObject(global, m_saveLoadSystem);
    DeleteGameObject(global, m_gameDataManager);
    DeleteGameObject(global, m_cubeEnvRecordManager);
    // These tables are made by the play load but released with the world.
    ReleaseAppearanceParams();
    // The decal manager was given a pointer to the renderer, so it is deleted before the renderer.
    DeleteGameObject(global, m_appDecalManager);
    // The renderer the decal manager drew through goes with it.
    DeleteGameObject(graphics, m_appDeferredDecalRenderer);
    // Only the renderer's contents are released; the object stays, and the next build asks
    // IsCreated before it calls Create again.
    if (m_cubeMapRenderer) m_cubeMapRenderer->Release();
    if (m_cubeMapCaptureQueue) m_cubeMapCaptureQueue->Clear();
    // Map regions that outlive the queue must not withdraw their captures from it.
    MapCubeEnvState::ForgetQueue(m_cubeMapCaptureQueue);
    // The queue is deleted only after the map regions have been told to forget it, since that call
    // identifies it by its pointer.
    DeleteGameObject(global, m_cubeMapCaptureQueue);
    if (m_nvNavigationSystem) GameCallLog::Add("NvNavigationSystem", "Destroy");
    DeleteGameObject(global, m_nvNavigationSystem);
    if (m_appPrefabSystem) GameCallLog::Add("AppPrefabSystem", "Destroy");
    DeleteGameObject(global, m_appPrefabSystem);
    if (m_mapManager) m_mapManager->WorldDestroyed();
    SoundManagerGameHooks::WorldDestroyed();
    if (m_morphemeSystem) {
        // The ray casts are cut off first, because the physics world they reach is deleted further
        // down, after the morpheme system.
        SetMorphemeRayCastWorld(nullptr);
        m_morphemeSystem->Finalize();
        GameCallLog::Add("MorphemeSystem", "Finalize");
        // Needs the allocator remembered by CreateSubHeaps. ReleaseSubHeaps clears it, so that
        // function has to come later.
        DeleteGameObject(m_morphemeAllocator, m_morphemeSystem);
        GameCallLog::Add("MorphemeSystem", "Destroy");
    }
    // The visibility test system is deleted through this allocator, the same one it was created
    // on. The counted objects do not need it here, as they go by their reference counts.
    ZKKR::ZKAllocator* sg = GameManagerImpWorld::SubHeapAllocator(m_sceneGraphHeap, m_sceneGraphHeapCreated);
    // The world lets go of its layers first, so the tree (whose test nodes the tester owns) is
    // gone before the tester.
    if (m_sgWorld) m_sgWorld->ClearLayers();
    GameManagerImpWorld::DropCounted(m_sgLayerDynamicTree);
    GameManagerImpWorld::DropCounted(m_sgLayerFlat);
    if (m_sgVisbTestSystem) {
        // The tester was made by the system and goes back to it; the pointer is then cleared, so
        // the next build makes a new one.
        m_sgVisbTestSystem->DestroyTester(m_sgVisbTester);
        m_sgVisbTester = nullptr;
        DeleteGameObject(sg, m_sgVisbTestSystem);
    }
    GameManagerImpWorld::DropCounted(m_sgWorld);
    // With or without physics: a worker without a router of its own does nothing.
    if (GetTaskWorkerPool()) {
        // The counterpart of the initializer in BuildWorldSystems, run while the physics objects
        // still exist.
        WorkerThreadHavokFinalizer finalizer;
        GameManagerImpWorld::BroadcastToWorkers(&finalizer, "HavokFinalizer");
    }
    // Cloth set up from here on is refused rather than handed a world about to go.
    if (GetClothServices() == &m_clothServices) SetClothServices(nullptr);
    // The record is emptied after the registration is withdrawn and before the objects it names
    // are deleted, so it keeps no pointer to them.
    m_clothServices = PXClothServices();
    if (m_pxClothWorld) GameCallLog::Add("PXClothWorld", "Destroy");
    // Cloth world, physics world, physics system: the reverse of the build, because each was
    // initialised with the ones before it.
    DeleteGameObject(m_allocator, m_pxClothWorld);
    if (m_pxWorld) GameCallLog::Add("PXWorld", "Destroy");
    DeleteGameObject(m_allocator, m_pxWorld);
    if (m_pxSystem) GameCallLog::Add("PXSystem", "Destroy");
    DeleteGameObject(m_allocator, m_pxSystem);
    // Cleared only now, so the physics allocators stay in place while the physics objects are
    // being deleted.
    PXAllocators::s_first = nullptr;
    PXAllocators::s_second = nullptr;
    PXAllocators::s_third = nullptr;
    // Comes last because the decal manager and the front end were given the resource manager and
    // had to be gone first.
    if (m_appResourceManager) {
        GameCallLog::Add("AppResourceManager", "WorldDestroyed");
        m_appResourceManager->EndWorld();
    }
    ChainTo(kGameStateReleaseMap);
}

// The state step for the play level. DestroyPlay returns to this state on a reload, so it can run
// several times over one world.
void GameManagerImp::CreatePlay(const GameFrameRecord& frame) {
    (void)frame;
    CreatePlayManagers();
    ChainTo(kGameStateBeginPlayLoad);
}

// Makes the managers that live for one play session, on top of the systems of BuildWorldSystems.
// Most lie on the global heap, and several are handed a seamless allocator for their own use. A
// manager already present is kept, and one that could not be made stays null and is skipped.
void GameManagerImp::CreatePlayManagers() {
    ZKKR::ZKAllocator* global = GetGlobalHeapAllocator();
    const zk_uint32 flags = m_managerFlags;

    if (m_appResourceManager) {
        if (m_faceGenManager) {
            GameCallLog::Add("FaceGenManager", "RequestReload");
            m_faceGenManager->RequestReload(true);
        }
        const GraphicsConfig* config = GetCurrentGraphicsConfig();
        // Only the value 3 counts as high: a textureQuality of 2, or no configuration at all,
        // gives false, and 0 is logged. DestroyPlayManagers takes the setting back with
        // ClearHighQuality.
        const bool high = config && config->textureQuality == 3;
        GameCallLog::AddValue("AppResourceManager", "SetHighTextureQuality", high ? 1 : 0);
        m_appResourceManager->SetHighQuality(high);
    }
    if ((flags & kGameFlagEffects) && !m_raveloSfxSystem) {
        // The effect system itself lies on the global heap; the Sfx heap is only handed to it.
        ZKKR::ZKAllocator* sfx = GameManagerImpWorld::SubHeapAllocator(m_sfxHeap, m_sfxHeapCreated);
        m_raveloSfxSystem = NewGameObject<RaveloSfxSystem>(global, "RaveloSfxSystem", sfx);
        if (m_raveloSfxSystem) {
            SfxSystemStartRecord record;
            record.effectPaths = m_effectPaths;
            record.shaderPaths = m_shaderPaths;
            record.effectPathCount = m_effectPathCount;
            record.shaderPathCount = m_shaderPathCount;
            static constexpr zk_int32 kDrawGroups[8] = {39, 40, 54, 38, 44, 49, 27, 34};
            // The position in the table is the slot in the record, so the order matters: slot 0
            // gets 39, slot 2 gets 54 and slot 7 gets 34.
            for (zk_int32 i = 0; i < 8; ++i) record.renderLayers[i] = kDrawGroups[i];
            // The option works the other way round: when kGameOptionConfig0 is set, highQuality
            // becomes 0, and when it is clear, 1.
            record.highQuality = (m_optionFlags & kGameOptionConfig0) ? 0 : 1;
            record.capture = (flags & kGameFlagCubeCaptureB) ? 1 : 0;
            // The binders' loads are the game's: a damaged effect binder is counted and named
            // with every other failed load.
            m_raveloSfxSystem->SetLoadLedger(m_appResourceManager);
            m_raveloSfxSystem->Start(record);
        }
    }
    if (!m_spEffectScriptStore) m_spEffectScriptStore = SpEffectScriptStore::Create(global);
    if ((flags & kGameFlagTargets) && !m_targetManager) {
        m_targetManager = NewGameObject<TargetManager>(global, "TargetManager", global);
        if (m_targetManager) GameCallLog::Add("TargetManager", "Create");
    }
    if ((flags & kGameFlagEnemyGenerators) && !m_enemyGeneratorManager) {
        m_enemyGeneratorManager =
            NewGameObject<EnemyGeneratorManager>(global, "EnemyGeneratorManager", GetSeamlessAllocator(kSeamlessEnemyControl));
        if (m_enemyGeneratorManager) GameCallLog::Add("EnemyGeneratorManager", "Create");
    }
    // The start map is set inside this branch, so it is passed on when the state-act manager is
    // due to be made and not on each call.
    if ((flags & kGameFlagMap) && !m_stateActManager) {
        m_stateActManager =
            NewGameObject<StateActManager>(global, "StateActManager", GetSeamlessAllocator(kSeamlessStateActControl));
        if (m_stateActManager) m_stateActManager->Start();
        // Either cube capture flag makes the second argument true: with only kGameFlagCubeCaptureB
        // set it is true, with neither it is false.
        if (m_mapManager)
            m_mapManager->SetStartMap(m_currentMapId,
                                      (flags & (kGameFlagCubeCaptureA | kGameFlagCubeCaptureB)) != 0);
    }
    if ((flags & kGameFlagSigns) && !m_signManager) {
        m_signManager = NewGameObject<SignManager>(global, "SignManager", GetSeamlessAllocator(kSeamlessSignControl));
        if (m_signManager) {
            GameCallLog::Add("SignManager", "Create");
            // A sign manager that cannot set itself up is not kept: the game runs without signs.
            if (m_signManager->Initialize()) {
                GameCallLog::Add("SignManager", "Initialize");
            } else {
                // With the sign manager deleted, the teardown has no sign manager to unhook or
                // destroy.
                DeleteGameObject(global, m_signManager);
                GameCallLog::Add("SignManager", "Destroy");
            }
        }
    }
    if ((flags & kGameFlagRumble) && !m_rumbleManager) {
        m_rumbleManager = NewGameObject<RumbleManager>(global, "RumbleManager", global);
        if (m_rumbleManager) {
            GameCallLog::Add("RumbleManager", "Create");
            // Without a resource manager it holds no tables and plays nothing.
            m_rumbleManager->Setup(m_appResourceManager);
            GameCallLog::Add("RumbleManager", "Setup");
        }
    }
    if ((flags & kGameFlagAttackHit) && !m_attackHitManager) {
        m_attackHitManager =
            NewGameObject<AttackHitManager>(global, "AttackHitManager", GetSeamlessAllocator(kSeamlessDamageControl));
        if (m_attackHitManager) GameCallLog::Add("AttackHitManager", "Create");
    }
    if ((flags & kGameFlagBullets) && !m_bulletManager) {
        m_bulletManager = NewGameObject<BulletManager>(global, "BulletManager", GetSeamlessAllocator(kSeamlessBulletControl));
        if (m_bulletManager) {
            GameCallLog::Add("BulletManager", "Create");
            m_bulletManager->Start();
            GameCallLog::Add("BulletManager", "Start");
        }
        // The emitter manager shares the flag and the test of the bullet manager, and both are
        // handed the same kSeamlessBulletControl allocator.
        m_bulletEmitterManager =
            NewGameObject<BulletEmitterManager>(global, "BulletEmitterManager", GetSeamlessAllocator(kSeamlessBulletControl));
        if (m_bulletEmitterManager) {
            GameCallLog::Add("BulletEmitterManager", "Create");
            m_bulletEmitterManager->Start();
            GameCallLog::Add("BulletEmitterManager", "Start");
        }
    }
    // The event manager is made after the sign manager and goes before it, which is why
    // DestroyPlayManagers first removes its point manager from the sign manager's listeners.
    if ((flags & kGameFlagEvents) && !m_eventManager) {
        m_eventManager = NewGameObject<EventManager>(global, "EventManager", GetSeamlessAllocator(kSeamlessEventControl),
                                                     GetGameEventSubManagerFactory());
        if (m_eventManager) GameCallLog::Add("EventManager", "Create");
    }
    if ((flags & kGameFlagDemo) && !m_demoManager) {
        m_demoManager = NewGameObject<DemoManager>(global, "DemoManager", global);
        if (m_demoManager) {
            GameCallLog::Add("DemoManager", "Create");
            m_demoManager->Initialize();
            GameCallLog::Add("DemoManager", "Initialize");
        }
    }
    // The AI manager is the last one made here and the first one deleted in DestroyPlayManagers.
    if ((flags & kGameFlagCharacters) && !m_aiManager) {
        // Its tables and scripts come from the game's resource manager; the coordination draws
        // from the world's generator.
        m_aiManager = NewGameObject<AiManager>(global, "AiManager", GetSeamlessAllocator(kSeamlessEventControl),
                                               m_appResourceManager, &GetRandom());
        if (m_aiManager) {
            GameCallLog::Add("AiManager", "Create");
            m_aiManager->Start();
            GameCallLog::Add("AiManager", "Start");
        }
    }
    // The callback runs when the play managers are there, but before the player's appearance id is
    // passed on below.
    if (m_playCreatedCallback) m_playCreatedCallback->Invoke();
    // The character manager belongs to the world and outlives a single play, so the start value is
    // handed to it anew each time.
    if (m_characterManager) {
        GameCallLog::AddValue("CharacterManager", "SetPlayerAppearanceId", m_startValue);
        m_characterManager->SetPlayerAppearanceId(m_startValue);
    }
}

// Ends the play and picks what follows from the request flags: back to the title, a fresh play
// over the same world, or the release of the world. The managers are destroyed in all three cases.
void GameManagerImp::DestroyPlay(const GameFrameRecord& frame) {
    (void)frame;
    DestroyPlayManagers();
    // The return to the title is tested first and clears both requests. If both bits are set, the
    // game goes idle at the title and the reload does not happen afterwards.
    if (m_requestFlags & kGameRequestReturnToTitle) {
        m_state = kGameStateIdle;
        if (m_feManager) {
            m_feManager->ReleaseForTitle();
            m_feManager->EnterTitle(1);
        }
        // The complement is computed as an int, so it is cast back to the eight bits of the flag
        // field; the other option bits keep their values.
        m_optionFlags &= static_cast<zk_uint8>(~kGameOptionTitleArgument);
        m_requestFlags &= static_cast<zk_uint8>(~(kGameRequestReturnToTitle | kGameRequestReload));
    } else if (m_requestFlags & kGameRequestReload) {
        // The state is set straight back to the creation of the play, so the world systems stay up
        // and are not built again.
        m_state = kGameStateCreatePlay;
        m_requestFlags &= static_cast<zk_uint8>(~kGameRequestReload);
    } else {
        ChainTo(kGameStateBeginReleaseWorld);
    }
}

// Destroys the play managers while the world systems still exist, since the map manager, the save
// system and the front end are still called from here. Steps go by pointers, not flags, so
// managers that were not made are passed over. Resources are purged only when the managers are
// gone.
void GameManagerImp::DestroyPlayManagers() {
    ZKKR::ZKAllocator* global = GetGlobalHeapAllocator();
    FinishFrame();
    if (m_saveLoadSystem) {
        // The save system belongs to the world and stays; only its request timer starts afresh.
        m_saveLoadSystem->ResetRequestTimer();
        GameCallLog::Add("SaveLoadSystem", "ResetRequestTimer");
    }
    // The AI is shut down before the map hears that the play has ended, but its object is deleted
    // only after that.
    if (m_aiManager) {
        m_aiManager->Shutdown();
        GameCallLog::Add("AiManager", "Shutdown");
    }
    if (m_mapManager) m_mapManager->PlayEnd();
    if (m_aiManager) GameCallLog::Add("AiManager", "Destroy");
    DeleteGameObject(global, m_aiManager);
    if (m_targetManager) GameCallLog::Add("TargetManager", "Destroy");
    DeleteGameObject(global, m_targetManager);
    if (m_rumbleManager) GameCallLog::Add("RumbleManager", "Destroy");
    DeleteGameObject(global, m_rumbleManager);
    // CleanUp runs while the object is whole, then it is deleted. The emitter manager follows in
    // the same two steps.
    if (m_bulletManager) {
        m_bulletManager->CleanUp();
        GameCallLog::Add("BulletManager", "CleanUp");
        DeleteGameObject(global, m_bulletManager);
        GameCallLog::Add("BulletManager", "Destroy");
    }
    if (m_bulletEmitterManager) {
        m_bulletEmitterManager->CleanUp();
        GameCallLog::Add("BulletEmitterManager", "CleanUp");
        DeleteGameObject(global, m_bulletEmitterManager);
        GameCallLog::Add("BulletEmitterManager", "Destroy");
    }
    if (m_demoManager) GameCallLog::Add("DemoManager", "Destroy");
    DeleteGameObject(global, m_demoManager);
    // The sign manager outlives the event manager by a few steps, so the point manager is removed
    // from its listeners while both still exist. Otherwise the sign manager would keep a listener
    // whose owner is gone.
    if (m_eventManager && m_signManager && m_eventManager->GetPointManager())
        m_signManager->RemoveListener(m_eventManager->GetPointManager());
    if (m_eventManager) GameCallLog::Add("EventManager", "Destroy");
    DeleteGameObject(global, m_eventManager);
    if (m_attackHitManager) {
        m_attackHitManager->CleanUp();
        GameCallLog::Add("AttackHitManager", "CleanUp");
        GameCallLog::Add("AttackHitManager", "Destroy");
    }
    DeleteGameObject(global, m_attackHitManager);
    // The sign sets are reset before the sign manager is deleted.
    ResetSignSets();
    if (m_signManager) GameCallLog::Add("SignManager", "Destroy");
    DeleteGameObject(global, m_signManager);
    // The map manager's second call comes once the AI, targets, bullets, events and signs are
    // gone, but before the state-act and enemy generator managers go.
    if (m_mapManager) m_mapManager->PlayEndSecond();
    DeleteGameObject(global, m_stateActManager);
    if (m_enemyGeneratorManager) GameCallLog::Add("EnemyGeneratorManager", "Destroy");
    DeleteGameObject(global, m_enemyGeneratorManager);
    SpEffectScriptStore::Destroy(m_spEffectScriptStore);
    m_spEffectScriptStore = nullptr;
    // The effect system is stopped, then cleaned up, then deleted. The Sfx heap it was handed is
    // released separately by ReleaseSubHeaps.
    if (m_raveloSfxSystem) {
        m_raveloSfxSystem->Stop();
        m_raveloSfxSystem->CleanUp();
        DeleteGameObject(global, m_raveloSfxSystem);
    }
    // The sequencer is asked whether the loading display is visible before its position and
    // request are set back to 0 below.
    if (m_sequencer.IsVisible() && m_feManager) m_feManager->CloseNowLoading();
    m_sequencer.position = 0;
    m_sequencer.request = 0;
    // The purge follows the deletion of the managers, several of which were given the resource
    // manager.
    PurgeResources();
    if (m_appResourceManager) {
        GameCallLog::Add("AppResourceManager", "ClearPlayValue");
        m_appResourceManager->ClearHighQuality();
    }
}
