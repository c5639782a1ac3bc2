/*
 * Runs a character's visible model from binding its data to taking it out of the scene graph.
 * Initialize binds and places the model, then registers a render item that draws through this
 * controller; Release and the destructor undo this. Update refreshes the bounds first, feeds them
 * to the render item and the level-of-detail control, then advances the model control and both
 * fades. The opacity fade scales by m_maxOpacity, which Initialize and SetColour set. Dummy
 * polygon lookups go through GetBoundModel, so they find nothing until model data is bound.
 */
#include "Title/Source/Game/Character/Model/CharacterModelCtrl.h"

#include <cmath>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Framework/Source/Draw/GX/GXTestVolume.h"
#include "Framework/Source/Draw/SG/SGLayer.h"
#include "Title/Source/Game/Character/Core/CharacterCtrlBase.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Source/Game/Character/Model/ChrModelLodCtrl.h"
#include "Title/Source/Game/Character/Model/ChrModelStandIns.h"
#include "Title/Source/Game/World/GameFrameRecord.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Game/World/Manager/GameCallLog.h"
#include "Title/Source/Graphics/AppModel/AppFlverModelData.h"
#include "Title/Source/Graphics/Model/DummyPolyMatrixQuery.h"
#include "Title/Source/Graphics/Model/ModelCtrl.h"

namespace CharacterModelCtrlDetail {

// Durations and opacities whose magnitude is at most this count as zero.
constexpr zk_float32 kEpsilon = 1.1920929e-7f;
constexpr zk_float32 kMinParameterDuration = 0.001f;
// A colour-set entry: four red, four green, four blue bytes.
constexpr zk_int32 kColourEntryBytes = 12;

// Serves both the model control and the render item; an owner without an allocator falls back to
// the same heap as no owner.
ZKKR::ZKAllocator* AllocatorOf(const CharacterCtrlBase* owner) {
    ZKKR::ZKAllocator* allocator = owner ? owner->GetAllocator() : nullptr;
    return allocator ? allocator : ZKKR::GetFallbackHeap();
}

// The centre of a box that is not empty (w 1).
Vector4 BoxCentre(const AppModelBox& box) {
    return Vector4{(box.minimum.x + box.maximum.x) * 0.5f, (box.minimum.y + box.maximum.y) * 0.5f,
                   (box.minimum.z + box.maximum.z) * 0.5f, 1.0f};
}

SGBox ToSceneBox(const AppModelBox& box) {
    return box.IsEmpty() ? SGBox{} : SGBox::Make(box.minimum, box.maximum);
}

}  // namespace CharacterModelCtrlDetail

CharacterModelCtrl::CharacterModelCtrl(CharacterCtrlBase* owner)
    : m_owner(owner),
      m_model(CharacterModelCtrlDetail::AllocatorOf(owner)),
      m_lod(std::make_unique<ChrModelLodCtrl>()) {}

CharacterModelCtrl::~CharacterModelCtrl() {
    GameCallLog::Add("CharacterModelCtrl", "Destroy");
    // The item may outlive this controller in its layer; it must not call back into it.
    m_releasing = true;
    // A virtual call from a destructor runs this class's version, so an override in a derived
    // class is not reached here.
    ReleaseRenderItem();
    m_model.ReleaseModelData();
}

void CharacterModelCtrl::Draw(GXDrawExecContext* context, const zk_uint32* passRecord) {
    (void)context;
    (void)passRecord;
    OnDraw();
}

bool CharacterModelCtrl::Initialize(AppFlverModelData* modelData, const Matrix44& placement) {
    GameCallLog::Add("CharacterModelCtrl", "Initialize");
    // Stored before the data is bound, so the placement survives the early return below.
    worldMatrix = placement;
    if (!m_model.SetModelData(modelData)) return false;
    m_model.AllocateBoneMatrices();
    m_model.SetWorldMatrix(placement);
    m_model.UpdateBounds();
    m_bounds = CharacterModelCtrlDetail::ToSceneBox(m_model.GetWorldBox());

    CharacterModelGame& game = GetCharacterModelGame();
    Vector4 centre = m_lod->GetCentre();
    if (m_model.PartHasMeshes(0)) {
        const AppModelBox& local = m_model.GetLocalBox();
        if (!local.IsEmpty()) centre = CharacterModelCtrlDetail::BoxCentre(local);
        // Drops the item of an earlier Initialize, which would otherwise stay in its layer beside
        // the new one.
        ReleaseRenderItem();
        m_renderItem = SGObject::Create<TSGRenderItem<CharacterModelCtrl>>(
            CharacterModelCtrlDetail::AllocatorOf(m_owner), this, m_bounds);
        if (m_renderItem) {
            // This reference is the controller's own and is paired with the Release in
            // ReleaseRenderItem.
            m_renderItem->AddRef();
            HandRenderItemFlags(m_renderItemFlags);
            if (SGLayer* layer = game.GetSceneLayer()) layer->AddItem(m_renderItem);
        }
    }
    m_lod->Setup(m_owner, centre, game.GetMapManager());
    // The bound model's own alpha becomes the ceiling that opacity fades run to or from.
    m_maxOpacity = m_model.colour.w;
    return true;
}

