/*
 * Binds model data to a live instance and carries that instance's state from frame to frame.
 * SetModelResource goes through SetModelData, and both begin with ReleaseModelData, so a bind
 * starts from a cleared control and a failed one leaves nothing of the old model behind. Update
 * then saves the bone and world matrices as the previous frame's and advances the environment
 * fade. CrossFadeTo mostly changes only the fade state; StepCrossFade passes it to the draw
 * parameters through WriteEnvironment. The render item points back at the control, so it is
 * detached before the control lets go of it.
 */
#include "Title/Source/Graphics/AppModel/AppFlverModelCtrl.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKReferenceCountObject.h"
#include "Framework/Source/Draw/SG/SGLayer.h"
#include "Framework/Source/Draw/SG/SGObject.h"
#include "Title/Source/Graphics/AppModel/AppFlverModelData.h"
#include "Title/Source/Graphics/AppModel/AppFlverModelInstanceParam.h"
#include "Title/Source/Graphics/AppModel/AppFlverModelResourceObject.h"
#include "Title/Source/Graphics/AppModel/ModelDrawConstants.h"
#include "Title/Source/Graphics/Model/FlverModelData.h"
#include "Title/Source/Graphics/Model/ModelDataBase.h"
#include "Title/Source/Graphics/Model/ModelMatrixMath.h"

namespace AppFlverModelCtrlDetail {

// Shared by all controls: StepCrossFade compares it with a control's own pass stamp to tell
// whether the model was drawn lately.
zk_uint32 g_currentFrame = 0;

// Previous-frame bone matrices come from the control's matrix heap, or the C++ heap without one.
Matrix34* AllocateMatrices(ZKKR::ZKAllocator* allocator, zk_uint32 count) {
    const zk_size_t bytes = sizeof(Matrix34) * count;
    // Both branches give 16-byte alignment, and the C++ heap branch returns null on failure
    // instead of throwing, so the caller has to test the result.
    void* block = allocator != nullptr ? allocator->AllocateAligned(bytes, 16)
                                       : ::operator new(bytes, std::align_val_t(16), std::nothrow);
    return static_cast<Matrix34*>(block);
}

// Needs the same allocator that AllocateMatrices was given, since the block goes back to the heap
// chosen by that pointer. The aligned delete pairs with the aligned new.
void FreeMatrices(ZKKR::ZKAllocator* allocator, Matrix34* matrices) {
    if (matrices == nullptr) return;
    if (allocator != nullptr)
        allocator->Free(matrices);
    else
        ::operator delete(matrices, std::align_val_t(16));
}

// Row-vector transform: p' = p · M, translation in the last row.
Vector4 TransformPoint(const Matrix44& m, zk_float32 x, zk_float32 y, zk_float32 z) {
    return Vector4{x * m.row[0].x + y * m.row[1].x + z * m.row[2].x + m.row[3].x,
                   x * m.row[0].y + y * m.row[1].y + z * m.row[2].y + m.row[3].y,
                   x * m.row[0].z + y * m.row[1].z + z * m.row[2].z + m.row[3].z, 1.0f};
}

}  // namespace AppFlverModelCtrlDetail

// A default box is inverted (minimum FLT_MAX, maximum -FLT_MAX), so merging into it yields the
// other box, and merging an empty box changes nothing. No caller needs a special first case.
void AppModelBox::Merge(const AppModelBox& other) {
    minimum = Vector4{std::min(minimum.x, other.minimum.x), std::min(minimum.y, other.minimum.y),
                      std::min(minimum.z, other.minimum.z), 1.0f};
    maximum = Vector4{std::max(maximum.x, other.maximum.x), std::max(maximum.y, other.maximum.y),
                      std::max(maximum.z, other.maximum.z), 1.0f};
}

AppFlverModelCtrl::AppFlverModelCtrl(ZKKR::ZKAllocator* allocator)
    : ModelCtrl(allocator),
      m_allocator(allocator),
      m_matrixAllocator(allocator),
      m_previousWorld(ModelMatrixMath::IdentityRows()) {}

AppFlverModelCtrl::~AppFlverModelCtrl() {
    ReleaseModelData();
    DropRenderItem();
    FreePreviousBones();
    m_resource.Assign(nullptr);
    m_resourceObject = nullptr;
}

