// The game manager: the one GameWorld. It makes, owns and drives every world and play manager
// and fills the world's slots with them; it owns the eight game sub-heaps carved from the global
// heap with their created flags, the animation runtime's allocator, the cube-map renderer and the
// parts of the world no module reaches (the scene-graph layers, the visibility test system, the
// deferred decal renderer, the ghost replay world, the word checker and the sign records).
// Modules reach the world through GameWorld; this header is for what builds, steps, starts or
// tears down the game, and for what reads its heaps.
//
// Contract: exactly one game manager exists at a time, made by CreateGameManager on the
// allocator the caller passes and destroyed by DestroyGameManager with the same allocator. Every
// operation runs on the main thread. The base's virtual operations do nothing (queries answer
// false, 0 or -1); GameManagerImp gives them their behaviour.
#pragma once

#include <cstdint>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Framework/Source/Memory/HeapMemory.h"
#include "Title/Source/Physics/Cloth/PXClothServices.h"
#include "Title/Source/Game/World/GameHeapIds.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Game/World/Manager/MapEntryRequest.h"

namespace ZKKR {
class ZKAllocator;
}

struct GameFrameRecord;
struct GameMapEvent;
class SGLayerDynamicTree;
class SGLayerFlat;
class SGVisbTestSystem;
class AppDeferredDecalRenderer;
class GameGhostReplayWorld;
class WordCheckerHolder;

class GameManager : public GameWorld {
public:
    // The sub-heaps: heap id, name and size in the application memory system.
    static constexpr zk_int32 kPlayerHeapId = GameHeapIds::kPlayer;
    static constexpr zk_int32 kHavokHeapId = GameHeapIds::kHavok;
    static constexpr zk_int32 kSfxHeapId = GameHeapIds::kSfx;
    static constexpr zk_int32 kMorphemeHeapId = GameHeapIds::kMorpheme;
    static constexpr zk_int32 kSceneGraphHeapId = GameHeapIds::kSceneGraph;
    static constexpr zk_int32 kFaceGenHeapId = GameHeapIds::kFaceGen;
    static constexpr zk_int32 kMenuHeapId = GameHeapIds::kMenu;
    static constexpr zk_int32 kRegulationHeapId = GameHeapIds::kRegulation;

    explicit GameManager(ZKKR::ZKAllocator* allocator);
    ~GameManager() override;

    // The base's own initialisation (GameManagerImp's Initialize calls it first): releases what a
    // previous one made, clears the camera position and the per-frame query fields, seeds the
    // random generator with the low 32 bits of the performance counter and creates the cube-map
    // renderer on the own allocator (null when it gets no memory: the game runs without captures).
    virtual bool Initialize(const struct GameManagerConfig& config);
    // Releases what Initialize made.
    virtual void Finalize();
    virtual void Step(const GameFrameRecord& frame) { (void)frame; }
    virtual void RequestStart(const MapEntryRequest& record, zk_int32 startValue) {
        (void)record;
        (void)startValue;
    }
    virtual bool RequestReturnToTitle(bool flag) {
        (void)flag;
        return false;
    }
    virtual void RequestOriginShift(const zk_float32 (&vector)[4]) { (void)vector; }
    // Tells the local player, the sign, map, event and camera managers that the map changed,
    // then hands the material system the first entry of that map's loaded area (0 without one)
    // and answers what the material system stored (0 without a material system).
    virtual zk_int32 Broadcast(zk_int32 context, zk_int32 mapId);
    // Forwards both to the map manager and the camera manager.
    virtual void BroadcastMap(zk_int32 value, const GameMapEvent& event);
    // Has every character of the character manager cache its linked map value; the argument is
    // not used.
    virtual void ForEachCharacter(void* unused);
    virtual void ForwardEventValue(zk_int32 value) { (void)value; }
    virtual void NoOperation() {}
    virtual void BeginNextCycle() {}
    virtual const MapEntryRequest& GetStartRecord() const;
    virtual bool CanClose() const { return true; }

    ZKKR::ZKAllocator* GetOwnAllocator() const { return m_allocator; }

