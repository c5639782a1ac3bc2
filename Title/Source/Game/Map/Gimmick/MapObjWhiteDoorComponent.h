// The gimmick of a fog gate (instance kind 6): a wall of fog a character walks through with a
// passage action. It picks one of seven modes from its row's gate type, its gate flag and the
// multiplayer state, shows up to two key guides and its effect, counts how long the current
// passer has been passing, and when a passage completes sets flags, requests saves and tells the
// boss-battle and multiplayer code.
//
// Contract: main thread only; every operation is O(1) but for the node updates (O(nodes)).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "ClassLibrary/Core/Util/PODVector.h"
#include "Title/Source/Game/Character/Core/ChrHandle.h"
#include "Title/Source/Game/Map/Gimmick/MapObjGimmickComponent.h"

class CharacterCtrl;
class EventKeyGuideCtrl;
class MapAreaWhiteDoorCtrl;
class MapEntity;

// The fields of a MapObjectWhiteDoorParam row.
struct MapObjWhiteDoorRow {
    static constexpr zk_size_t kSize = 32;
    zk_uint8 gateType = 0;
    zk_float32 passTime = 0.0f;
    zk_int32 effectId = 0;
    zk_int32 passedEffectId = 0;
    zk_int32 guide1Id = 0;
    zk_int32 guide2Id = 0;
    zk_int32 gateFlagId = 0;
    zk_int32 guideDisableFlagId = 0;
    // The fields the bytes hold (little-endian); a field past the end, or every field of a null
    // row, reads as 0.
    static MapObjWhiteDoorRow FromBytes(const zk_uint8* data, zk_size_t size);
};

// An oriented box: centre, rotation (the rows of a matrix) and half extents.
struct MapObjPassBox {
    Matrix44 orientation = Matrix44::Identity();
    Vector4 halfExtents{0.0f, 0.0f, 0.0f, 0.0f};
    bool Contains(const Vector4& point) const;
};

class MapObjWhiteDoorComponent : public MapObjGimmickComponent {
public:
    static constexpr zk_int8 kModeNone = -1;
    static constexpr zk_int32 kGuide1Kind = 24;
    static constexpr zk_int32 kGuide2Kind = 37;
    static constexpr zk_int32 kEffectSlot = 11200;
    static constexpr zk_int32 kPassedEffectSlot = 11201;
    static constexpr zk_uint32 kNodeGate = 0x100;
    static constexpr zk_float32 kDefaultPassWidth = 2.0f;

    // row: the gate's row (a zero row when null); allocator: the object's heap for its guides.
    explicit MapObjWhiteDoorComponent(const MapObjWhiteDoorRow* row = nullptr, ZKKR::ZKAllocator* allocator = nullptr);
    ~MapObjWhiteDoorComponent() override;
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;
    // Set-up: the gimmick's, then reads the multiplay code and the state, creates both guides and
    // joins the area's gate list. Teardown undoes it in reverse and ends with the gimmick's.
    bool Initialize() override;
    void Finalize() override;
    void Update(const GameFrameRecord* frame) override;
    void OnBackreadActivate(MapBackreadComponent* component, zk_int32 level, zk_uint8 streaming) override;
    void OnBackreadDeactivate(MapBackreadComponent* component, zk_int32 level, zk_uint8 streaming) override;
    bool GivesLight() override { return false; }

    zk_int8 ComputeMode() const;
    void SetMode(zk_int8 mode);
    void Refresh();
    void UpdatePass(zk_float32 frameTime);
    bool IsPassable();
    bool BeginPass(CharacterCtrl* actor);
    bool EndPass(CharacterCtrl* actor);
    void OnPassed(CharacterCtrl* actor);
    void GetPassBox(MapObjPassBox* out);
    // The local player's contact test of gate types 0 to 4 (the part of Update after the
    // gimmick's own update).
    void UpdateContact();

    zk_int8 GetMode() const { return m_mode; }
    zk_float32 GetPassTime() const { return m_passTime; }
    zk_int32 GetEffectSlot() const { return m_effectSlot; }
    zk_int32 GetMultiplayCode() const { return m_multiplayCode; }
    zk_uint8 GetStateAtUpdate() const { return m_stateAtUpdate; }
    bool IsLocalPassed() const { return m_localPassed != 0; }
    bool IsPassCounted() const { return m_passCounted != 0; }
    bool IsNodeBitApplied() const { return m_nodeBitApplied != 0; }
    const ChrHandle& GetPasser() const { return m_passer; }
    EventKeyGuideCtrl* GetGuide(zk_int32 index) const { return index == 0 ? m_guide1 : index == 1 ? m_guide2 : nullptr; }
    const MapObjWhiteDoorRow& GetRow() const { return m_row; }
    // The event script's guide block (1 when its value is not 0).
    void SetGuideBlocked(bool blocked) { m_guideBlocked = blocked ? 1 : 0; }
    bool IsGuideBlocked() const { return m_guideBlocked != 0; }

    // The area's list went before the component.
    void ForgetList() { m_list = nullptr; }
    // The link of the area's gate list (null while in none).
    MapObjWhiteDoorComponent* nextGate = nullptr;

private:
    void LeaveList();
    MapEntity* Object() const;
    bool GateFlag() const;
    void ReadState();
    void SetupGuide(zk_int32 index, zk_int8 mode);
    void HideGuide(zk_int32 index);
    void StartEffect();
    void EndEffect();
    void SetNodeBit(bool on);
    void CollectNodes(zk_int32 filter);
    void ReleasePassCount();
    // The gate's matrix with the actor's dummy polygon 20 projected onto its plane; false when
    // either matrix is missing.
    bool GetContactPoint(CharacterCtrl* actor, Matrix44* out);

    MapObjWhiteDoorRow m_row;
    ZKKR::ZKAllocator* m_allocator;
    EventKeyGuideCtrl* m_guide1 = nullptr;
    EventKeyGuideCtrl* m_guide2 = nullptr;
    zk_float32 m_passTime = 0.0f;
    zk_int32 m_effectSlot = 0;
    zk_int32 m_multiplayCode = 0;
    zk_uint8 m_localPassed = 0;
    zk_uint8 m_stateAtUpdate = 0;
    zk_int8 m_mode = kModeNone;
    zk_uint8 m_nodesCollected = 0;
    zk_uint8 m_nodeBitApplied = 0;
    zk_uint8 m_passCounted = 0;
    zk_uint8 m_guideBlocked = 0;
    // The area list the gate entered at its set-up (null while in none).
    MapAreaWhiteDoorCtrl* m_list = nullptr;
    ZKUT::PODVector<zk_int32> m_nodes;
    ChrHandle m_passer;
};

void RegisterMapObjWhiteDoorComponents();