void AppFlverModelCtrl::DrawDefault(GXDrawCommandList* pass) {
    DrawModel(pass, ModelDrawTemplate{});
}

// Part 0 is required and part 1 is optional. False can come after the release, so the control may
// have lost its former model even though nothing new was bound.
bool AppFlverModelCtrl::SetModelData(AppFlverModelData* modelData) {
    ReleaseModelData();
    if (modelData == nullptr || modelData->GetFlver(0) == nullptr) return false;

    // The adapters are made with no reference of their own; the base takes one each.
    ModelDataBase* parts[kPartCount] = {};
    for (zk_int32 i = 0; i < 2; ++i) {
        Flver::FlverModelData* flver = modelData->GetFlver(i);
        if (flver == nullptr) continue;
        parts[i] = FlverModelDataAdapter::Create(flver, m_allocator);
        if (parts[i] == nullptr) {
            for (ModelDataBase*& made : parts) {
                // An adapter nobody references is destroyed by taking one reference and dropping
                // it again.
                ModelDataBase* held = nullptr;
                ZKUT::HoldRef(held, made);
                ZKUT::DropRef(held);
                made = nullptr;
            }
            return false;
        }
    }
    if (!ModelCtrl::SetModelData(parts)) return false;

    m_modelData = modelData;
    // Counted only once every step that can fail is past, so a failed bind has no use to give
    // back. ReleaseModelData drops it.
    modelData->AddUse();
    const Flver::FlverModelData* flver = modelData->GetFlver(0);
    m_secondaryDrawFlags[0] = ModelDrawConstants::IsReflective(flver) ? 1 : 0;
    m_secondaryDrawFlags[1] = ModelDrawConstants::UsesDepthTexture(flver) ? 1 : 0;
    m_secondaryDrawFlags[2] = ModelDrawConstants::HasSpecialPass(flver) ? 1 : 0;
    UpdateBounds();
    m_copiedValue = modelData->GetDrawSettings().copiedValue;
    return true;
}

void AppFlverModelCtrl::ReleaseModelData() {
    RemoveFromScene();
    if (m_modelData != nullptr) {
        m_modelData->DropUse();
        m_modelData = nullptr;
    }
    m_resource.Assign(nullptr);
    m_resourceObject = nullptr;
    // The array is sized for the old model's bones and cannot serve the next one.
    // m_previousBonesRequested stays set, so ArePreviousBonesRequested still reports the wish
    // after a rebind.
    FreePreviousBones();
    channelMaskEnabled = 0;
    m_cubeEnvCurrent = nullptr;
    m_cubeEnvPrevious = nullptr;
    m_cubeEnvFade = 0.0f;
    // Makes the first environment after the next bind appear at once instead of fading in from
    // nothing.
    m_cubeEnvFirst = 1;
    // The draw parameters must not keep naming an environment the control has let go of.
    WriteEnvironment(nullptr, nullptr, 0);
    DestroyInstanceParams();
    ModelCtrl::ReleaseModelData();
}

void AppFlverModelCtrl::SetWorldMatrix(const Matrix44& world) {
    ModelCtrl::SetWorldMatrix(world);
    UpdateScaleInfo();
}

// Rebuilds the local box from the parts under an identity matrix, then folds in the pending box.
// Resetting the pending box at the end makes each contribution count for one rebuild only, so the
// local box can shrink again.
void AppFlverModelCtrl::UpdateBounds() {
    ModelBox parts;
    GetBoundingBox(parts, ModelMatrixMath::IdentityRows());
    AppModelBox merged;
    if (!parts.IsEmpty()) {
        merged.minimum = Vector4{parts.minimum.x, parts.minimum.y, parts.minimum.z, 1.0f};
        merged.maximum = Vector4{parts.maximum.x, parts.maximum.y, parts.maximum.z, 1.0f};
    }
    merged.Merge(m_pendingBox);
    m_localBox = merged;
    m_pendingBox = AppModelBox{};
}

void AppFlverModelCtrl::GrowPendingBox(const AppModelBox& box) {
    m_pendingBox.Merge(box);
}