    HeapMemory& GetPlayerHeap() { return m_playerHeap; }
    HeapMemory& GetHavokHeap() { return m_havokHeap; }
    HeapMemory& GetSfxHeap() { return m_sfxHeap; }
    HeapMemory& GetMorphemeHeap() { return m_morphemeHeap; }
    HeapMemory& GetSceneGraphHeap() { return m_sceneGraphHeap; }
    HeapMemory& GetFaceGenHeap() { return m_faceGenHeap; }
    HeapMemory& GetMenuHeap() { return m_menuHeap; }
    HeapMemory& GetRegulationHeap() { return m_regulationHeap; }
    bool IsPlayerHeapCreated() const { return m_playerHeapCreated; }
    bool IsHavokHeapCreated() const { return m_havokHeapCreated; }
    bool IsSfxHeapCreated() const { return m_sfxHeapCreated; }
    bool IsMorphemeHeapCreated() const { return m_morphemeHeapCreated; }
    bool IsSceneGraphHeapCreated() const { return m_sceneGraphHeapCreated; }
    bool IsFaceGenHeapCreated() const { return m_faceGenHeapCreated; }
    bool IsMenuHeapCreated() const { return m_menuHeapCreated; }
    bool IsRegulationHeapCreated() const { return m_regulationHeapCreated; }
    ZKKR::ZKAllocator* GetMorphemeAllocator() const { return m_morphemeAllocator; }

    // The character the title made to show (null while none): the title sets it when it makes
    // one and clears it whenever it lets one go; nothing else writes it.
    CharacterCtrl* GetTitlePreviewCharacter() const { return m_titlePreview; }
    void SetTitlePreviewCharacter(CharacterCtrl* character) { m_titlePreview = character; }

protected:
    ZKKR::ZKAllocator* m_allocator;

    // The game manager's own parts the modules do not reach (owning; empty while absent); the
    // slots the modules reach are the world's.
    // What the model layer's cloth controls are lent while the physics exists.
    PXClothServices m_clothServices;
    SGLayerDynamicTree* m_sgLayerDynamicTree = nullptr;
    SGLayerFlat* m_sgLayerFlat = nullptr;
    SGVisbTestSystem* m_sgVisbTestSystem = nullptr;
    AppDeferredDecalRenderer* m_appDeferredDecalRenderer = nullptr;
    GameGhostReplayWorld* m_ghostReplayWorld = nullptr;
    WordCheckerHolder* m_wordCheckerHolder = nullptr;

    // The eight sub-heaps (carved from the global heap while created), constructed in this
    // order (heap ids 20, 21, 22, 24, 23, 25, 26, 28) and destroyed in the reverse one.
    RegularHeapMemory m_playerHeap;
    RegularHeapMemory m_havokHeap;
    RegularHeapMemory m_sfxHeap;
    RegularHeapMemory m_sceneGraphHeap;
    RobustBiHeapMemory m_morphemeHeap;
    RegularHeapMemory m_faceGenHeap;
    RegularHeapMemory m_menuHeap;
    BiHeapMemory m_regulationHeap;
    bool m_playerHeapCreated = false;
    bool m_havokHeapCreated = false;
    bool m_sfxHeapCreated = false;
    bool m_morphemeHeapCreated = false;
    bool m_sceneGraphHeapCreated = false;
    bool m_faceGenHeapCreated = false;
    bool m_menuHeapCreated = false;
    bool m_regulationHeapCreated = false;
    ZKKR::ZKAllocator* m_morphemeAllocator = nullptr;

    MapEntryRequest m_baseStartRecord{};
    CharacterCtrl* m_titlePreview = nullptr;
};

// The single game manager, or null.
GameManager* GetGameManager();
// Creates the single GameManagerImp on the allocator (16-byte aligned); answers it, or the one
// that already exists, or null when the allocator gives no memory.
GameManager* CreateGameManager(ZKKR::ZKAllocator* allocator);
// Finalises, destroys and frees the instance to the allocator and clears the pointer; answers 1,
// or 0 (doing nothing) without an instance.
zk_int32 DestroyGameManager(ZKKR::ZKAllocator* allocator);
