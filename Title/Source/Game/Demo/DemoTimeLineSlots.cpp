#include "Title/Source/Game/Demo/DemoTimeLineSlots.h"

#include <new>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "Title/Source/Game/Character/Core/CharacterCtrlBase.h"
#include "Title/Source/Game/Sfx/FXCGSfxCtrl.h"
#include "Title/Source/Game/Sfx/SfxStandIn.h"
#include "Title/Source/Game/World/GameManager.h"

void DemoTimeLineSlotBase::Reset() {
    Stop(m_count);
    m_dummyPolyId = -1;
    m_count = 0;
    m_character = ChrHandle();
}

bool DemoTimeLineSlotBase::StartPositions(const Vector4* positions, const Matrix44& transform, zk_int32 argument) {
    if (!Start(positions, argument)) {
        Reset();
        return false;
    }
    SetTransform(transform);
    FollowAttachment();
    return true;
}

bool DemoTimeLineSlotBase::StartAt(const Matrix44& transform, zk_int32 argument) {
    m_count = 1;
    m_dummyPolyId = -1;
    const Vector4 position{transform.row[3].x, transform.row[3].y, transform.row[3].z, 1.0f};
    return StartPositions(&position, transform, argument);
}

bool DemoTimeLineSlotBase::StartOnCharacter(ChrHandle character, zk_int32 dummyPolyId, const Matrix44& transform,
                                            zk_int32 argument) {
    m_character = character;
    m_dummyPolyId = dummyPolyId;
    if (dummyPolyId >= 0) {
        Reset();
        return false;
    }
    m_count = 1;
    Vector4 position{0.0f, 0.0f, 0.0f, 1.0f};
    if (CharacterCtrlBase* owner = character.GetCharacter()) owner->GetPosition(&position);
    return StartPositions(&position, transform, argument);
}

bool DemoSfxSlot::Start(const Vector4* positions, zk_int32 argument) {
    (void)argument;
    if (m_count <= 0 || m_allocator == nullptr) return false;
    void* block = m_allocator->AllocateAligned(sizeof(FX4CG::FXCGSfxCtrl) * static_cast<zk_size_t>(m_count),
                                               alignof(FX4CG::FXCGSfxCtrl));
    GameManager* game = GetGameManager();
    RaveloSfxSystem* sfx = game != nullptr ? game->GetSfxSystem() : nullptr;
    if (block != nullptr) {
        m_handles = static_cast<FX4CG::FXCGSfxCtrl*>(block);
        for (zk_int32 i = 0; i < m_count; ++i) new (&m_handles[i]) FX4CG::FXCGSfxCtrl();
    }
    if (m_handles == nullptr || sfx == nullptr) {
        Stop(m_count);
        return false;
    }
    for (zk_int32 i = 0; i < m_count; ++i) {
        Matrix44 at = Matrix44::Identity();
        at.row[3] = {positions[i].x, positions[i].y, positions[i].z, 1.0f};
        sfx->CreateSfxAtMatrix(&m_handles[i], m_effectId, at, 0, 255, 0);
    }
    return true;
}

void DemoSfxSlot::SetTransform(const Matrix44& matrix) {
    if (m_dummyPolyId >= 0 || m_handles == nullptr || m_count <= 0) return;
    Matrix44 placed = matrix;
    placed.row[3].w = 1.0f;
    PosQuat placement;
    placement.FromMatrix(&placement, &placed);
    m_handles[0].SetPosQuat(placement);
}

void DemoSfxSlot::FollowAttachment() {
    // Attached slots never start while the attachment points are not collected.
}

void DemoSfxSlot::Stop(zk_int32 count) {
    if (m_handles == nullptr) return;
    for (zk_int32 i = 0; i < count && i < m_count; ++i) {
        if (m_letFinish) {
            m_handles[i].SetParentMatrix(nullptr);
            m_handles[i].SetStatusFlag(false, 1);
            m_handles[i].DeleteRoot();
        } else {
            m_handles[i].SetStatusFlag(false, 1);
            m_handles[i].DeleteAll();
        }
    }
    for (zk_int32 i = 0; i < m_count; ++i) m_handles[i].~FXCGSfxCtrl();
    m_allocator->Free(m_handles);
    m_handles = nullptr;
}

FX4CG::FXCGSfxCtrl* DemoSfxSlot::GetHandle(zk_int32 i) const {
    return m_handles != nullptr && i >= 0 && i < m_count ? &m_handles[i] : nullptr;
}

bool DemoSfxSlot::AreEffectsEnded() const {
    for (zk_int32 i = 0; m_handles != nullptr && i < m_count; ++i)
        if (!m_handles[i].IsEmpty()) return false;
    return true;
}

void DemoSfxSlot::ClearStatus(zk_uint32 bit) {
    for (zk_int32 i = 0; m_handles != nullptr && i < m_count; ++i) m_handles[i].SetStatusFlag(false, bit);
}

void DemoSfxSlot::ReleaseEffects() {
    for (zk_int32 i = 0; m_handles != nullptr && i < m_count; ++i) {
        m_handles[i].SetParentMatrix(nullptr);
        m_handles[i].DeleteRoot();
    }
}
