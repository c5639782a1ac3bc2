// The two simplest in-game cameras: each places itself at fixed offsets from its target character,
// read from one "CameraActionParam" row, and looks from the camera point at the target point with
// the world up vector. The action camera carries the offsets in the character's own frame (it
// turns with the character); the default camera adds them to the character's position in world
// axes. Main thread only; every operation is O(1) apart from the row look-up (O(log rows)).
#pragma once

#include "Title/Source/Game/Character/Core/ChrHandle.h"
#include "Title/Source/Graphics/Camera/CameraOperator.h"

class CharacterCtrlBase;

// One "CameraActionParam" row as these cameras read it (byte offsets within the row).
struct CameraActionParamRow {
    static constexpr zk_size_t kAnchorOffset = 1;
    static constexpr zk_size_t kFieldOfViewOffset = 4;
    static constexpr zk_size_t kTargetOffset = 8;
    static constexpr zk_size_t kCameraOffset = 20;
    // The bytes a row must own for these reads to stay inside it.
    static constexpr zk_size_t kSize = 32;

    // 0 the character's frame (or position), 1 raised by half its height, 2 by its full height,
    // others the world origin.
    zk_uint8 anchor = 0;
    zk_float32 fieldOfView = 0.0f;
    Vector4 target{0.0f, 0.0f, 0.0f, 0.0f};
    Vector4 camera{0.0f, 0.0f, 0.0f, 0.0f};

    // The row of the id from the game's camera manager; false when there is none (no manager, no
    // table or no such row).
    static bool Find(zk_int32 id, CameraActionParamRow* out);
    // Reads a row image of kSize bytes.
    static CameraActionParamRow Read(const void* data);
};

// What both cameras share: the target, the row id, set-up and the placement from the row.
class ActionRowCameraOperator : public PerspectiveCameraOperator {
public:
    static constexpr zk_float32 kNear = 0.1f;
    static constexpr zk_float32 kFar = 5000.0f;

    // Places the camera from the row (nothing without a row).
    void Update(zk_float32 frameTime) override;
    // The target point when the row and (for the default camera) the character are there; the
    // point 5 ahead of the camera otherwise.
    Vector4 GetTargetPoint() const override;

    // Initialize, then target and row id; with a row the lens (the row's field of view, the
    // screen's aspect, near 0.1, far 5000) and the placement. The projection is rebuilt either way.
    virtual bool Setup(CharacterCtrlBase* character, zk_int32 parameterId);
    void SetTarget(CharacterCtrlBase* character) { m_target.Assign(character); }
    // The in-game camera turns its cameras by messages; these two keep their offsets.
    void SetAngles(zk_float32 pitch, zk_float32 yaw) {
        (void)pitch;
        (void)yaw;
    }

    const ChrHandle& GetTarget() const { return m_target; }
    zk_int32 GetParamId() const { return m_paramId; }

protected:
    // The eye and target points of the row.
    virtual void PlacePoints(const CameraActionParamRow& row, Vector4* eye, Vector4* target) const = 0;
    // The target point of the row; false when it falls back to the point ahead of the camera.
    virtual bool TargetOfRow(const CameraActionParamRow& row, Vector4* target) const = 0;
    // The character's height (its attribute record's height reference; 0 without one).
    static zk_float32 HeightOf(const CharacterCtrlBase* character);
    void Place(const CameraActionParamRow& row);

    ChrHandle m_target;
    zk_int32 m_paramId = -1;
};

class ActionCameraOperator : public ActionRowCameraOperator {
public:
    // A linear blend of 0.2 s in and out.
    void GetDefaultState(CameraDefaultState* state) const override;
    // Ignores negative ids.
    void SetParamId(zk_int32 id) {
        if (id >= 0) m_paramId = id;
    }
    // The frame the offsets are in: identity without a player-class target; else the character's
    // world matrix, for anchor 1 raised by half its height, for 2 by its height, others identity.
    Matrix44 GetAttachMatrix(zk_uint8 anchor) const;

protected:
    void PlacePoints(const CameraActionParamRow& row, Vector4* eye, Vector4* target) const override;
    bool TargetOfRow(const CameraActionParamRow& row, Vector4* target) const override;
};

class DefaultCameraOperator : public ActionRowCameraOperator {
public:
    // A cut in and out.
    void GetDefaultState(CameraDefaultState* state) const override;
    // The point the offsets are added to: (0, 0, 0, 1) without a player-class target; else the
    // character's position, for anchor 1 raised by half its height, for 2 by its height, others
    // (0, 0, 0, 1).
    Vector4 GetAnchorPoint(zk_uint8 anchor) const;

protected:
    void PlacePoints(const CameraActionParamRow& row, Vector4* eye, Vector4* target) const override;
    bool TargetOfRow(const CameraActionParamRow& row, Vector4* target) const override;
};
