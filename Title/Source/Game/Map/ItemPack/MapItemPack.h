// The map's item packs: the things lying on the ground that the player can pick up (a treasure
// box's items, an enemy's drop, items a player dropped) and the thrown markers that only show an
// effect. The pack system keeps every pack of the current map in four fixed pools, one per kind,
// moves new packs down to the ground, keeps a looping effect on each, tells its listeners when a
// pack lands, falls away, is picked up or disappears, and hands the player the nearest pack in
// reach through four pack entities the pick-up prompts point at.
//
// The pack's contents and its placement are also a wire and save format: their readers take
// bytes from outside and check them. Main thread only; a pool operation walks at most its 256
// packs.
#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "SfxFramework/Source/Handle/FXCGSfxCtrl.h"
#include "Title/Source/Game/World/Entity/GameEntity.h"
#include "Title/Source/Game/World/Entity/GameEntityHandle.h"

class MapItemPackEntity;

// The 8-byte id of a pack: the online id of the machine that made it, then serial << 16 | kind.
struct MapItemPackId {
    static constexpr zk_uint32 kNullWord = 0xFFFFFFFFu;
    static constexpr zk_int32 kKindCount = 4;
    static constexpr zk_uint32 kSerialLimit = 32767;

    zk_uint32 owner = 0;
    zk_uint32 word = kNullWord;

    static MapItemPackId Null() { return MapItemPackId(); }
    static MapItemPackId Make(zk_uint32 owner, zk_uint32 serial, zk_int32 kind) {
        MapItemPackId id;
        id.owner = owner;
        id.word = (serial << 16) | (static_cast<zk_uint32>(kind) & 0xFFFFu);
        return id;
    }
    bool IsNull() const { return owner == 0 && word == kNullWord; }
    // The low 16 bits read as a signed value (so that negative kinds are invalid too).
    zk_int32 GetKind() const { return static_cast<zk_int16>(word & 0xFFFFu); }
    zk_uint32 GetSerial() const { return word >> 16; }
    bool HasValidKind() const { return !IsNull() && IsValidKind(GetKind()); }
    static bool IsValidKind(zk_int32 kind) { return kind >= 0 && kind < kKindCount; }
    bool operator==(const MapItemPackId& other) const { return owner == other.owner && word == other.word; }
    bool operator!=(const MapItemPackId& other) const { return !(*this == other); }
};

// One item of a pack's contents (16 bytes in the byte form).
struct MapItemPackEntry {
    zk_uint32 first = 0;
    zk_uint32 itemId = 0;
    zk_float32 value = 0.0f;
    zk_uint16 quantity = 0;
    // Carried from the item lot the entry came from; the pack system does not read them.
    zk_uint8 lotByteA = 0;
    zk_uint8 lotByteB = 0;
};

// What a bytes reader made of its input.
enum class MapItemPackReadResult : zk_int32 {
    kOk = 0,
    // Fewer bytes than the record needs.
    kTooShort,
    // A position or yaw that is not a finite number.
    kBadPlacement,
};

// A pack's contents (132 bytes in the byte form).
struct MapItemPackRecord {
    static constexpr zk_int32 kMaxEntries = 8;
    static constexpr zk_size_t kByteSize = 132;
    // Byte 131 bit 0: the pack came from another machine; HasItem skips it.
    static constexpr zk_uint8 kForeignBit = 1;

    MapItemPackEntry entries[kMaxEntries];
    zk_uint8 count = 0;
    // 0: never expanded; else the highest special type the expansion found (1 to 5).
    zk_uint8 expansionMark = 0;
    // Kind 3: the effect style (0 to 6).
    zk_uint8 style = 0;
    zk_uint8 flags = 0;

    void Reset() { *this = MapItemPackRecord(); }
    // The entries the count names, never more than eight.
    zk_int32 GetCount() const { return count < kMaxEntries ? count : kMaxEntries; }
    bool IsFull() const { return count >= kMaxEntries; }
    // Appends an entry while there is room; false when full.
    bool Append(const MapItemPackEntry& entry);

    // Little-endian. Reading clamps an entry count above 8 to 8 (the entries beyond are never
    // read); kTooShort leaves out untouched.
    void Write(zk_uint8* out) const;
    static MapItemPackReadResult Read(const void* data, zk_size_t size, MapItemPackRecord* out);
};

