/*
 * Moves and turns a camera that watches a character, starting from wherever another camera left
 * off. Setup gives it a lens and a target, TakeOver copies another camera's view and restarts the
 * drift timer, and Update slides the position and turns the axes. The world matrix carries the
 * view from one update to the next.
 */
#include "Title/Source/Game/Camera/FallDeadCameraOperator.h"

#include <cmath>

#include "Title/Source/Game/Camera/NormalCameraOperator.h"
#include "Title/Source/Game/Character/Core/CharacterCtrlBase.h"
#include "Title/Source/Graphics/Camera/ViewParam.h"
#include "ClassLibrary/Core/Math/ZKVectorHelpers.h"

namespace FallDeadCameraOperatorDetail {
Vector4 Unit(const Vector4& v, const Vector4& fallback) {
    const zk_float32 length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return length > 0.0f ? Vector4{v.x / length, v.y / length, v.z / length, 0.0f} : fallback;
}
using ZKVectorHelpers::Cross;
}  // namespace FallDeadCameraOperatorDetail

bool FallDeadCameraOperator::Setup(CharacterCtrlBase* character, zk_int32 id) {
    (void)id;
    if (!Initialize()) return false;
    target.Assign(character);
    zk_uint32 width = 0;
    zk_uint32 height = 0;
    GetDrawScreenSize(&width, &height);
    m_fieldOfView = ViewParam::s_defaultFieldOfView;
    m_aspect = height != 0 ? static_cast<zk_float32>(width) / static_cast<zk_float32>(height) : 16.0f / 9.0f;
    m_near = 0.1f;
    m_far = 5000.0f;
    m_world = Matrix44::Identity();
    UpdateProjection();
    return true;
}

void FallDeadCameraOperator::TakeOver(const PerspectiveCameraOperator& from) {
    m_fieldOfView = from.m_fieldOfView;
    m_aspect = from.m_aspect;
    m_near = from.m_near;
    m_far = from.m_far;
    m_world = from.m_world;
    driftTimer = kDriftTime;
}

void FallDeadCameraOperator::Update(zk_float32 dt) {
    using namespace FallDeadCameraOperatorDetail;
    CharacterCtrlBase* character = target.GetActiveCharacter();
    if (character == nullptr) return;
    Vector4 p;
    character->GetPosition(&p);
    Vector4 position = m_world.row[3];
    driftTimer -= dt;
    if (driftTimer > 0.0f) {
        // With the character 10 away in x, an unblocked first update moves 1 and the next 0.9. The
        // clip needs the old position as its start, so position is replaced only afterwards.
        Vector4 moved{position.x + 0.1f * (p.x - position.x), position.y, position.z + 0.1f * (p.z - position.z), 1.0f};
        ClipHorizontalMove(&moved, position);
        position = moved;
        m_world.row[3] = {position.x, position.y, position.z, 1.0f};
    }
    const Vector4 toCharacter{p.x - position.x, p.y - position.y, p.z - position.z, 0.0f};
    // Within about 0.001 of the character there is no usable direction, so the axes stay.
    if (toCharacter.x * toCharacter.x + toCharacter.y * toCharacter.y + toCharacter.z * toCharacter.z > 1.0000001e-06f) {
        const Vector4 forward = Unit(toCharacter, m_world.row[2]);
        // Built on the previous up axis, so a roll carries over. Looking along that axis makes the
        // cross product zero, and Unit then keeps the old right axis.
        const Vector4 right = Unit(Cross(m_world.row[1], forward), m_world.row[0]);
        const Vector4 up = Unit(Cross(forward, right), m_world.row[1]);
        m_world.row[0] = right;
        m_world.row[1] = up;
        m_world.row[2] = forward;
    }
    if (m_fieldOfView > 0.0f && m_fieldOfView < 3.14159265f) UpdateProjection();
}
