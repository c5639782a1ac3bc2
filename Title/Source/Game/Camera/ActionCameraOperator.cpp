/*
 * Turns a parameter row into a camera pose. Setup stores the target and row id and fills the lens,
 * then Place asks the derived class for eye and target points, builds a view from them and keeps
 * its inverse as the world matrix. Update repeats the look-up and placement, so the camera follows
 * the character held in m_target without further calls. The two derived classes differ in how
 * PlacePoints applies the offsets: through a matrix, or by adding them to a point.
 */
#include "Title/Source/Game/Camera/ActionCameraOperator.h"

#include <cstring>

#include "Title/Source/Game/Camera/CameraManager.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Status/ChrAttributeRecord.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Graphics/Camera/ViewParam.h"

namespace ActionCameraOperatorDetail {
// The memcpy lets the float sit at any byte offset without alignment or aliasing trouble.
zk_float32 ReadFloat(const zk_uint8* data, zk_size_t offset) {
    zk_float32 value = 0.0f;
    std::memcpy(&value, data + offset, sizeof value);
    return value;
}

// Reads three packed floats; the row stores no w, so the caller picks it. From kCameraOffset 20
// the reads cover bytes 20 to 31, which is why kSize is 32.
Vector4 ReadPoint(const zk_uint8* data, zk_size_t offset, zk_float32 w) {
    return {ReadFloat(data, offset), ReadFloat(data, offset + 4), ReadFloat(data, offset + 8), w};
}

// Row vector times matrix: lane j sums p's components against column j. With w 1 the translation
// in row 3 is added in full; with w 0 it would drop out.
Vector4 TransformPoint(const Vector4& p, const Matrix44& m) {
    Vector4 out;
    zk_float32* lanes = &out.x;
    for (int j = 0; j < 4; ++j)
        lanes[j] = p.x * (&m.row[0].x)[j] + p.y * (&m.row[1].x)[j] + p.z * (&m.row[2].x)[j] + p.w * (&m.row[3].x)[j];
    return out;
}

// w is summed too: a point (w 1) plus an offset (w 0) stays a point, which is why Read gives its
// offsets w 0.
Vector4 Add(const Vector4& a, const Vector4& b) { return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w}; }

// The share of the character's height to add. Callers deal with anchor 0 and anchors above 2
// first, so the 1.0 is for anchor 2.
zk_float32 AnchorFactor(zk_uint8 anchor) { return anchor == 1 ? 0.5f : 1.0f; }
}  // namespace ActionCameraOperatorDetail

CameraActionParamRow CameraActionParamRow::Read(const void* data) {
    using namespace ActionCameraOperatorDetail;
    const auto* bytes = static_cast<const zk_uint8*>(data);
    CameraActionParamRow row;
    row.anchor = bytes[kAnchorOffset];
    row.fieldOfView = ReadFloat(bytes, kFieldOfViewOffset);
    row.target = ReadPoint(bytes, kTargetOffset, 0.0f);
    row.camera = ReadPoint(bytes, kCameraOffset, 0.0f);
    return row;
}

bool CameraActionParamRow::Find(zk_int32 id, CameraActionParamRow* out) {
    GameWorld* game = GetGameWorld();
    const CameraManager* cameras = game != nullptr ? game->GetCameraManager() : nullptr;
    const void* data = cameras != nullptr ? cameras->FindActionParam(id) : nullptr;
    // out stays untouched on failure, so callers must test the result before using the row.
    if (data == nullptr) return false;
    *out = Read(data);
    return true;
}

zk_float32 ActionRowCameraOperator::HeightOf(const CharacterCtrlBase* character) {
    // The cast gives null for a null character and for one that is not a CharacterCtrl. Both count
    // as height 0, so anchors 1 and 2 then add nothing.
    const auto* full = dynamic_cast<const CharacterCtrl*>(character);
    const ChrAttributeRecord* attributes = full != nullptr ? full->GetAttributeRecord() : nullptr;
    return attributes != nullptr ? attributes->heightReference : 0.0f;
}

bool ActionRowCameraOperator::Setup(CharacterCtrlBase* character, zk_int32 parameterId) {
    // On failure the earlier target and row id stay in place.
    if (!CameraOperator::Initialize()) return false;
    m_target.Assign(character);
    m_paramId = parameterId;
    CameraActionParamRow row;
    if (CameraActionParamRow::Find(m_paramId, &row)) {
        zk_uint32 width = 0;
        zk_uint32 height = 0;
        GetDrawScreenSize(&width, &height);
        m_fieldOfView = row.fieldOfView;
        // A height of 0 cannot be divided by, so the aspect falls back to 1. A 1920 by 1080 screen
        // gives about 1.78.
        m_aspect = height != 0 ? static_cast<zk_float32>(width) / static_cast<zk_float32>(height) : 1.0f;
        m_near = kNear;
        m_far = kFar;
        Place(row);
    }
    // Needed for the path without a row, where Place did not run.
    UpdateProjection();
    return true;
}