// A pack's contents with where it lies (152 bytes in the byte form).
struct MapItemPackPlacement {
    static constexpr zk_size_t kByteSize = 152;

    MapItemPackRecord contents;
    Vector4 position{0.0f, 0.0f, 0.0f, 1.0f};
    zk_float32 yaw = 0.0f;
    zk_int32 extra = -1;

    // Position and yaw of the world matrix (yaw = atan2(x, z) of the normalised local z row).
    void SetMatrix(const Matrix44& matrix);
    // The rotation about y by yaw with the position as translation.
    Matrix44 GetMatrix() const;

    void Write(zk_uint8* out) const;
    // Rejects positions and yaws that are not finite (out untouched).
    static MapItemPackReadResult Read(const void* data, zk_size_t size, MapItemPackPlacement* out);
    // Read, then marks the contents as another machine's (byte 131 bit 0 set).
    static MapItemPackReadResult ReadReceived(const void* data, zk_size_t size, MapItemPackPlacement* out);
};

// What a pack is made from.
struct MapItemPackRequest {
    static constexpr zk_float32 kGravity = 4.0f;
    static constexpr zk_float32 kForwardSpeed = 1.8f;
    static constexpr zk_float32 kDeceleration = 0.5f;

    zk_int32 kind = 0;
    MapItemPackRecord contents;
    Matrix44 matrix = Matrix44::Identity();
    GameEntityHandle creator;
    zk_float32 gravity = kGravity;
    zk_float32 forwardSpeed = kForwardSpeed;
    zk_float32 deceleration = kDeceleration;
    zk_int32 extra = -1;
    // A pack received from another machine keeps its id (null: a new one is made).
    MapItemPackId id;
};

// What ImportFromJoin made of a join record's item-pack block.
enum class MapItemPackJoinResult : zk_int32 {
    kOk = 0,
    // The record ends before the block does.
    kTooShort,
    // A count above 32.
    kBadCount,
    // A counted id that is null, of the other section's kind or given twice.
    kBadId,
    // A counted placement that does not read (a position or yaw that is not a number), or a
    // dropped pack without entries.
    kBadPlacement,
};

// Told what happens to packs. The bodies are empty.
class MapItemPackListener {
public:
    virtual ~MapItemPackListener() = default;
    virtual void OnPickedUp(const MapItemPackId& id, bool picked) {
        (void)id;
        (void)picked;
    }
    virtual void OnRemoved(const MapItemPackId& id) { (void)id; }
    virtual void OnLost(const MapItemPackId& id) { (void)id; }
    virtual void OnLanded(const MapItemPackId& id) { (void)id; }
};

// A pack's looping effect as the services keep it.
struct MapItemPackEffect {
    FX4CG::FXCGSfxCtrl handle;
    zk_int32 effectId = -1;
    // A recording service's own mark (the game's services read the handle).
    bool live = false;
};

// What a ray of the fall step hit.
struct MapItemPackRayHit {
    bool hit = false;
    Vector4 point{0.0f, 0.0f, 0.0f, 1.0f};
    // The collision kind when a map hit (a collision part) was hit; -1 for any other entity.
    zk_int32 mapHitType = -1;
};

// The game's services the packs use. The default reaches the game manager's; tests install a
// recording one. Every answer is neutral when the service on the way is absent.
class MapItemPackServices {
public:
    virtual ~MapItemPackServices() = default;
    // The local player's online id (0 without one).
    virtual zk_uint32 GetLocalOnlineId() const;
    // Starts the effect on the matrix; false (effect left empty) when none can be made.
    virtual bool StartEffect(MapItemPackEffect& effect, zk_int32 effectId, const Matrix44& matrix);
    virtual bool IsEffectAlive(MapItemPackEffect& effect);
    virtual void PlaceEffect(MapItemPackEffect& effect, const Matrix44& matrix);
    // At once, or fading out over the seconds; the effect is empty afterwards.
    virtual void StopEffect(MapItemPackEffect& effect, bool immediate, zk_float32 fadeSeconds);
    // The nearest hit of a ray on the collision layer.
    virtual MapItemPackRayHit CastRay(zk_uint32 layer, const Vector4& from, const Vector4& to);
    // The local player's fall limit; a very large value without a player.
    virtual zk_float32 GetFallLimit() const;
    virtual void PlaySound(zk_int32 soundId, const Vector4& position);
    // Whether the contents fit the player's inventory, and adding them (false: nothing added).
    virtual bool ContentsFit(const MapItemPackRecord& contents);
    virtual bool AddContents(const MapItemPackRecord& contents);
    // Byte 26 of the item's item parameter row; -1 without a row.
    virtual zk_int32 GetItemEffectClass(zk_uint32 itemId) const;
    // The local player character's position; false without one.
    virtual bool GetPlayerPosition(Vector4* out) const;
    // The pick-up prompts: whether the key guide of the id is alive, a new one of the type naming
    // the entity (0 when none can be made), and removing one.
    virtual bool HasKeyGuide(zk_uint32 guideId) const;
    virtual zk_uint32 AddKeyGuide(zk_int32 type, GameEntity* entity);
    virtual void RemoveKeyGuide(zk_uint32 guideId);

