// The game's cameras: up to six camera operators, one view record each, one of them active. Each
// frame the active operator (and the in-game camera behind a debug camera) is stepped and copied
// into its view record, and the active record is published to the game manager. It holds the nine
// camera parameter tables and the player's camera settings, and is the one entry for camera
// messages, camera requests and visibility tests. Main thread only; every operation is O(1)
// apart from the row look-ups (O(log rows)).
#pragma once

#include "Framework/Source/Resource/ResourceObject.h"
#include "Title/Source/Game/Camera/CameraMessage.h"
#include "Title/Source/Game/Camera/CameraSettings.h"
#include "Title/Source/Graphics/Camera/ViewParam.h"

namespace ZKKR {
class ZKAllocator;
}
class AppResourceManagerBase;
class CameraOperator;
class CharacterCtrl;
class CharacterCtrlBase;
class IngameCameraOperator;
class ParamTable;
struct AppMouseEvent;
struct GameFrameRecord;

// The forward axis of a view record (the third row of its world matrix); +z without one.
inline Vector4 CameraForwardOf(const ViewParam* view) {
    Vector4 forward{0.0f, 0.0f, 1.0f, 0.0f};
    if (view != nullptr) view->GetForward(&forward);
    return forward;
}

class CameraManager {
public:
    static constexpr zk_int32 kSlotCount = 6;
    static constexpr zk_int32 kFreeSlot = 0;
    static constexpr zk_int32 kPlayerSlot = 1;
    static constexpr zk_int32 kIngameSlot = 2;
    static constexpr zk_int32 kFreeOrthoSlot = 5;
    // The tables in load order: Normal, Subjective, Action, ExFollow, Free, Menu, Grappler, Event,
    // ExFollowImpact ("param:/<name>.param").
    static constexpr zk_int32 kTableCount = 9;
    static constexpr zk_int32 kActionTable = 2;
    static constexpr zk_int32 kParamHeapId = 28;
    static constexpr zk_int32 kFallDeadRequestKind = 5;

    explicit CameraManager(ZKKR::ZKAllocator* allocator);
    virtual ~CameraManager();
    CameraManager(const CameraManager&) = delete;
    CameraManager& operator=(const CameraManager&) = delete;

    // Takes the nine tables from the resource manager (null: none), dropping those held before.
    void LoadParams(AppResourceManagerBase* resources);
    void ReleaseParams();
    // False for a slot outside 0..5 or an allocation failure; slots 3 and 4 stay empty (false).
    bool CreateOperator(zk_int32 slot);
    bool DestroyOperator(zk_int32 slot);
    void Initialize();
    void Finalize();
    void SetActiveOperator(zk_int32 slot);
    void Update(const GameFrameRecord& frame);

    // The player location checker's camera test (its permission bit 6): true when the camera
    // forbids placing things at the player's location. No camera state forbids it.
    bool LocationTest() const { return false; }
    // False without an in-game camera; true for every kind otherwise.
    bool HandleRequest(const CameraMessage& message);
    // 0 without an in-game camera, else the new request's id.
    zk_int32 AddRequest(const CameraRequest& request);
    bool RemoveRequest(zk_int32 id);
    bool IsSubjectiveView() const;
    bool IsFallDeadView() const;
    void ForwardDebugInput(const AppMouseEvent& input);
    void OnMapEntered(zk_int32 mapId);
    void OnCharacterNotice(const CharacterCtrl* character);
    void RestoreMapCamera();

    // Row data of the id, or null: table not loaded, no such row, or a row that owns fewer bytes
    // than its camera reads. "CameraFreeParam" has no look-up.
    const void* FindNormalParam(zk_int32 id) const { return FindParam(0, id); }
    const void* FindSubjectiveParam(zk_int32 id) const { return FindParam(1, id); }
    const void* FindActionParam(zk_int32 id) const { return FindParam(2, id); }
    const void* FindExFollowParam(zk_int32 id) const { return FindParam(3, id); }
    const void* FindMenuParam(zk_int32 id) const { return FindParam(5, id); }
    const void* FindGrapplerParam(zk_int32 id) const { return FindParam(6, id); }
    const void* FindEventParam(zk_int32 id) const { return FindParam(7, id); }
    const void* FindExFollowImpactParam(zk_int32 id) const { return FindParam(8, id); }
    // The bytes a row of the table must own for its camera's reads (0 for a table whose camera
    // reads no fixed offsets here, and outside the nine).
    static zk_size_t GetRequiredRowSize(zk_int32 index);
    // The table at the index (no data while not held or not loaded).
    ParamTable GetParamTable(zk_int32 index) const;

    // Through the active operator (identity matrices without one): true when the point lies in
    // front of the camera and its normalised x and y are inside the limits.
    bool IsPointOnScreen(const Vector4& point, zk_float32 limitX1, zk_float32 limitY1, zk_float32 limitX2,
                         zk_float32 limitY2) const;
    // Against the in-game camera's frustum: the model's world box when its model provides bounds,
    // else the model's position. False without an entity, a model or an in-game camera.
    bool IsEntityInView(const CharacterCtrlBase* entity) const;

    // The view record of the slot (-1: the active one); null outside the slots or without an
    // active slot.
    const ViewParam* GetView(zk_int32 index) const;
    ViewParam* GetView(zk_int32 index) {
        return const_cast<ViewParam*>(static_cast<const CameraManager*>(this)->GetView(index));
    }
    CameraOperator* GetOperator(zk_int32 slot) const;
    IngameCameraOperator* GetIngameCamera() const;
    // The sub-camera the in-game camera shows (3: the follow camera); -1 without one.
    zk_int32 GetIngameSubCameraIndex() const;
    zk_int32 GetActiveSlot() const { return m_activeSlot; }
    zk_int32 GetOperatorCount() const;
    bool IsInitialized() const { return m_initialized; }
    const CameraSettings& GetSettings() const { return m_settings; }
    zk_int32 GetFallDeadRequestId() const { return m_fallDeadRequestId; }
    // A fall-dead message asked for the fall-dead view (and none cleared it since).
    bool IsFallDeadWanted() const { return m_fallDeadWanted; }
    zk_int32 GetMapCameraParamId() const { return m_mapCameraParamId; }
    zk_int32 GetFollowCameraParamId() const { return m_followCameraParamId; }

private:
    const void* FindParam(zk_int32 table, zk_int32 id) const;
    void StepOperator(zk_int32 slot, const GameFrameRecord& frame);
    void DropTable(zk_int32 index);

    ZKKR::ZKAllocator* m_allocator;
    bool m_initialized = false;
    CameraOperator* m_operators[kSlotCount] = {};
    zk_int32 m_activeSlot = -1;
    ViewParam m_views[kSlotCount];
    CameraSettings m_settings;
    ResourceObjectRef m_tables[kTableCount];
    bool m_fallDeadWanted = false;
    zk_int32 m_fallDeadRequestId = 0;
    zk_int32 m_mapCameraParamId = -1;
    zk_int32 m_followCameraParamId = -1;
};
