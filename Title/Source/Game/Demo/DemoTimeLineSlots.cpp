/*
 * Starts, moves and ends the effects or sounds of one placement. StartAt, StartOnCharacter and
 * StartOnModel record what is followed, set m_count and work out positions; they meet in
 * StartPositions, which calls the subclass's Start, then SetTransform and FollowAttachment. Those
 * two split the work by m_dummyPolyId: a negative id lets the matrix place entry 0, any other lets
 * attachment point i place entry i. m_count is the length of the subclass's handle or sound array,
 * so it must be set before Start and stay unchanged until Stop has destroyed that array.
 */
#include "Title/Source/Game/Demo/DemoTimeLineSlots.h"

#include <new>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKTemporaryHeap.h"
#include "Title/Source/Game/Character/Core/CharacterCtrlBase.h"
#include "SfxFramework/Source/Handle/FXCGSfxCtrl.h"
#include "Title/Source/Game/Sfx/RaveloSfxSystem.h"
#include "Title/Source/Game/Sound/SoundID.h"
#include "Title/Source/Game/Sound/SoundObject.h"
#include "Title/Source/Game/World/Entity/GameEntity.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Graphics/Model/ModelDummyPolyAllCollector.h"

namespace DemoTimeLineSlotsDetail {

// The point's world matrix: rows x, y, forward and its position.
Matrix44 PointMatrix(const DummyPolyMatrixQuery& point) {
    zk_float32 rows[4][4];
    point.GetMatrix(rows);
    Matrix44 m;
    for (zk_int32 i = 0; i < 4; ++i) m.row[i] = Vector4{rows[i][0], rows[i][1], rows[i][2], rows[i][3]};
    return m;
}

}  // namespace DemoTimeLineSlotsDetail

void DemoTimeLineSlotBase::Reset() {
    // Has to come before the count is cleared: Stop destroys m_count entries, so with 0 it would
    // free the array without running their destructors.
    Stop(m_count);
    m_dummyPolyId = -1;
    m_count = 0;
    m_character = ChrHandle();
    m_model.Assign(nullptr);
}

void DemoTimeLineSlotBase::SetModel(GameEntity* model) { m_model.Assign(model); }

GameEntity* DemoTimeLineSlotBase::GetModel() const { return static_cast<GameEntity*>(m_model.Get()); }

zk_int32 DemoTimeLineSlotBase::CollectAttachments(ModelDummyPolyAllCollector& out) const {
    // A negative id collects nothing. A character that still resolves is the one asked, even if it
    // has no such point; the model gets its turn once the character handle yields nothing.
    if (m_dummyPolyId < 0) return 0;
    if (CharacterCtrlBase* character = m_character.GetCharacter())
        character->CollectDummyPolys(m_dummyPolyId, &out);
    else if (GameEntity* model = GetModel())
        model->CollectDummyPolys(m_dummyPolyId, &out);
    return static_cast<zk_int32>(out.GetCount());
}

zk_int32 DemoTimeLineSlotBase::CountAttachments() const {
    ModelDummyPolyAllCollector points(ZKKR::GetTemporaryAllocator());
    const zk_int32 n = CollectAttachments(points);
    // An unattached slot also gives 0: with id -1 and one effect, n is 0 while m_count is 1.
    return n == m_count ? n : 0;
}

bool DemoTimeLineSlotBase::StartOnPoints(const ModelDummyPolyAllCollector& points, const Matrix44& transform,
                                         zk_int32 argument) {
    const zk_int32 n = static_cast<zk_int32>(points.GetCount());
    // Start wants a plain array with w at 1, so the points are copied out. No points, no allocator
    // and a failed allocation all leave this null and share the exit below, where Reset also
    // forgets the character, the model and the id.
    Vector4* positions =
        n > 0 && m_allocator != nullptr
            ? static_cast<Vector4*>(m_allocator->AllocateAligned(sizeof(Vector4) * static_cast<zk_size_t>(n),
                                                                 alignof(Vector4)))
            : nullptr;
    if (positions == nullptr) {
        Reset();
        return false;
    }
    for (zk_int32 i = 0; i < n; ++i) {
        const Vector4 p = points[static_cast<zk_size_t>(i)].GetPosition();
        positions[i] = Vector4{p.x, p.y, p.z, 1.0f};
    }
    // Start sizes its array by m_count, so the count must be in place before the call.
    m_count = n;
    const bool started = StartPositions(positions, transform, argument);
    // Start reads the positions during the call and keeps no pointer to them, so the buffer goes
    // back whether it succeeded or not.
    m_allocator->Free(positions);
    return started;
}

