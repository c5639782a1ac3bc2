/*
 * Places sounds on a character: the dummy polygon gives the position and the character's flattened
 * forward direction gives the heading. A failed id look-up answers -1, and a failed placement
 * falls back to the character's world matrix.
 */
#include "Title/Source/Game/Sound/CharacterSoundSlotCtrl.h"

#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Graphics/Model/DummyPolyMatrixQuery.h"

CharacterSoundSlotCtrl::~CharacterSoundSlotCtrl() = default;

zk_int32 CharacterSoundSlotCtrl::ResolveDummyPoly(zk_int16 dummyPolyId) {
    if (m_character == nullptr) return -1;
    DummyPolyMatrixQuery query;
    m_character->FindDummyPoly(&query, dummyPolyId);
    return query.IsEmpty() ? -1 : query.GetId();
}

Matrix44 CharacterSoundSlotCtrl::GetSlotMatrix(const Node& node) {
    if (m_character == nullptr) return Matrix44::Identity();
    const zk_int32 id = node.GetAttachment();
    DummyPolyMatrixQuery query;
    if (id >= 0) m_character->FindDummyPoly(&query, id);
    if (id < 0 || query.IsEmpty()) return m_character->GetWorldMatrix();
    Vector4 forward = {0.0f, 0.0f, 0.0f, 0.0f};
    m_character->GetForward(&forward);
    forward.y = 0.0f;
    forward.w = 0.0f;
    const Vector4 d = DummyPolyMatrixQuery::Normalize(forward);
    Matrix44 matrix;
    // Up x d with up = (0, 1, 0) and d = (d.x, 0, d.z) is (d.z, 0, -d.x). A character facing (0,
    // 0, 1) gets (1, 0, 0) here, so the rotation part is the identity.
    matrix.row[0] = {d.z, 0.0f, -d.x, 0.0f};
    matrix.row[1] = {0.0f, 1.0f, 0.0f, 0.0f};
    matrix.row[2] = d;
    matrix.row[3] = query.GetPosition();
    matrix.row[3].w = 1.0f;
    return matrix;
}