    static MapItemPackServices& Default();
};

// How packs reach other machines. The pack system calls it where a pack is shared; without one
// every pack is local.
class MapItemPackAnnouncer {
public:
    virtual ~MapItemPackAnnouncer() = default;
    virtual void AnnounceCreated(const MapItemPackId& id, const MapItemPackPlacement& placement) = 0;
    virtual void AnnounceRemoved(const MapItemPackId& id) = 0;
    // A guest's pick-up of the pack needs the host's consent; RequestPickUp asks for it.
    virtual bool NeedsHostConsent(const MapItemPackId& id, const MapItemPackRecord& contents) = 0;
    virtual void RequestPickUp(const MapItemPackId& id) = 0;
    virtual void Flush() = 0;
};

// One pool slot.
struct MapItemPack {
    enum State : zk_int32 { kFree = 0, kPlaced = 1, kFalling = 2, kResting = 3 };

    zk_uint8 slot = 0;
    MapItemPackId id;
    zk_int32 state = kFree;
    Vector4 velocity{0.0f, 0.0f, 0.0f, 0.0f};
    zk_float32 startHeight = 0.0f;
    MapItemPackRecord contents;
    Matrix44 matrix = Matrix44::Identity();
    zk_int32 extra = -1;
    GameEntityHandle creator;
    MapItemPackEffect effect;
    zk_float32 gravity = MapItemPackRequest::kGravity;
    zk_float32 forwardSpeed = MapItemPackRequest::kForwardSpeed;
    zk_float32 deceleration = MapItemPackRequest::kDeceleration;

    const Vector4& GetPosition() const { return matrix.row[3]; }
    zk_int32 GetKind() const { return id.GetKind(); }
};

// The player's reach: a capsule from its bottom to its top.
struct MapItemPackReach {
    static constexpr zk_float32 kHeight = 1.25f;
    static constexpr zk_float32 kRadius = 1.25f;
    Vector4 bottom{0.0f, 0.0f, 0.0f, 1.0f};
    Vector4 top{0.0f, kHeight, 0.0f, 1.0f};
    zk_float32 radius = kRadius;

    static MapItemPackReach AtPlayer(const Vector4& position) {
        MapItemPackReach reach;
        reach.bottom = {position.x, position.y, position.z, 1.0f};
        reach.top = {position.x, position.y + kHeight, position.z, 1.0f};
        return reach;
    }
    bool Contains(const Vector4& point) const;
};

class MapItemPackSystem;

// The packs of one kind: a fixed array, the active packs oldest first and the free ones.
class MapItemPackPool {
public:
    MapItemPackPool(MapItemPackSystem* system, zk_int32 kind, zk_int32 capacity);
    MapItemPackPool(const MapItemPackPool&) = delete;
    MapItemPackPool& operator=(const MapItemPackPool&) = delete;
    ~MapItemPackPool();

    zk_int32 GetCapacity() const { return static_cast<zk_int32>(m_packs.size()); }
    zk_int32 GetActiveCount() const { return static_cast<zk_int32>(m_active.size()); }
    const std::vector<MapItemPack*>& GetActive() const { return m_active; }
    MapItemPack* Find(const MapItemPackId& id) const;

    // A free pack moved to the end of the active list; null when none is free (the caller
    // decides about eviction).
    MapItemPack* Take();
    // Stops the effect, resets the pack and moves it to the free list.
    void Free(MapItemPack* pack, bool immediate);
    void Update(zk_float32 dt);
    void RestartEndedEffects();
    // Every active pack stopped at once and freed, without listener calls.
    void ClearAll();

private:
    void StepFall(MapItemPack& pack, zk_float32 dt);
    void EnterState(MapItemPack& pack, zk_int32 state);

