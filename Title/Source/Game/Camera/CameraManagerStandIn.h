// Stand-in for: camera manager
// The camera manager as the game manager, the boot scene and the characters reach it: its
// operators with their views, the requests it is given and the character camera requests.
// Hooks log to the game call log; what tests read is kept in the public fields. Delete when the
// camera manager lands.
#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "Framework/Source/Draw/GX/GXViewVolume.h"
#include "Framework/Source/Resource/ParamTable.h"
#include "Title/Source/Graphics/Camera/ViewParam.h"
#include "Title/Source/Game/World/GameStandIn.h"

struct AppMouseEvent;

// One camera operator of the camera manager: its kind, the view it renders and its position.
// Stand-in until the camera manager lands (delete with it).
class GameCameraOperator {
public:
    zk_int32 kind = 0;
    ViewParam view{};
    zk_float32 position[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    // The scene-event hook: a mouse event of the boot scene.
    void OnSceneEvent(const AppMouseEvent& event);
};

class CameraManagerStandIn : public GameStandIn {
public:
    static constexpr zk_int32 kOperatorCapacity = 8;
    CameraManagerStandIn() : GameStandIn("CameraManager") {}
    // Kind 0 is the free camera. Answers the operator's index, -1 when the table is full.
    zk_int32 CreateOperator(zk_int32 kind);
    void SetActiveOperator(zk_int32 index);
    // The active operator, or null (none made active, or an index without an operator).
    GameCameraOperator* GetActiveOperator();
    zk_int32 GetOperatorCount() const { return m_operatorCount; }
    void WorldBuilt() { Log("WorldBuilt"); }
    void ReleaseHook() { Log("Release"); }
    void WorldReady() { Log("WorldReady"); }
    void BeginRelease() { Log("BeginRelease"); }
    void Unload() { Log("Unload"); }
    void Update(const GameFrameRecord& frame) { Log("Update", frame); }
    void Request(zk_int32 type) { LogValue("Request", type); }
    // Request type 3: follow the character (the created player or the stand-in player).
    void RequestFollow(const void* character) {
        (void)character;
        LogValue("Request", 3);
    }
    // Request type 1: turn the view to the two angles (pitch, yaw) in radians.
    void RequestTurn(zk_float32 pitch, zk_float32 yaw);
    // Request type 8: shift by the vector (the last one is kept).
    void RequestShift(const zk_float32* vector);
    // Request type 7 with its flag: a character fell into a killing or lethal map hit.
    void RequestFallEvent(zk_int32 flag);
    // ---- The on-screen test of a point with four margins (the AI's stand-point search): no point
    // is on screen unless a test's record says so.
    struct ScreenRectCall {
        Vector4 point{0.0f, 0.0f, 0.0f, 1.0f};
        zk_float32 margins[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    };
    bool IsInScreenRect(const Vector4& point, zk_float32 a, zk_float32 b, zk_float32 c, zk_float32 d);
    // While not 0, a lock-on target's death does not end the lock (no code sets it yet).
    zk_uint8 lockOnDeathReleaseBlock = 0;
    void SetMode(zk_int32 mode) { LogValue("SetMode", mode); }
    // Fills the view volume from the current view.
    void GetCurrentView(GXViewVolume& volume) const { (void)volume; }
    void OnBroadcast(zk_int32 context, zk_int32 mapId) {
        LogValue("Broadcast", static_cast<zk_int64>(context) * 1000000000 + mapId);
    }
    void OnBroadcastMap(zk_int32 value, const GameMapEvent& event) {
        (void)event;
        LogValue("BroadcastMap", value);
    }

    // ---- Character camera requests (delete with the stand-in). A request of a kind with the
    // character's value answers the operator id (the stand-in counts from 1); a release of a kind
    // with a yaw and pitch pair ends the operator's request.
    zk_uint32 RequestCharacterCamera(zk_int32 kind, zk_uint32 value);
    void ReleaseCharacterCamera(zk_uint32 operatorId, zk_int32 kind, zk_float32 yaw, zk_float32 pitch);
    // The current camera's forward axis: the active operator's view, else +z.
    Vector4 GetCurrentForward();
    // Whether the camera follows the character's movement: never, unless a test's record says so.
    bool IsFollowMode();
    // The active camera's world matrix (rows: right, up, forward, position); null without an
    // active operator.
    const Matrix44* GetActiveCameraMatrix() {
        const GameCameraOperator* active = GetActiveOperator();
        return active ? &active->view.world : nullptr;
    }
    // ---- The "CameraActionParam" table the action and default cameras read (none until set).
    void SetActionParamTable(const ParamTable& table) { m_actionParams = table; }
    // The row of id, or null: no table, no such row, or a row that owns fewer bytes than the
    // cameras read from it.
    const void* FindActionParam(zk_int32 id) const;

    struct CharacterCameraCall {
        bool release = false;
        zk_uint32 operatorId = 0;
        zk_int32 kind = 0;
        zk_uint32 value = 0;
        zk_float32 yaw = 0.0f;
        zk_float32 pitch = 0.0f;
    };

private:
    ParamTable m_actionParams;
    zk_uint32 m_nextCharacterOperator = 1;
    GameCameraOperator m_operators[kOperatorCapacity];
    zk_int32 m_operatorCount = 0;
    zk_int32 m_active = -1;
};

// ---- The camera requests of a character's TimeAct tracks, until the camera manager lands: a
// request of a kind with a value and an argument answers a handle (counting from 100); its end
// changes nothing.
class CharacterCtrl;
zk_int32 CameraStartTimeActRequest(zk_int32 kind, zk_int32 value, zk_int32 argument,
                                   CharacterCtrl* character);
void CameraEndTimeActRequest(zk_int32 request);

// What a test's record hears of the camera manager, and answers in its place while set (none by
// default: no point is on screen): the on-screen tests, the turn and shift requests, the fall
// events and the character camera requests and releases.
class CameraManagerStandInRecord {
public:
    virtual ~CameraManagerStandInRecord() = default;
    virtual bool IsInScreenRect(const CameraManagerStandIn::ScreenRectCall& call) = 0;
    virtual void RecordTurn(zk_float32 pitch, zk_float32 yaw) = 0;
    virtual void RecordShift(const Vector4& shift) = 0;
    virtual void RecordFallEvent(zk_int32 flag) = 0;
    virtual void RecordCharacterCamera(const CameraManagerStandIn::CharacterCameraCall& call) = 0;
    virtual bool IsFollowMode() { return false; }
};
// Not owned; null: none.
void SetCameraManagerStandInRecord(CameraManagerStandInRecord* record);