void CharacterModelCtrl::ReleaseRenderItem() {
    if (!m_releasing) GameCallLog::Add("CharacterModelCtrl", "ReleaseRenderItem");
    if (!m_renderItem) return;
    TSGRenderItem<CharacterModelCtrl>* item = m_renderItem;
    // Cleared first, so a repeated call returns early. The local pointer stays valid through
    // RemoveItem because the controller's reference is given up last.
    m_renderItem = nullptr;
    item->SetOwner(nullptr);
    if (SGLayer* layer = item->GetLayer()) layer->RemoveItem(item);
    item->Release();
}

void CharacterModelCtrl::Release() {
    GameCallLog::Add("CharacterModelCtrl", "Release");
    m_lod->Clear();
    m_releasing = true;
    ReleaseRenderItem();
    // Reset because the controller can be initialized again, and later render item releases should
    // be logged.
    m_releasing = false;
    m_model.ReleaseModelData();
}

void CharacterModelCtrl::UpdateModelControl(const zk_float32* frameTime) {
    m_model.Update(frameTime ? *frameTime : 0.0f);
}

void CharacterModelCtrl::Update(const zk_float32* frameTime) {
    const zk_float32 dt = frameTime ? *frameTime : 0.0f;
    GameCallLog::Add("CharacterModelCtrl", "Update", dt);
    CharacterModelGame& game = GetCharacterModelGame();

    // The bounds must be current before the render item and the level-of-detail control receive
    // them below.
    m_model.UpdateBounds();
    m_bounds = CharacterModelCtrlDetail::ToSceneBox(m_model.GetWorldBox());
    if (m_renderItem) m_renderItem->SetBounds(m_bounds);

    Matrix44 ownerMatrix = Matrix44::Identity();
    if (m_owner) m_owner->GetWorldMatrix(&ownerMatrix);
    m_lod->Update(dt, ownerMatrix, game.GetLodLevel(m_owner));
    m_lod->SetBounds(m_bounds);

    const zk_int32 stateIndex = game.GetModelStateIndex(m_owner);
    // Cross-fades on a change of state only. The remembered index starts at 0, so a character
    // whose first state is 0 starts no cross-fade.
    if (stateIndex != m_lastStateIndex) {
        m_model.CrossFadeTo(game.GetStateEnvironment(stateIndex));
        m_lastStateIndex = stateIndex;
    }

    m_model.Update(dt);
    StepFade(dt);
    StepParameterFade(dt);
}

bool CharacterModelCtrl::Draw(GXDrawCommandList* list) {
    const AppModelBox& local = m_model.GetLocalBox();
    Vector4 centre{0.0f, 0.0f, 0.0f, 1.0f};
    Vector4 half{0.0f, 0.0f, 0.0f, 0.0f};
    // An empty box is tested as a single point at the model's origin, with zero half extents.
    if (!local.IsEmpty()) {
        centre = CharacterModelCtrlDetail::BoxCentre(local);
        half = Vector4{(local.maximum.x - local.minimum.x) * 0.5f, (local.maximum.y - local.minimum.y) * 0.5f,
                       (local.maximum.z - local.minimum.z) * 0.5f, 0.0f};
    }
    const Vector4 worldCentre = GXVolumeMath::TransformPoint(centre, m_model.GetWorldMatrix());
    const bool visible = GetCharacterModelGame().IsBoxVisible(list, worldCentre, half);
    if (visible && drawOff == 0) {
        // Default options: no tint, full alpha, every pass.
        ModelDrawTemplate options;
        options.colour = 0xFF000000u;
        m_model.DrawModel(list, options);
    }
    // The visibility result is returned even when drawOff suppressed the drawing.
    return visible;
}