    MapItemPackSystem* m_system;
    zk_int32 m_kind;
    std::vector<MapItemPack> m_packs;
    std::vector<MapItemPack*> m_active;
    std::vector<MapItemPack*> m_free;
};

// Tells a pack's creator when its pack is picked up or removed (the owner's link records it), and
// plays the landing and loss sounds of thrown packs.
class MapItemPackSystemListener : public MapItemPackListener {
public:
    static constexpr zk_int32 kLostSound = 100000030;
    static constexpr zk_int32 kLandedSound = 100000029;
    explicit MapItemPackSystemListener(MapItemPackSystem* system) : m_system(system) {}
    void OnPickedUp(const MapItemPackId& id, bool picked) override;
    void OnRemoved(const MapItemPackId& id) override;
    void OnLost(const MapItemPackId& id) override;
    void OnLanded(const MapItemPackId& id) override;

private:
    void PlayAt(const MapItemPackId& id, zk_int32 soundId);
    MapItemPackSystem* m_system;
};

class MapItemPackSystem {
public:
    static constexpr zk_int32 kPoolSizes[MapItemPackId::kKindCount] = {256, 256, 32, 32};
    static constexpr zk_uint32 kLandLayer = 53;
    static constexpr zk_uint32 kHitLayer = 46;
    static constexpr zk_float32 kFadeSeconds = 1.0f;
    static constexpr zk_int32 kMapHitLandType = 100;

    MapItemPackSystem();
    ~MapItemPackSystem();
    MapItemPackSystem(const MapItemPackSystem&) = delete;
    MapItemPackSystem& operator=(const MapItemPackSystem&) = delete;

    // The system listener first, then the four pools. Finalize undoes it (stopping every effect at
    // once).
    void Initialize();
    void Finalize();
    bool IsInitialized() const { return !m_pools.empty(); }

    // Null restores the default services; the announcer may be null (every pack local).
    void SetServices(MapItemPackServices* services);
    MapItemPackServices& GetServices() const { return *m_services; }
    void SetAnnouncer(MapItemPackAnnouncer* announcer) { m_announcer = announcer; }
    MapItemPackAnnouncer* GetAnnouncer() const { return m_announcer; }

    // A null listener is refused; removing takes out every entry equal to it.
    bool AddListener(MapItemPackListener* listener);
    void RemoveListener(MapItemPackListener* listener);
    void ClearListeners() { m_listeners.clear(); }

    // The new id, or the null id: kinds outside 0 to 3 fail, kinds 0 to 2 fail without entries, a
    // full kind-0 pool refuses and the others evict their oldest pack (without listener calls).
    MapItemPackId Create(const MapItemPackRequest& request);
    void Remove(const MapItemPackId& id, bool immediate);
    bool PickUp(const MapItemPackId& id);
    bool PickUpLocal(const MapItemPackId& id);

    bool Exists(const MapItemPackId& id) const { return Find(id) != nullptr; }
    bool GetContents(const MapItemPackId& id, MapItemPackRecord* out) const;
    bool GetMatrix(const MapItemPackId& id, Matrix44* out) const;
    bool GetCreator(const MapItemPackId& id, GameEntityHandle* out) const;
    bool GetState(const MapItemPackId& id, zk_int32* out) const;
    bool GetEffect(const MapItemPackId& id, const MapItemPackEffect** out) const;
    // Back to state 1 at the matrix (the pack falls again).
    bool SetMatrix(const MapItemPackId& id, const Matrix44& matrix);
    // The pack's placement (contents, position, yaw, extra value).
    bool GetPlacement(const MapItemPackId& id, MapItemPackPlacement* out) const;

    MapItemPackId FindNearest(zk_int32 kind, const MapItemPackReach& reach) const;
    bool IsInReach(const MapItemPackId& id, const MapItemPackReach& reach) const;
    bool HasItem(zk_int32 kind, zk_uint32 itemId) const;

    void Update(zk_float32 dt);
    void ClearAll();

