// The game's single owner of the online signs in the world: the sign-set controllers, the active
// slots that give at most 20 visible signs an effect and a key guide, the block strategy that
// follows the player from map part to map part, the preview control and the message-free
// regions. Up to three listeners hear the player enter and leave blocks, signs used and their use
// ended, and previews start and end. The game manager creates it, initialises it, steps it once a
// frame and resets it when the online world state is dropped.
//
// The manager's life is defined in SignManagerLife.cpp, its global accessors over the game in
// SignGameAccess.cpp.
//
// Contract: main thread only. Update is O(records + slots); listener calls O(3).
#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKNonCopyable.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "Title/Source/Game/Sign/SignSetHost.h"
#include "Title/Source/Game/Sign/SignWorldServices.h"

class ActiveSignManager;
class IBloodMessageSetCtrl;
class IBloodstainSetCtrl;
class ISummonSignSetCtrl;
class MapGeneralBloodMsgDisableLocation;
class NetSvrStateChartManager;
class SignEventListener;
class SignKeyGuideEntity;
class SignPreviewCtrl;
class SignSetCtrlManager;
class SignWorld;
struct SignParam;
struct NetSvrSignPlacement;

// The current block and the one before it; entering a third block forgets the oldest.
class SignBlockAllocStrategy {
public:
    static constexpr zk_size_t kMaxBlocks = 2;
    virtual ~SignBlockAllocStrategy() = default;
    // True when the blocks changed: an empty list takes the key; the current block changes
    // nothing; another key makes the list [key, previous current].
    bool Enter(const SignBlockKey& key);
    void Clear() { m_blocks.clear(); }
    const std::vector<SignBlockKey>& GetBlocks() const { return m_blocks; }

private:
    std::vector<SignBlockKey> m_blocks;
};

// The regions where no blood message may be placed (not owned).
class SignEventAreaManager : public ZKUT::ZKNonCopyable {
public:
    explicit SignEventAreaManager(ZKKR::ZKAllocator* allocator) : m_allocator(allocator) { m_areas.reserve(8); }
    void Add(const MapGeneralBloodMsgDisableLocation* location);
    // The first entry of that map and location id goes.
    void Remove(zk_int32 mapId, zk_int32 locationId);
    void Clear() { m_areas.clear(); }
    // True when no region contains the position (and for an empty list).
    bool IsPlacementAllowed(const Vector4& position) const;
    const std::vector<const MapGeneralBloodMsgDisableLocation*>& GetAreas() const { return m_areas; }

private:
    ZKKR::ZKAllocator* m_allocator;
    std::vector<const MapGeneralBloodMsgDisableLocation*> m_areas;
};

class SignManager : public ZKUT::ZKNonCopyable, public SignSetHost {
public:
    static constexpr zk_size_t kMaxListeners = 3;
    static constexpr zk_int32 kSlotCount = 20;
    static constexpr zk_int32 kUseEndReason = 3;

    // world and setWorld: null takes the game's (the sets read the game through a world of their
    // own).
    explicit SignManager(ZKKR::ZKAllocator* allocator, SignWorldServices* world = nullptr, SignWorld* setWorld = nullptr);
    ~SignManager() override;

    // Once only: the active slots, the controllers, the block strategy, the preview control and
    // the exclusion areas, each initialised before the next; any failure finalises, false.
    bool Initialize();
    void Finalize();
    // Empties the exclusion list, frees every active slot and resets every set.
    void Reset();
    // Resets every set only (the areas' signs go with the areas).
    void ResetSets();
    void Update(zk_float32 frameTime);

    // False when three are registered or the listener is already there.
    bool AddListener(SignEventListener* listener);
    // False when absent; later entries move up.
    bool RemoveListener(SignEventListener* listener);
    const std::vector<SignEventListener*>& GetListeners() const { return m_listeners; }

    bool UseSign(zk_uint32 handle);
    void EndSignUse(zk_uint32 handle, zk_int32 reason) override;
    void EndPreview(zk_uint32 handle);
    // The next update enters the current block again.
    void ForgetBlock();

    void AddExclusionArea(const MapGeneralBloodMsgDisableLocation* location);
    void RemoveExclusionArea(zk_int32 mapId, zk_int32 locationId);
    bool IsPlacementAllowed(const Vector4& position) const;