AppModelBox AppFlverModelCtrl::GetWorldBox() const {
    AppModelBox result;
    // An empty box holds FLT_MAX extremes, which would overflow or give nonsense when transformed.
    if (m_localBox.IsEmpty()) return result;
    const Matrix44& world = GetWorldMatrix();
    // Bits 0, 1 and 2 of the counter choose maximum or minimum for x, y and z: corner 5 (binary
    // 101) is maximum x, minimum y, maximum z. All eight are needed because a rotation can make
    // any of them the extreme one.
    for (zk_int32 corner = 0; corner < 8; ++corner) {
        const zk_float32 x = (corner & 1) ? m_localBox.maximum.x : m_localBox.minimum.x;
        const zk_float32 y = (corner & 2) ? m_localBox.maximum.y : m_localBox.minimum.y;
        const zk_float32 z = (corner & 4) ? m_localBox.maximum.z : m_localBox.minimum.z;
        const Vector4 p = AppFlverModelCtrlDetail::TransformPoint(world, x, y, z);
        AppModelBox point;
        point.minimum = p;
        point.maximum = p;
        result.Merge(point);
    }
    return result;
}

void AppFlverModelCtrl::AllocateBoneMatrices() {
    m_previousBonesRequested = 1;
    FreePreviousBones();
    const zk_uint32 count = const_cast<AppFlverModelCtrl*>(this)->GetPose().GetBoneCount();
    const Matrix34* current = GetCurrentMatrices();
    if (count == 0 || current == nullptr) return;
    Matrix34* matrices = AppFlverModelCtrlDetail::AllocateMatrices(m_matrixAllocator, count);
    if (matrices == nullptr) return;
    // Seeded with the current pose, so the model shows no bone motion until the pose next changes.
    std::memcpy(static_cast<void*>(matrices), current, sizeof(Matrix34) * count);
    m_previousBones = matrices;
    m_previousBoneCount = count;
}

// Copies whatever the bones and world matrix hold at the call. Values set afterwards differ from
// the copies by one frame's motion; set before it, they would equal them.
void AppFlverModelCtrl::Update(zk_float32 frameTime) {
    if (m_previousBoneCount != 0) {
        const Matrix34* current = GetCurrentMatrices();
        // A rebind frees the array, so the counts agree; the minimum keeps a mismatch harmless.
        const zk_uint32 count = std::min(m_previousBoneCount, GetPose().GetBoneCount());
        if (current != nullptr && count != 0)
            std::memcpy(static_cast<void*>(m_previousBones), current, sizeof(Matrix34) * count);
    }
    m_previousWorld = GetWorldMatrix();
    if (m_cubeEnvFadeEnabled != 0) StepCrossFade(frameTime);
}

void AppFlverModelCtrl::CrossFadeTo(const IblCubeRecord* environment) {
    // Without fading, or for the first environment since the bind, the change is immediate. The
    // first-use mark is cleared only while fading is enabled, so the first change after enabling
    // it may also be immediate.
    if (m_cubeEnvFadeEnabled == 0 || m_cubeEnvFirst != 0) {
        if (m_cubeEnvFadeEnabled != 0) {
            m_cubeEnvFirst = 0;
            m_cubeEnvPrevious = nullptr;
            m_cubeEnvFade = 0.0f;
        }
        m_cubeEnvCurrent = environment;
        WriteEnvironment(environment, nullptr, 0);
        return;
    }
    if (environment == m_cubeEnvCurrent) return;
    if (environment == m_cubeEnvPrevious) {
        // Fading back to where the fade came from keeps its progress.
        std::swap(m_cubeEnvCurrent, m_cubeEnvPrevious);
        // The weight is the share of the environment faded from, so swapping the two inverts it: A
        // to B with 0.7 of A left becomes B to A with 0.3 of B left, the same mix. A null request
        // after a finished fade also lands here, as the previous pointer is null then: weight 0
        // becomes 1 and the old environment fades out to none.
        m_cubeEnvFade = 1.0f - m_cubeEnvFade;
        return;
    }
    // Past half way the older environment still dominates what is shown, so it stays the one
    // faded from.
    if (m_cubeEnvFade < 0.5f) m_cubeEnvPrevious = m_cubeEnvCurrent;
    m_cubeEnvCurrent = environment;
    // The draw parameters are untouched here; the next StepCrossFade writes the new pair.
    m_cubeEnvFade = 1.0f;
}