zk_int32 CharacterModelCtrl::StartFade(zk_float32 duration, zk_int32 fadeOut, zk_uint8 hideWhenFaded) {
    GameCallLog::AddValue("CharacterModelCtrl", "StartFade", fadeOut);
    // Written as a negated comparison so that a NaN duration is rejected along with zero and
    // negative ones.
    if (!(duration > 0.0f)) return 0;
    // The duration is near zero only before the first fade, since it is never reset afterwards;
    // that first fade runs its full length.
    if (std::fabs(m_fadeDuration) <= CharacterModelCtrlDetail::kEpsilon) {
        m_fadeRemaining = duration;
    } else {
        // Example: a 2 s fade-out with 0.5 s left has share 0.25. Reversed into a 4 s fade-in it
        // gets 4 - 1 = 3 s remaining, which is again 0.25 of the maximum opacity, so nothing
        // jumps. Once a fade has finished the share is 0: the same direction then has nothing left
        // to run, while the opposite one runs in full.
        const zk_float32 share = m_fadeRemaining / m_fadeDuration;
        // A reversed fade continues from the opacity the running one has reached.
        m_fadeRemaining = fadeOut == m_fadeOut ? share * duration : duration - share * duration;
    }
    m_fadeDuration = duration;
    m_fadeOut = fadeOut;
    m_hideWhenFaded = hideWhenFaded;
    // A zero-length step applies the starting opacity at once instead of at the next Update.
    StepFade(0.0f);
    return 0;
}

void CharacterModelCtrl::StartParameterFade(zk_float32 duration, zk_int32 mode) {
    if (duration < 0.0f) return;
    m_parameterDuration = duration;
    // The remaining time is kept above zero even for duration 0, because StepParameterFade skips
    // its work otherwise and the end value would never be written.
    m_parameterRemaining = duration > CharacterModelCtrlDetail::kMinParameterDuration
                               ? duration
                               : CharacterModelCtrlDetail::kMinParameterDuration;
    m_parameterMode = mode;
}

bool CharacterModelCtrl::IsInvisible() const {
    return std::fabs(m_model.colour.w) <= CharacterModelCtrlDetail::kEpsilon;
}

void CharacterModelCtrl::SetColour(const Vector4& colour) {
    m_model.colour = colour;
    // The new alpha is also the fade ceiling, so a running fade rescales to it on its next step.
    m_maxOpacity = colour.w;
}

void CharacterModelCtrl::SetOpacity(zk_float32 opacity) {
    // m_maxOpacity is deliberately not touched: StepFade calls this every step, and lowering the
    // ceiling here would compound the fade.
    m_model.colour.w = opacity;
    m_model.GetDrawParams().colourMultiplier.w = opacity;
}

void CharacterModelCtrl::SetColourSet(zk_int32 index) {
    if (index < 0 || index >= kColourSetCount) return;
    GameWorld* game = GetGameWorld();
    CharacterManager* characters = game ? game->GetCharacterManager() : nullptr;
    if (!characters) return;
    const auto* row = static_cast<const zk_uint8*>(
        characters->GetEnemyColorParam(GetCharacterModelGame().GetColourId(m_owner)));
    if (!row) return;
    const zk_uint8* entry = row + index * CharacterModelCtrlDetail::kColourEntryBytes;
    // The channels are stored in separate groups, so colour i takes bytes i, 4 + i and 8 + i. For
    // index 2 the entry starts at byte 24, and colour 1 reads bytes 25, 29 and 33; values 0x10,
    // 0x20 and 0x30 pack to 0xFF102030.
    for (zk_int32 i = 0; i < 4; ++i)
        m_model.colourSet[i] = 0xFF000000u | static_cast<zk_uint32>(entry[i]) << 16 |
                               static_cast<zk_uint32>(entry[4 + i]) << 8 |
                               static_cast<zk_uint32>(entry[8 + i]);
}

void CharacterModelCtrl::SetModelFlags(zk_int32 flags) {
    // Kept unmodified so that StepFade can derive the hidden variant from it and later restore it.
    m_modelFlags = flags;
    m_model.SetOwnerDrawFlags(static_cast<zk_uint32>(flags), kFlagMask);
}

void CharacterModelCtrl::SetRenderItemFlags(zk_int32 flags) {
    m_renderItemFlags = flags;
    HandRenderItemFlags(flags);
}

void CharacterModelCtrl::SetWorldMatrix(const Matrix44& matrix) {
    worldMatrix = matrix;
    m_model.SetWorldMatrix(matrix);
}

void CharacterModelCtrl::UpdateTransform(const GameFrameRecord& frame) {
    GameCallLog::Add("CharacterModelCtrl", "UpdateTransform", frame.frameTime);
}

ModelCtrl* CharacterModelCtrl::GetBoundModel() const {
    // The accessor is const but hands out a mutable model, so callers can change this controller's
    // state through it.
    AppFlverModelCtrl& own = const_cast<AppFlverModelCtrl&>(m_model);
    return own.GetModelData() ? &own : nullptr;
}