    // ---- What the records ask of their sign manager.
    zk_uint32 AcquireSignSlot(zk_uint32 handle, zk_int32 areaIndex, const Vector4& position, zk_float32 yaw,
                              zk_uint32 priority, bool touchable) override;
    void ReleaseSignSlot(zk_uint32 slot, zk_uint32 handle) override;
    void SetSignSlotTouchable(zk_uint32 slot, bool on) override;
    zk_int32 GetSignSlotInteractState(zk_uint32 slot, zk_uint32 handle) const override;
    bool IsInMessageExclusionArea(const Vector4& position) const override;

    SignParam* FindSign(zk_uint32 handle) const;
    // Whether the sign the key-guide entity shows can be used: its record exists.
    bool IsSignUsable(const SignKeyGuideEntity* entity) const;
    // The key-guide entity of an active slot (kind-5 entity handles); null outside the slots.
    SignKeyGuideEntity* GetKeyGuideEntity(zk_uint32 index) const;
    // The summon-sign controller's special character id of the sign (0 none).
    zk_int32 GetSpecialCharacterIdOfSign(zk_uint32 handle) const;

    bool IsInitialized() const { return m_initialized; }
    SignSetCtrlManager* GetSetCtrlManager() const { return m_setCtrls; }
    ActiveSignManager* GetActiveSignManager() const { return m_activeSigns; }
    SignPreviewCtrl* GetPreviewCtrl() const { return m_preview; }
    SignBlockAllocStrategy* GetBlockStrategy() const { return m_blocks; }
    SignEventAreaManager* GetEventAreaManager() const { return m_eventAreas; }
    const std::vector<SignBlockKey>& GetCurrentBlocks() const { return m_currentBlocks; }
    SignWorldServices& GetWorld() const { return *m_world; }
    SignWorld* GetSetWorld() const { return m_setWorld; }

private:
    void FollowBlock();
    void DeliverPreviewEvents();

    ZKKR::ZKAllocator* m_allocator;
    SignWorldServices* m_world;
    SignWorld* m_setWorld;
    bool m_initialized = false;
    SignBlockAllocStrategy* m_blocks = nullptr;
    std::vector<SignEventListener*> m_listeners;
    std::vector<SignBlockKey> m_currentBlocks;
    SignSetCtrlManager* m_setCtrls = nullptr;
    ActiveSignManager* m_activeSigns = nullptr;
    SignPreviewCtrl* m_preview = nullptr;
    SignEventAreaManager* m_eventAreas = nullptr;
};

// What the sets read of the running game (the world a sign manager made without one uses).
SignWorld& SignGameSetWorld();

// ---- Global accessors over the game manager's sign manager; each answers none, -1 or 0 when the
// sign manager (or the map manager) is missing.
SignManager* GetSignManagerOfGame();
IBloodMessageSetCtrl* GetBloodMessageSetCtrl();
ISummonSignSetCtrl* GetSummonSignSetCtrl();
IBloodstainSetCtrl* GetBloodstainSetCtrl();
ActiveSignManager* GetActiveSignManagerOfGame();
zk_int32 GetSpecialCharacterIdOfSign(zk_uint32 handle);
// The area index of the placement's map id; -1 for map id -1.
zk_int32 SignAreaIndexOfMap(const NetSvrSignPlacement& placement);
// The server lifetime in seconds of a type: network parameter word 160 for type 8, 224 for type
// 9, else 0.
zk_int32 SignServerLifetime(zk_int32 type);
// The local player's map id, area-relative position, yaw and cell id; map id -1 and zeros without
// a player or an observed part. The lifted form raises the position as LiftToSurface does.
void GetPlayerPlacement(NetSvrSignPlacement* out);
void GetPlayerPlacementLifted(NetSvrSignPlacement* out);
// A ray from the position to 3.0 above it (collision filter 53): on a hit at a positive fraction
// t the position rises by 3.0 t; unchanged otherwise and without a physics world.
Vector4 LiftToSurface(const Vector4& position);
bool CanPlayerInteract();
// The yaw rotation about y with the position in the last row.
Matrix44 MakeSignTransform(const Vector4& position, zk_float32 yaw);
NetSvrStateChartManager* NetGetStateChartManager();