void AppFlverModelCtrl::StepCrossFade(zk_float32 frameTime) {
    if (!(m_cubeEnvFade > 0.0f)) return;
    m_cubeEnvFade -= FadeSpeed() * frameTime;
    // Summed in 64 bits so a stamp near the 32-bit limit cannot wrap. With a window of 4, a model
    // stamped in frame 10 still fades in frame 14 and ends its fade in frame 15.
    const bool drawnLately = zk_uint64{m_passFrameStamps[kStampAny]} + kFadeFrameWindow >=
                             zk_uint64{AppFlverModelCtrlDetail::g_currentFrame};
    if (m_cubeEnvFade > 0.0f && drawnLately) {
        // The weight is rounded to a byte: a fade of 1.0 after 0.25 s at speed 2.0 is 0.5, and
        // 127.5 + 0.5 gives 128.
        WriteEnvironment(m_cubeEnvCurrent, m_cubeEnvPrevious,
                         static_cast<zk_uint8>(m_cubeEnvFade * 255.0f + 0.5f));
        return;
    }
    // A model nobody sees has nothing to fade: it ends the fade instead of finishing it later.
    m_cubeEnvFade = 0.0f;
    m_cubeEnvPrevious = nullptr;
    WriteEnvironment(m_cubeEnvCurrent, nullptr, 0);
}

void AppFlverModelCtrl::SetCubeEnvFadeEnabled(bool on) {
    m_cubeEnvFadeEnabled = on ? 1 : 0;
    if (on) return;
    // Update takes no more fade steps once the switch is off, so the final state is written here;
    // otherwise a half-finished mix would stay in the draw parameters.
    WriteEnvironment(m_cubeEnvCurrent, nullptr, 0);
    m_cubeEnvPrevious = nullptr;
    m_cubeEnvFade = 0.0f;
}

void AppFlverModelCtrl::DropCubeEnv(const IblCubeRecord* environment) {
    // Null is refused first because it would match an empty slot.
    if (environment == nullptr || (environment != m_cubeEnvCurrent && environment != m_cubeEnvPrevious)) return;
    if (environment == m_cubeEnvCurrent) m_cubeEnvCurrent = nullptr;
    if (environment == m_cubeEnvPrevious) {
        m_cubeEnvPrevious = nullptr;
        m_cubeEnvFade = 0.0f;
    }
    // Rewrites the draw parameters at once, since they hold the same pointers and the owner may
    // free the record next. If the environment faded from remains, it keeps the weight last
    // written.
    WriteEnvironment(m_cubeEnvCurrent, m_cubeEnvPrevious,
                     m_cubeEnvPrevious != nullptr ? m_drawParams.previousEnvironmentWeight : zk_uint8{0});
}

void AppFlverModelCtrl::WriteEnvironment(const IblCubeRecord* current, const IblCubeRecord* previous,
                                         zk_uint8 weight) {
    m_drawParams.currentEnvironment = current;
    m_drawParams.previousEnvironment = previous;
    m_drawParams.previousEnvironmentWeight = weight;
}

zk_float32& AppFlverModelCtrl::FadeSpeed() {
    static zk_float32 speed = 2.0f;
    return speed;
}

zk_uint32 AppFlverModelCtrl::GetCurrentFrame() {
    return AppFlverModelCtrlDetail::g_currentFrame;
}
void AppFlverModelCtrl::SetCurrentFrame(zk_uint32 frame) {
    AppFlverModelCtrlDetail::g_currentFrame = frame;
}

bool AppFlverModelCtrl::IsModelDataSpecial() const {
    if (m_modelData == nullptr) return false;
    const ModelDrawSettings& settings = m_modelData->GetDrawSettings();
    return settings.specialFlag != 0 || settings.drawType == 2;
}

// The object belongs to the control and is destroyed by ReleaseModelData, so a returned pointer
// must not be kept across a rebind. A failed allocation leaves the slot null and the next call
// tries again.
AppFlverModelInstanceParam* AppFlverModelCtrl::GetInstanceParam(zk_uint32 slot) {
    if (slot >= kInstanceParamCount) return nullptr;
    if (m_instanceParams[slot] == nullptr)
        m_instanceParams[slot] = SGMemory::New<AppFlverModelInstanceParam>(m_allocator, m_allocator);
    return m_instanceParams[slot];
}