void ActionRowCameraOperator::Update(zk_float32 frameTime) {
    (void)frameTime;
    CameraActionParamRow row;
    // The row is fetched afresh, not cached; if it is gone, the last pose and lens remain.
    if (CameraActionParamRow::Find(m_paramId, &row)) Place(row);
}

void ActionRowCameraOperator::Place(const CameraActionParamRow& row) {
    m_fieldOfView = row.fieldOfView;
    Vector4 eye;
    Vector4 target;
    PlacePoints(row, &eye, &target);
    const Vector4 direction{target.x - eye.x, target.y - eye.y, target.z - eye.z, 0.0f};
    const Vector4 up{0.0f, 1.0f, 0.0f, 0.0f};
    Matrix44 view;
    Matrix44::LookAt(&view, &eye, &direction, &up);
    // LookAt yields world to camera, while m_world is camera to world, hence the inverse.
    m_world = Matrix44::Inverse(&view);
    UpdateProjection();
}

Vector4 ActionRowCameraOperator::GetTargetPoint() const {
    CameraActionParamRow row;
    Vector4 target;
    if (CameraActionParamRow::Find(m_paramId, &row) && TargetOfRow(row, &target)) return target;
    return CameraOperator::GetTargetPoint();
}

void ActionCameraOperator::GetDefaultState(CameraDefaultState* state) const {
    state->flags[0] = state->flags[1] = TransitionCameraOperator::kLinear;
    state->values[0] = state->values[1] = 0.2f;
}

Matrix44 ActionCameraOperator::GetAttachMatrix(zk_uint8 anchor) const {
    const CharacterCtrlBase* character = m_target.GetActiveCharacter();
    // Under the identity the row's offsets act as world coordinates.
    if (character == nullptr || anchor > 2) return Matrix44::Identity();
    Matrix44 world;
    character->GetWorldMatrix(&world);
    // The raise goes into the translation row, so it runs along world y however the character is
    // tilted. Height 1.8 lifts the frame by 0.9 for anchor 1 and by 1.8 for anchor 2.
    if (anchor != 0) world.row[3].y += HeightOf(character) * ActionCameraOperatorDetail::AnchorFactor(anchor);
    return world;
}

void ActionCameraOperator::PlacePoints(const CameraActionParamRow& row, Vector4* eye, Vector4* target) const {
    using namespace ActionCameraOperatorDetail;
    const Matrix44 attach = GetAttachMatrix(row.anchor);
    *eye = TransformPoint({row.camera.x, row.camera.y, row.camera.z, 1.0f}, attach);
    *target = TransformPoint({row.target.x, row.target.y, row.target.z, 1.0f}, attach);
}

bool ActionCameraOperator::TargetOfRow(const CameraActionParamRow& row, Vector4* target) const {
    *target = ActionCameraOperatorDetail::TransformPoint({row.target.x, row.target.y, row.target.z, 1.0f},
                                                          GetAttachMatrix(row.anchor));
    return true;
}

void DefaultCameraOperator::GetDefaultState(CameraDefaultState* state) const {
    state->flags[0] = state->flags[1] = TransitionCameraOperator::kCut;
    state->values[0] = state->values[1] = 0.0f;
}

Vector4 DefaultCameraOperator::GetAnchorPoint(zk_uint8 anchor) const {
    const CharacterCtrlBase* character = m_target.GetActiveCharacter();
    if (character == nullptr || anchor > 2) return {0.0f, 0.0f, 0.0f, 1.0f};
    Vector4 position{0.0f, 0.0f, 0.0f, 1.0f};
    character->GetPosition(&position);
    if (anchor != 0) position.y += HeightOf(character) * ActionCameraOperatorDetail::AnchorFactor(anchor);
    return position;
}

void DefaultCameraOperator::PlacePoints(const CameraActionParamRow& row, Vector4* eye, Vector4* target) const {
    // One anchor serves both points, so it cancels out of the line of sight, which depends on the
    // row's two offsets alone.
    const Vector4 anchor = GetAnchorPoint(row.anchor);
    *eye = ActionCameraOperatorDetail::Add(anchor, row.camera);
    *target = ActionCameraOperatorDetail::Add(anchor, row.target);
}

bool DefaultCameraOperator::TargetOfRow(const CameraActionParamRow& row, Vector4* target) const {
    const CharacterCtrlBase* character = m_target.GetActiveCharacter();
    // The false makes GetTargetPoint use the base class's point.
    if (character == nullptr) return false;
    Vector4 position{0.0f, 0.0f, 0.0f, 1.0f};
    character->GetPosition(&position);
    *target = ActionCameraOperatorDetail::Add(position, row.target);
    return true;
}