bool DemoTimeLineSlotBase::StartOnModel(GameEntity* model, zk_int32 dummyPolyId, const Matrix44& transform,
                                        zk_int32 argument) {
    // Stored first because CollectAttachments reads the target and the id from the members.
    m_model.Assign(model);
    m_dummyPolyId = dummyPolyId;
    if (dummyPolyId < 0) {
        m_count = 1;
        Vector4 position{0.0f, 0.0f, 0.0f, 1.0f};
        if (model != nullptr) {
            Matrix44 world;
            GetEntityWorldMatrix(&world, model);
            position = Vector4{world.row[3].x, world.row[3].y, world.row[3].z, 1.0f};
        }
        // The position found here serves for Start; as the id is negative, SetTransform then
        // places the single entry by the transform.
        return StartPositions(&position, transform, argument);
    }
    ModelDummyPolyAllCollector points(ZKKR::GetTemporaryAllocator());
    CollectAttachments(points);
    return StartOnPoints(points, transform, argument);
}

bool DemoTimeLineSlotBase::StartPositions(const Vector4* positions, const Matrix44& transform, zk_int32 argument) {
    if (!Start(positions, argument)) {
        Reset();
        return false;
    }
    // One of these two acts: SetTransform for a negative id, FollowAttachment otherwise. Attached
    // entries thus get their points' placement in the call that starts them, not a frame later.
    SetTransform(transform);
    FollowAttachment();
    return true;
}

bool DemoTimeLineSlotBase::StartAt(const Matrix44& transform, zk_int32 argument) {
    m_count = 1;
    // With no id FollowAttachment does nothing, so the entry stays where SetTransform last put it.
    m_dummyPolyId = -1;
    const Vector4 position{transform.row[3].x, transform.row[3].y, transform.row[3].z, 1.0f};
    return StartPositions(&position, transform, argument);
}