void AppFlverModelCtrl::SetInstanceTransform(InstanceTransform* transform) {
    if (AppFlverModelInstanceParam* param = GetInstanceParam(0)) param->SetTransform(transform);
}

void AppFlverModelCtrl::DestroyInstanceParams() {
    for (AppFlverModelInstanceParam*& param : m_instanceParams) {
        SGMemory::Delete(m_allocator, param);
        param = nullptr;
    }
}

// Needs bound data with meshes in part 0. The bounds are those of this moment; after the model
// moves, RefreshSceneBox has to update them.
void AppFlverModelCtrl::AddToScene(SGLayer* layer) {
    if (!PartHasMeshes(0)) return;
    const AppModelBox world = GetWorldBox();
    auto* item = SGObject::Create<TSGRenderItem<AppFlverModelCtrl>>(
        m_allocator, this, SGBox::Make(world.minimum, world.maximum));
    if (item != m_renderItem) {
        // The old item leaves its layer too: left there it would keep queueing this control.
        RemoveFromScene();
        m_renderItem = item;
        // The control's own reference, given back by DropRenderItem.
        if (item != nullptr) item->AddRef();
    }
    if (m_renderItem == nullptr) return;
    // Previous bones add 4 and the draw setting adds 8, so both together give 15. The flags are
    // worked out at this call: bones allocated later do not add theirs by themselves.
    zk_uint32 flags = 3;
    if (m_previousBones != nullptr) flags |= 4;
    if (m_modelData != nullptr && m_modelData->GetDrawSettings().renderItemFlag != 0) flags |= 8;
    // The mask keeps the shift within 0..31, as a shift by 32 or more is undefined; layer 33
    // becomes bit 1.
    m_renderItem->SetFlags(flags, 1u << (m_sceneLayer & 31u));
    if (layer != nullptr) layer->AddItem(m_renderItem);
}

void AppFlverModelCtrl::RemoveFromScene() {
    if (m_renderItem == nullptr) return;
    // The owner goes first so the item can no longer reach this control. The control's reference
    // is dropped last, which keeps the item alive while the layer removes it.
    m_renderItem->SetOwner(nullptr);
    if (SGLayer* layer = m_renderItem->GetLayer()) layer->RemoveItem(m_renderItem);
    DropRenderItem();
}

void AppFlverModelCtrl::DropRenderItem() {
    if (m_renderItem == nullptr) return;
    TSGRenderItem<AppFlverModelCtrl>* item = m_renderItem;
    m_renderItem = nullptr;
    item->SetOwner(nullptr);
    item->Release();
}

// Takes the box from the parts under the current world matrix, not from m_localBox. Without
// geometry the item gets a default box.
void AppFlverModelCtrl::RefreshSceneBox() {
    if (m_renderItem == nullptr) return;
    ModelBox box;
    GetBoundingBox(box, GetWorldMatrix());
    if (box.IsEmpty()) {
        m_renderItem->SetBounds(SGBox{});
        return;
    }
    m_renderItem->SetBounds(SGBox::Make(box.minimum, box.maximum));
}

void AppFlverModelCtrl::FreePreviousBones() {
    AppFlverModelCtrlDetail::FreeMatrices(m_matrixAllocator, m_previousBones);
    m_previousBones = nullptr;
    // The zero count is what stops Update from copying into the freed array.
    m_previousBoneCount = 0;
}

bool AppFlverModelCtrl::SetModelResource(AppFlverModelResourceObject* resource) {
    // Binding the resource this control already holds: the release below may drop its last
    // reference, so it is kept alive until the new binding holds it.
    if (resource != nullptr) resource->AddReference();
    ReleaseModelData();
    const bool bound = resource != nullptr && SetModelData(resource->GetModelData());
    // Has to follow SetModelData, whose own release clears m_resource and would undo an earlier
    // assignment.
    if (bound) {
        // The holder counts one use and one reference; dropping it stamps the release time and
        // lets the last use unregister the resource.
        m_resource.Assign(resource);
        m_resourceObject = resource;
    }
    // Gives back the temporary reference from the top. After a successful bind m_resource keeps
    // the resource alive.
    if (resource != nullptr) resource->Release();
    return bound;
}
