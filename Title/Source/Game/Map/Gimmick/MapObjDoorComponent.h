// The gimmick of a door (instance kinds 2 and 3): decides whether a character may open or close
// it, keeps the lock that event scripts put on it (a flag with optional place, item and message
// conditions), mirrors its state into the navigation nodes under it (0x100 locked, 0x200 closed,
// 0x400 door present) and tells characters from which side it can be worked.
//
// Contract: main thread only. Update is O(nodes under the door) when a bit changes, else O(1).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "ClassLibrary/Core/Util/PODVector.h"
#include "Title/Source/Game/Map/Gimmick/MapObjGimmickComponent.h"

class CharacterCtrl;
class MapEntity;

class MapObjDoorComponent : public MapObjGimmickComponent {
public:
    static constexpr zk_uint32 kNodeLocked = 0x100;
    static constexpr zk_uint32 kNodeClosed = 0x200;
    static constexpr zk_uint32 kNodePresent = 0x400;
    // Door flags.
    static constexpr zk_uint8 kNodesCollected = 0x01;
    static constexpr zk_uint8 kClosedApplied = 0x04;
    static constexpr zk_uint8 kDoorBitRemoved = 0x08;
    static constexpr zk_uint8 kLockedApplied = 0x10;
    // The door-state indices event scripts compare with.
    static constexpr zk_int32 kStateClosed = 0;
    static constexpr zk_int32 kStateOpen = 7;
    static constexpr zk_int32 kSideDummyPoly = 190;
    static constexpr zk_int32 kNaviFilter = 16;
    static constexpr zk_float32 kDegreesToRadians = 0.017453292f;
    static constexpr zk_float32 kHalfPi = 1.5707964f;

    // What the event script that locks a door writes, all together.
    struct LockRecord {
        zk_int32 locationId = 0;
        zk_int32 requiredItem1 = 0;
        zk_int32 requiredItem2 = 0;
        zk_int32 unlockMessageId = 0;
        zk_int32 lockedMessageId = 0;
        zk_int32 lockFlagId = 0;
    };

    // doorRow: the object's MapObjectDoorParam row (kept for other users, not read here);
    // instanceKind: 2 or 3; allocator: the object's heap for the node array.
    explicit MapObjDoorComponent(const void* doorRow = nullptr, zk_uint8 instanceKind = 2,
                                 ZKKR::ZKAllocator* allocator = nullptr);
    ~MapObjDoorComponent() override;
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;
    // The gimmick's set-up; on failure its teardown runs.
    bool Initialize() override;
    void Update(const GameFrameRecord* frame) override;
    void OnBackreadActivate(MapBackreadComponent* component, zk_int32 level, zk_uint8 streaming) override;
    void OnBackreadDeactivate(MapBackreadComponent* component, zk_int32 level, zk_uint8 streaming) override;

    // Accepted only in state 74, then the gimmick's reaction test.
    bool OnReaction(const Vector4& position, const Vector4& facing, const Vector4& direction) override;
    // A character at position, facing along facing and moving along direction (both projected on
    // the horizontal plane) works the door when the two differ by at most the facing limit, it
    // moves against the Z axis of dummy polygon 190 and stands on that axis's side of the door.
    bool CanReact(const Vector4& position, const Vector4& facing, const Vector4& direction) override;
    bool GivesLight() override { return false; }

    // 0..8 for the current state.
    zk_int32 GetDoorStateIndex();
    static zk_int32 StateIndexOf(zk_uint8 state);
    bool IsInstanceKind3() const;
    // The world matrix of a dummy polygon, else the object's world matrix.
    void GetDummyPolyMatrix(Matrix44* out, zk_int32 dummyPolyId);
    bool IsLocked();
    bool CanOpen(CharacterCtrl* actor);
    bool CanClose(CharacterCtrl* actor);
    bool ReleaseOperation(CharacterCtrl* actor);
    bool TryUnlock(CharacterCtrl* actor);
    // Runs the frame step (the part of Update after the gimmick's own update).
    void UpdateDoor();

    void SetLockRecord(const LockRecord& record) { m_lock = record; }
    const LockRecord& GetLockRecord() const { return m_lock; }
    zk_uint8 GetDoorFlags() const { return m_doorFlags; }
    const ZKUT::PODVector<zk_int32>& GetNaviNodes() const { return m_nodes; }
    const void* GetDoorRow() const { return m_doorRow; }
    // The tunable facing limit (degrees) every door shares.
    static zk_float32& FacingLimitDegrees();

    // What the gimmick code table gives the door's gimmick code (0: a door an AI may use).
    zk_int32 gimmickCodeClass = 0;

private:
    MapEntity* Object() const;
    bool CanOperate(CharacterCtrl* actor, bool close);
    void ApplyBit(zk_uint32 bit, zk_uint8 record);
    void RemoveBit(zk_uint32 bit, zk_uint8 record);

    const void* m_doorRow;
    ZKUT::PODVector<zk_int32> m_nodes;
    zk_uint8 m_doorFlags = 0;
    LockRecord m_lock;
    zk_uint8 m_instanceKind;
};

void RegisterMapObjDoorComponents();