ModelBonePose* CharacterModelCtrl::GetPoseBuffer() const {
    AppFlverModelCtrl& own = const_cast<AppFlverModelCtrl&>(m_model);
    return own.GetModelData() ? &own.GetPose() : nullptr;
}

const AppFlverModelCtrl* CharacterModelCtrl::GetDrawModel() const {
    return m_model.GetModelData() ? &m_model : nullptr;
}

bool CharacterModelCtrl::FindDummyPoly(DummyPolyMatrixQuery& query, zk_int32 id, const Matrix44& reference) {
    ModelCtrl* object = GetBoundModel();
    if (!object) return false;
    // Searching into a local leaves the caller's query as it was on a miss.
    DummyPolyMatrixQuery found;
    object->FindDummyPoly(found, id, reference);
    if (found.IsEmpty()) return false;
    query = found;
    return true;
}

bool CharacterModelCtrl::GetDummyPoly(DummyPolyMatrixQuery& query, zk_int32 entry, const Matrix44& reference) {
    ModelCtrl* object = GetBoundModel();
    // Negative entries are refused before the unsigned cast, which would turn -1 into 4294967295.
    if (!object || entry < 0) return false;
    DummyPolyMatrixQuery found;
    object->GetDummyPoly(found, static_cast<zk_uint32>(entry), reference);
    if (found.IsEmpty()) return false;
    query = found;
    return true;
}

void CharacterModelCtrl::CollectDummyPolys(zk_int32 id, ModelDummyPolyCollector* collector,
                                           const Matrix44& reference) {
    ModelCtrl* object = GetBoundModel();
    if (object && collector) object->CollectDummyPolys(id, collector, reference);
}

// Without a render item nothing is handed on; the value SetRenderItemFlags stored reaches the item
// when Initialize creates one.
void CharacterModelCtrl::HandRenderItemFlags(zk_int32 flags) {
    if (m_renderItem) m_renderItem->SetFlags(static_cast<zk_uint32>(flags), kFlagMask);
}

void CharacterModelCtrl::StepFade(zk_float32 dt) {
    if (m_fadeRemaining == 0.0f) return;
    m_fadeRemaining -= dt;
    // Clamped to exactly zero, because the early return above and IsFading compare with 0.
    if (m_fadeRemaining < 0.0f) m_fadeRemaining = 0.0f;
    const zk_float32 share = m_fadeDuration != 0.0f ? m_fadeRemaining / m_fadeDuration : 0.0f;
    // With a maximum of 0.8 and 0.5 s left of 2 s, e is 0.2: a fade-out shows 0.2, a fade-in 0.6.
    const zk_float32 e = share * m_maxOpacity;
    const zk_float32 opacity = m_fadeOut != 0 ? e : m_maxOpacity - e;
    SetOpacity(opacity);
    // With m_hideWhenFaded set, drawing stays off while the fade runs and returns only at the end
    // of a fade whose direction is not 1.
    m_model.drawEnabled = (m_hideWhenFaded == 0 || (m_fadeRemaining == 0.0f && m_fadeOut != 1)) ? 1 : 0;

    const zk_uint8 hidden = opacity <= kHiddenOpacity ? 1 : 0;
    // Flags are handed on only when the hidden state flips. The stored words keep their visible
    // bit, so 15 goes out as 13 when hiding and as 15 again when showing.
    if (hidden != m_hidden) {
        const zk_int32 itemFlags = hidden ? (m_renderItemFlags & ~kVisibleFlag) : m_renderItemFlags;
        HandRenderItemFlags(itemFlags);
        const zk_int32 modelFlags = hidden ? (m_modelFlags & ~kVisibleFlag) : m_modelFlags;
        m_model.SetOwnerDrawFlags(static_cast<zk_uint32>(modelFlags), kFlagMask);
        m_hidden = hidden;
    }
}

void CharacterModelCtrl::StepParameterFade(zk_float32 dt) {
    if (!(m_parameterRemaining > 0.0f)) return;
    m_parameterRemaining -= dt;
    if (m_parameterRemaining < 0.0f) m_parameterRemaining = 0.0f;
    // A zero duration gives f = 0, so its first step lands directly on the end value.
    const zk_float32 f = std::fabs(m_parameterDuration) <= CharacterModelCtrlDetail::kEpsilon
                             ? 0.0f
                             : m_parameterRemaining / m_parameterDuration;
    // With the default range 0 to 1.1 and a quarter of the time left, mode 0 gives 0.825 and mode
    // 1 gives 0.275.
    zk_float32 value = 0.0f;
    if (m_parameterMode == 0)
        value = parameterTo + (parameterFrom - parameterTo) * f;
    else if (m_parameterMode == 1)
        value = parameterFrom + (parameterTo - parameterFrom) * f;
    m_model.parameterValue = value;
}