    // The item-pack block of a join record, the record a host hands a player it accepts into its
    // session: at kJoinBlockOffset, 32 kind-2 ids (8 bytes each), 32 kind-3 ids, 32 kind-2
    // placements, 32 kind-3 placements, then the kind-2 and kind-3 counts (one byte each).
    static constexpr zk_size_t kJoinBlockOffset = 21392;
    static constexpr zk_int32 kJoinPacksPerKind = 32;
    static constexpr zk_size_t kJoinIdsOffset = 0;
    static constexpr zk_size_t kJoinPlacementsOffset = 2 * kJoinPacksPerKind * 8;
    static constexpr zk_size_t kJoinCountsOffset =
        kJoinPlacementsOffset + 2 * kJoinPacksPerKind * MapItemPackPlacement::kByteSize;
    static constexpr zk_size_t kJoinBlockSize = kJoinCountsOffset + 2;
    // The host: the active kind-2 and kind-3 packs (at most 32 of each, in active-list order) go
    // into the record's block; the entries past the counts hold the null id and an empty placement.
    // False (nothing written) when the record is too short for the block.
    bool ExportForJoin(zk_uint8* record, zk_size_t size) const;
    // The joining player: the block is checked whole first (counts within 32, ids of their
    // section's kind and not repeated, placements that read, dropped packs with entries), and a
    // block that fails changes nothing. Then for kind 2 and then kind 3 every active pack is freed at
    // once and each counted entry becomes a resting pack of its id and placement, marked as another
    // machine's and not announced.
    MapItemPackJoinResult ImportFromJoin(const zk_uint8* record, zk_size_t size);

    // The pool of a kind (null outside 0 to 3 or before Initialize).
    MapItemPackPool* GetPool(zk_int32 kind) const;
    // The effect a pack of the kind with the contents shows; -1 for none.
    zk_int32 GetEffectId(zk_int32 kind, const MapItemPackRecord& contents) const;

    // ---- What the pools tell the listeners.
    void NotifyPickedUp(const MapItemPackId& id, bool picked);
    void NotifyRemoved(const MapItemPackId& id);
    void NotifyLost(const MapItemPackId& id);
    void NotifyLanded(const MapItemPackId& id);

private:
    MapItemPack* Find(const MapItemPackId& id) const;
    MapItemPackId NextId(zk_int32 kind) const;

    MapItemPackServices* m_services;
    MapItemPackAnnouncer* m_announcer = nullptr;
    std::vector<MapItemPackPool*> m_pools;
    std::vector<MapItemPackListener*> m_listeners;
    MapItemPackSystemListener* m_systemListener = nullptr;
};

// The pack a kind's pick-up prompt stands for. Its handle has kind 8 with the kind in the
// kind-specific bits.
class MapItemPackEntity : public GameEntity {
public:
    explicit MapItemPackEntity(GameEntityUpdateGroups* groups = nullptr) : GameEntity(groups) {}
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;
    static MapItemPackEntity* CastFrom(GameEntity* entity) { return CastGameEntity<MapItemPackEntity>(entity); }

    // Its slot (the pack kind, 0 to 3).
    zk_uint32 slot = 0;
    MapItemPackId packId;
};

// The four pack entities and their prompts' key-guide ids, one per kind.
class MapItemPackGuide {
public:
    static constexpr zk_uint32 kSlotCount = 4;
    // The key-guide type of kinds 0 to 2 (kind 3 is not pickable).
    static constexpr zk_int32 kGuideTypes[3] = {31, 30, 27};

    MapItemPackGuide();
    MapItemPackEntity* GetEntity(zk_uint32 slot) const { return slot < kSlotCount ? m_slots[slot] : nullptr; }
    // Points a slot at another entity (null: the guide's own).
    void SetEntity(zk_uint32 slot, MapItemPackEntity* entity);
    zk_uint32 GetGuideId(zk_uint32 slot) const { return slot < kSlotCount ? m_guideIds[slot] : 0; }
    void ClearGuideIds();
    // Each frame, for kinds 0 to 2: the kind's entity keeps standing for its pack while that is in
    // reach of the player, else for the nearest pack in reach, with a prompt while it stands for
    // one; without a pack in reach the prompt goes. Nothing without a player.
    void Update(MapItemPackSystem& system);

private:
    MapItemPackEntity m_entities[kSlotCount];
    MapItemPackEntity* m_slots[kSlotCount];
    zk_uint32 m_guideIds[kSlotCount] = {};
};

// Names the pack entity's runtime class and links its base; called by the world module's
// registration.
void RegisterMapItemPackClasses();