bool DemoTimeLineSlotBase::StartOnCharacter(ChrHandle character, zk_int32 dummyPolyId, const Matrix44& transform,
                                            zk_int32 argument) {
    m_character = character;
    m_dummyPolyId = dummyPolyId;
    if (dummyPolyId >= 0) {
        ModelDummyPolyAllCollector points(ZKKR::GetTemporaryAllocator());
        // Without this check a vanished character would make CollectAttachments fall back to a
        // model set earlier. The empty collector makes StartOnPoints reset the slot instead.
        if (character.GetCharacter() != nullptr) CollectAttachments(points);
        return StartOnPoints(points, transform, argument);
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
    GameWorld* game = GetGameWorld();
    RaveloSfxSystem* sfx = game != nullptr ? game->GetSfxSystem() : nullptr;
    if (block != nullptr) {
        m_handles = static_cast<FX4CG::FXCGSfxCtrl*>(block);
        for (zk_int32 i = 0; i < m_count; ++i) new (&m_handles[i]) FX4CG::FXCGSfxCtrl();
    }
    // The handles are already constructed when the effect system turns out to be missing, so Stop
    // tears them down and frees the block; with no block it returns at once.
    if (m_handles == nullptr || sfx == nullptr) {
        Stop(m_count);
        return false;
    }
    for (zk_int32 i = 0; i < m_count; ++i) {
        // Effects are created unrotated. Their rotation comes afterwards, from SetTransform or
        // FollowAttachment.
        Matrix44 at = Matrix44::Identity();
        at.row[3] = {positions[i].x, positions[i].y, positions[i].z, 1.0f};
        sfx->CreateSfxAtMatrix(&m_handles[i], m_effectId, at, 0, 255, false);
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
    if (m_dummyPolyId < 0 || m_handles == nullptr) return;
    ModelDummyPolyAllCollector points(ZKKR::GetTemporaryAllocator());
    // Points that came or went leave the effects where they are.
    if (CollectAttachments(points) != m_count) return;
    for (zk_int32 i = 0; i < m_count; ++i) {
        Matrix44 at = DemoTimeLineSlotsDetail::PointMatrix(points[static_cast<zk_size_t>(i)]);
        PosQuat placement;
        placement.FromMatrix(&placement, &at);
        m_handles[i].SetPosQuat(placement);
    }
}

void DemoSfxSlot::Stop(zk_int32 count) {
    if (m_handles == nullptr) return;
    // The count limits which effects are told to end, not which handles are destroyed. With count
    // 1 and three handles, one effect is ended here, then all three handles are destroyed below
    // because the whole array is freed.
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
    // Null marks the slot as stopped, so a second Stop, such as the destructor's after a Reset,
    // does nothing.
    m_handles = nullptr;
}

FX4CG::FXCGSfxCtrl* DemoSfxSlot::GetHandle(zk_int32 i) const {
    return m_handles != nullptr && i >= 0 && i < m_count ? &m_handles[i] : nullptr;
}

bool DemoSfxSlot::AreEffectsEnded() const {
    // A slot without handles counts as ended, so one that was never started or is already stopped
    // gives true.
    for (zk_int32 i = 0; m_handles != nullptr && i < m_count; ++i)
        if (!m_handles[i].IsEmpty()) return false;
    return true;
}

void DemoSfxSlot::ClearStatus(zk_uint32 bit) {
    for (zk_int32 i = 0; m_handles != nullptr && i < m_count; ++i) m_handles[i].SetStatusFlag(false, bit);
}

void DemoSfxSlot::ReleaseEffects() {
    // The handle array stays allocated, so AreEffectsEnded can still be asked while the effects
    // play out; Stop frees it.
    for (zk_int32 i = 0; m_handles != nullptr && i < m_count; ++i) {
        m_handles[i].SetParentMatrix(nullptr);
        m_handles[i].DeleteRoot();
    }
}

// ---- Sounds

bool DemoSoundSlot::Start(const Vector4* positions, zk_int32 argument) {
    Sound::SoundPlayback* sound = Sound::GetSoundPlayback();
    if (m_count <= 0 || m_allocator == nullptr) return false;
    void* block = m_allocator->AllocateAligned(sizeof(Sound::SoundObject) * static_cast<zk_size_t>(m_count),
                                               alignof(Sound::SoundObject));
    if (block == nullptr) return false;
    m_sounds = static_cast<Sound::SoundObject*>(block);
    for (zk_int32 i = 0; i < m_count; ++i) new (&m_sounds[i]) Sound::SoundObject();
    // Checked once the objects exist, so Stop can destroy them and free the block in one go.
    if (sound == nullptr) {
        Stop(m_count);
        return false;
    }
    // A category without a letter names no sound. The cut-scene holds the pause state, so its
    // sounds belong to the paused period.
    const Sound::SoundID id(m_category, m_number);
    // This counts as a successful start: the slot keeps its default-built objects, and Stop later
    // destroys them like any others.
    if (id.GetName()[0] == '\0') return true;
    for (zk_int32 i = 0; i < m_count; ++i) {
        if (argument != 0)
            m_sounds[i] = sound->PlaySound(id, Sound::kGroupPausedPeriod);
        else
            m_sounds[i] = sound->PlaySoundAt(id, {positions[i].x, positions[i].y, positions[i].z, 1.0f},
                                             Sound::kGroupPausedPeriod);
    }
    return true;
}

void DemoSoundSlot::SetTransform(const Matrix44& matrix) {
    if (m_dummyPolyId >= 0 || m_sounds == nullptr || m_count <= 0) return;
    // Sounds take the translation alone; the rotation in the matrix is not used.
    m_sounds[0].SetPosition({matrix.row[3].x, matrix.row[3].y, matrix.row[3].z, 1.0f});
}

void DemoSoundSlot::FollowAttachment() {
    if (m_dummyPolyId < 0 || m_sounds == nullptr) return;
    ModelDummyPolyAllCollector points(ZKKR::GetTemporaryAllocator());
    // As with effects, a changed number of points leaves the sounds where they are, since sound i
    // could no longer be matched to point i.
    if (CollectAttachments(points) != m_count) return;
    for (zk_int32 i = 0; i < m_count; ++i) {
        const Vector4 p = points[static_cast<zk_size_t>(i)].GetPosition();
        m_sounds[i].SetPosition({p.x, p.y, p.z, 1.0f});
    }
}

void DemoSoundSlot::Stop(zk_int32 count) {
    (void)count;
    if (m_sounds == nullptr) return;
    // Every sound the slot owns stops with it, whatever count the caller names.
    for (zk_int32 i = 0; i < m_count; ++i) {
        m_sounds[i].Stop();
        m_sounds[i].~SoundObject();
    }
    m_allocator->Free(m_sounds);
    m_sounds = nullptr;
}

zk_uint32 DemoSoundSlot::GetSound(zk_int32 i) const {
    return m_sounds != nullptr && i >= 0 && i < m_count ? m_sounds[i].GetCueHandle() : 0;
}
