/*
 * Plays animations in layers kept in a singly linked list, newest first, and blends their combined
 * pose into a model. Setup must succeed before Play can start anything; Play then builds a
 * control, a layer and sometimes a TimeAct player. Callers reach layers later through keys that
 * FindLayer resolves. Update moves the fades, frees dead layers, takes the root motion and steps
 * the controls. BlendIntoPose then samples the shared animated skeleton and uses the total weight
 * that the last Update computed, so a new layer has no effect on the pose before an Update has
 * counted it.
 */
#include "Title/Source/Graphics/Animation/Playback/MdlAnimationPlayer.h"

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Kernel/ZKTemporaryHeap.h"
#include "Framework/Source/Memory/AppMemoryManager.h"
#include "Title/Source/Graphics/Animation/Playback/MdlAnimatedSkeleton.h"
#include "Title/Source/Graphics/Animation/Playback/MdlAnimationSampler.h"
#include "Title/Source/Graphics/Animation/Playback/MdlDefaultAnimationControl.h"
#include "Title/Source/Graphics/Animation/Skeleton/MdlMirroredSkeleton.h"
#include "Title/Source/Graphics/Animation/Playback/MdlSkeletalAnimation.h"
#include "Title/Source/Graphics/Animation/Playback/MdlSkeletalAnimationContainer.h"
#include "Title/Source/Graphics/Animation/Skeleton/MdlSkeleton.h"
#include "Title/Source/Graphics/Animation/Skeleton/ModelBonePose.h"
#include "Title/Source/Graphics/Animation/TimeAct/TimeActData.h"
#include "Title/Source/Graphics/Animation/TimeAct/TimeActPlayer.h"

static_assert(MdlAnimationPlayer::kScratchHeapId == kAppHeapTemp, "large scratch poses live on the application's TempHeap");

namespace MdlAnimationPlayerDetail {

// Play takes a control's play range from the first TimeAct event of this type.
constexpr zk_int32 kLoopEventType = 101;

zk_float32 Clamp01(zk_float32 v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }

// normalise(q × (1 − w) + s × w × a), s the sign of the dot product (0 counts as negative).
Vector4 BlendRotation(const Vector4& q, const Vector4& a, zk_float32 w) {
    // q and -q are the same rotation, so a is flipped to q's side and the blend takes the shorter
    // way round.
    zk_float32 s = BoneTransformMath::Dot4(q, a) > 0.0f ? w : -w;
    Vector4 r = {q.x * (1.0f - w) + a.x * s, q.y * (1.0f - w) + a.y * s, q.z * (1.0f - w) + a.z * s, q.w * (1.0f - w) + a.w * s};
    // A weighted sum of unit quaternions is shorter than 1: with a dot product of 0 and w = 0.5
    // its length is about 0.71.
    return BoneTransformMath::QuatNormalizeOrZero(r);
}

}  // namespace MdlAnimationPlayerDetail

MdlAnimationPlayer::MdlAnimationPlayer(ZKKR::ZKAllocator* allocator)
    : m_allocator(allocator),
      m_source(nullptr),
      m_modelSkeleton(nullptr),
      m_mirroredSkeleton(nullptr),
      m_timeActData(nullptr),
      m_timeActHandler(nullptr),
      m_boneMask(nullptr),
      m_animatedSkeleton(nullptr),
      m_serial(0),
      m_layers(nullptr),
      m_rootMotion(BoneTransform::Identity()),
      m_totalWeight(0.0f),
      m_paused(false) {
    m_rootMotion.translation = {0.0f, 0.0f, 0.0f, 0.0f};
    m_rootMotion.scale = {1.0f, 1.0f, 1.0f, 1.0f};
}

// The layers go back to m_allocator here, so the allocator must outlive the player.
MdlAnimationPlayer::~MdlAnimationPlayer() { Destroy(); }

// The source, the TimeAct data and the handler are stored without a reference, so the caller must
// keep them alive until Clear or the next Setup. The two skeletons are counted.
bool MdlAnimationPlayer::Setup(MdlSkeletalAnimationContainer* source, MdlSkeleton* modelSkeleton, MdlMirroredSkeleton* mirroredSkeleton,
                               TimeActData* timeActData, TimeActEventHandler* timeActHandler) {
    m_source = source;
    // The new reference is taken before the old one is dropped, so passing the same skeleton again
    // cannot destroy it.
    if (modelSkeleton != nullptr) modelSkeleton->AddRef();
    if (m_modelSkeleton != nullptr) m_modelSkeleton->Unref();
    m_modelSkeleton = modelSkeleton;
    if (mirroredSkeleton != nullptr) mirroredSkeleton->AddRef();
    if (m_mirroredSkeleton != nullptr) m_mirroredSkeleton->Unref();
    m_mirroredSkeleton = mirroredSkeleton;
    m_timeActData = timeActData;
    m_timeActHandler = timeActHandler;
    m_paused = false;
    MdlAnimatedSkeleton* animated = new (m_allocator) MdlAnimatedSkeleton(m_allocator, modelSkeleton);
    // After a failed first Setup m_animatedSkeleton is still null, which makes Play answer
    // kNoLayer.
    if (animated == nullptr) return false;
    animated->AddRef();
    if (m_animatedSkeleton != nullptr) m_animatedSkeleton->Unref();
    m_animatedSkeleton = animated;
    m_animatedSkeleton->m_rootMotionMode = 2;
    return true;
}

// The top two bits of a key choose what is compared and the low 30 bits hold the value: 0x40000003
// finds slot 3. Because Play links at the head, an id or slot shared by several layers finds the
// newest. The value is never negative, so a layer whose id and slot are -1 can't be found by those
// keys.
MdlAnimationPlayer::Layer* MdlAnimationPlayer::FindLayer(zk_uint32 key) const {
    if (key == kNoLayer) return nullptr;
    const zk_uint32 kind = key & 0xC0000000u;
    const zk_int32 value = static_cast<zk_int32>(key & 0x3FFFFFFFu);
    for (Layer* layer = m_layers; layer != nullptr; layer = layer->next) {
        if (kind == kHandleKey && layer->handle == key) return layer;
        if (kind == kIdKey && layer->animationId == value) return layer;
        if (kind == kSlotKey && layer->slot == value) return layer;
    }
    return nullptr;
}

// Nulls what it releases, so it can run twice on one layer: once from Remove and again when Update
// frees the layer.
void MdlAnimationPlayer::DestroyLayerContents(Layer* layer) {
    if (layer->timeAct != nullptr) ZKKR::DeleteObject(layer->timeAct, m_allocator);
    layer->timeAct = nullptr;
    if (layer->control != nullptr) {
        // The control leaves the mixer while the layer's reference still keeps it alive.
        if (m_animatedSkeleton != nullptr) m_animatedSkeleton->RemoveControl(layer->control);
        layer->control->Unref();
    }
    layer->control = nullptr;
}

// The caller must have unlinked the layer already. A layer is plain memory without a constructor,
// hence the bare Free.
void MdlAnimationPlayer::FreeLayer(Layer* layer) {
    DestroyLayerContents(layer);
    m_allocator->Free(layer);
}

// Whatever can make Play fail is done before the replaced layer is touched, so a failed Play
// leaves the old layer running. A TimeAct player that can't be made or started doesn't fail the
// call; the layer just plays without it.
zk_uint32 MdlAnimationPlayer::Play(const MdlAnimationPlayRequest& request) {
    using namespace MdlAnimationPlayerDetail;
    if (m_animatedSkeleton == nullptr) return kNoLayer;
    MdlSkeletalAnimation* animation = request.animation;
    // An explicit animation wins over the id, and the mirrored flag then has no effect, since it
    // only chooses the look-up.
    if (animation == nullptr && m_source != nullptr) {
        animation = (request.flags & kMdlPlayMirrored) != 0 ? m_source->GetMirroredAnimation(request.animationId, m_mirroredSkeleton)
                                                            : m_source->GetAnimation(request.animationId, m_modelSkeleton);
    }
    if (animation == nullptr) return kNoLayer;
    // A fresh mirrored wrapper has no owner yet: this reference keeps it until the control has one.
    animation->AddRef();
    const bool additive = (request.flags & kMdlPlayAdditive) != 0;
    MdlDefaultAnimationControl* control =
        new (m_allocator) MdlDefaultAnimationControl(m_allocator, m_modelSkeleton, animation, additive ? kMdlBlendAdditive : kMdlBlendNormal);
    // The control took its own reference in its constructor. If no control was made, this drops
    // the last hold on a fresh wrapper.
    animation->Unref();
    if (control == nullptr) return kNoLayer;
    control->AddRef();
    Layer* layer = static_cast<Layer*>(m_allocator->Allocate(sizeof(Layer)));
    // A control without a sampler could never produce a pose, so it is refused like a failed
    // allocation.
    if (layer == nullptr || control->GetSampler() == nullptr) {
        if (layer != nullptr) m_allocator->Free(layer);
        control->Unref();
        return kNoLayer;
    }

    // Done before the new layer is linked; otherwise the slot key would find the new layer, which
    // takes the same slot at the head of the list. A fade time of 0 also ends in Remove, through
    // FadeOut.
    if (request.replaceLayer >= 0) {
        zk_uint32 key = kSlotKey | (static_cast<zk_uint32>(request.replaceLayer) & 0x3FFFFFFFu);
        if (request.fadeInTime >= 0.0f)
            FadeOut(key, request.fadeInTime, (request.flags & kMdlPlayFreezeReplaced) != 0);
        else
            Remove(key);
    }

    // The memory is raw, so each field of Layer has to be set by hand here.
    layer->next = nullptr;
    layer->animationId = request.animationId;
    // Masked so a long-lived player's handles stay handle keys.
    layer->handle = kHandleKey | ((m_serial + 1) & 0x3FFFFFFFu);
    ++m_serial;
    layer->speed = request.speed;
    layer->fadeTime = 0.0f;
    layer->fadeWeight = 1.0f;
    layer->weight = request.weight;
    layer->control = control;
    layer->timeAct = nullptr;
    layer->flags = 0;
    // A request without a replaced layer passes -1, whose low 16 bits read back as slot -1, which
    // no slot key matches.
    layer->slot = static_cast<zk_int16>(request.replaceLayer & 0xFFFF);

    control->m_speed = request.speed;
    // The control clamps the start time to the animation's duration.
    control->SetTime(request.startTime);
    control->m_loop = (request.flags & kMdlPlayLoop) != 0 ? 1 : 0;
    control->m_motionEnabled = (request.flags & kMdlPlayRootMotion) != 0 ? 1 : 0;
    control->m_motionScale = request.rootMotionScale;
    // A fading layer starts at weight 0 so that it doesn't pop in before the first Update. With
    // slow start the control almost stands still until the fade ends, when Update gives it
    // layer->speed.
    if (request.fadeInTime > 0.0f) {
        if ((request.flags & kMdlPlaySlowStart) != 0) {
            control->m_speed = 0.001f;
            layer->flags |= kRestoreSpeed;
        }
        layer->fadeTime = request.fadeInTime;
        layer->fadeWeight = 0.0f;
        control->m_weight = 0.0f;
    } else {
        control->m_weight = Clamp01(request.weight);
    }
    m_animatedSkeleton->AddControl(control);

    if ((request.flags & kMdlPlayTimeAct) != 0 && !additive && m_timeActData != nullptr) {
        if (const TimeActAnimationRecord* record = m_timeActData->FindAnimation(request.animationId)) {
            TimeActEventIterator it;
            while (TimeActData::NextEvent(record, &it) != nullptr) {
                if (it.type != kLoopEventType) continue;
                const zk_float32 duration = control->GetSamplerDuration();
                // A nonzero first parameter byte ends the range at the event's start instead of
                // its end.
                const bool byStart = it.parameters != nullptr && it.parameterBytes > 0 && it.parameters[0] != 0;
                const zk_float32 e = byStart ? it.event->start : it.event->end;
                control->m_playRangeStart = it.event->start;
                // The control wants the end as a distance from the end of the animation. With a
                // duration of 4 and an event from 1 to 3, the trim is 1 and the loop runs from 1
                // to 3. If byStart is set the trim is 3 and the range is empty, so a forward loop
                // returns to 1 whenever it passes it. An event ending after the animation gives a
                // trim of 0.
                control->m_playRangeEndTrim = duration - e > 0.0f ? duration - e : 0.0f;
                break;
            }
        }
        TimeActPlayer* player = new (m_allocator) TimeActPlayer(m_allocator);
        if (player != nullptr) {
            TimeActData* data = m_timeActData;
            if (player->SetData(&data, 1, m_timeActHandler, false) && player->Start(request.animationId)) {
                // Uses the control's clamped time rather than request.startTime, so both begin at
                // the same point.
                player->SetTime(control->m_localTime);
                layer->timeAct = player;
            } else {
                ZKKR::DeleteObject(player, m_allocator);
            }
        }
    }

    layer->next = m_layers;
    m_layers = layer;
    return layer->handle;
}

// The layer stays in the list, emptied and unreachable by key, until the next unpaused Update
// unlinks and frees it.
bool MdlAnimationPlayer::Remove(zk_uint32 key) {
    Layer* layer = FindLayer(key);
    if (layer == nullptr) return false;
    DestroyLayerContents(layer);
    layer->animationId = -1;
    layer->slot = -1;
    layer->handle = kNoLayer;
    return true;
}

bool MdlAnimationPlayer::FadeOut(zk_uint32 key, zk_float32 time, bool freeze) {
    if (time <= 0.0f) return Remove(key);
    Layer* layer = FindLayer(key);
    if (layer == nullptr) return false;
    // A negative time marks a fade-out. The fade starts from the current fadeWeight, so a layer
    // caught at 0.4 while fading in goes down from 0.4.
    layer->fadeTime = -time;
    if (freeze && layer->control != nullptr) layer->control->m_speed = 0.0f;
    // Id and slot keys now pass on to another layer, while the handle still reaches this one until
    // it is freed.
    layer->animationId = -1;
    layer->slot = -1;
    return true;
}

bool MdlAnimationPlayer::SetSpeed(zk_uint32 key, zk_float32 speed) {
    Layer* layer = FindLayer(key);
    if (layer == nullptr) return false;
    layer->speed = speed;
    // A held layer only remembers the new speed; SetHold applies it on release.
    if ((layer->flags & kHeld) == 0 && layer->control != nullptr) layer->control->m_speed = speed;
    return true;
}

// A TimeAct player of the layer follows at the next unpaused Update.
bool MdlAnimationPlayer::SetTime(zk_uint32 key, zk_float32 time) {
    Layer* layer = FindLayer(key);
    if (layer == nullptr || layer->control == nullptr) return false;
    layer->control->SetTime(time);
    return true;
}

bool MdlAnimationPlayer::SetHold(zk_uint32 key, bool held) {
    Layer* layer = FindLayer(key);
    if (layer == nullptr) return false;
    if (held)
        layer->flags |= kHeld;
    else
        layer->flags &= static_cast<zk_uint8>(~kHeld);
    if (layer->control != nullptr) layer->control->m_speed = held ? 0.0f : layer->speed;
    return true;
}

bool MdlAnimationPlayer::StopTimeAct(zk_uint32 key) {
    Layer* layer = FindLayer(key);
    if (layer == nullptr) return false;
    if (layer->timeAct != nullptr) ZKKR::DeleteObject(layer->timeAct, m_allocator);
    layer->timeAct = nullptr;
    return true;
}

// A missing or removed layer counts as finished. The test uses the whole duration, not the trimmed
// play range.
bool MdlAnimationPlayer::IsFinished(zk_uint32 key) const {
    Layer* layer = FindLayer(key);
    if (layer == nullptr || layer->control == nullptr) return true;
    return !(layer->control->m_localTime < layer->control->GetSamplerDuration());
}

zk_float32 MdlAnimationPlayer::GetTime(zk_uint32 key) const {
    Layer* layer = FindLayer(key);
    return layer != nullptr && layer->control != nullptr ? layer->control->m_localTime : 0.0f;
}

zk_float32 MdlAnimationPlayer::GetNormalizedTime(zk_uint32 key) const {
    Layer* layer = FindLayer(key);
    if (layer == nullptr || layer->control == nullptr) return 0.0f;
    zk_float32 duration = layer->control->GetSamplerDuration();
    // Not clamped: a layer that doesn't loop runs on past its end, so time 3 of duration 2 gives
    // 1.5.
    return duration > 0.0f ? layer->control->m_localTime / duration : 0.0f;
}

void MdlAnimationPlayer::GetPlayInfo(zk_uint32 key, zk_float32* duration, zk_float32* time, zk_float32* speed) const {
    Layer* layer = FindLayer(key);
    bool found = layer != nullptr && layer->control != nullptr;
    if (duration != nullptr) *duration = found ? layer->control->GetSamplerDuration() : 0.0f;
    if (time != nullptr) *time = found ? layer->control->m_localTime : 0.0f;
    // This is the control's effective speed, which is 0 while held and 0.001 during a slow start,
    // and can differ from layer->speed.
    if (speed != nullptr) *speed = found ? layer->control->m_speed : 0.0f;
}

// Layers that are fading out still count as active; removed and held ones don't.
bool MdlAnimationPlayer::HasActiveLayer() const {
    for (Layer* layer = m_layers; layer != nullptr; layer = layer->next)
        if (layer->handle != kNoLayer && (layer->flags & kHeld) == 0) return true;
    return false;
}

// While paused nothing moves: fades stand still, removed layers stay in the list and the last root
// motion remains readable.
void MdlAnimationPlayer::Update(zk_float32 dt) {
    if (m_paused) return;
    zk_float32 total = 0.0f;
    // Points at the pointer that leads to the current layer, so the head and inner layers are
    // unlinked the same way.
    Layer** link = &m_layers;
    while (*link != nullptr) {
        Layer* layer = *link;
        if (layer->handle == kNoLayer) {
            *link = layer->next;
            FreeLayer(layer);
            continue;
        }
        if (layer->fadeTime < 0.0f) {
            zk_float32 f = -layer->fadeTime;
            zk_float32 r = f - dt;
            if (!(r > 0.0f)) {
                *link = layer->next;
                FreeLayer(layer);
                continue;
            }
            // Takes off the share dt / f of what is left, which gives a straight line. From 0.6
            // with 0.3 s left, steps of 0.1 s give 0.4, then 0.2, then the layer is freed. f is
            // above 0 here.
            layer->fadeWeight -= dt * layer->fadeWeight / f;
            if (layer->control != nullptr) layer->control->m_weight = layer->weight * layer->fadeWeight;
            layer->fadeTime = -r;
        } else if (layer->fadeTime > 0.0f) {
            zk_float32 f = layer->fadeTime;
            zk_float32 r = f - dt;
            if (r > 0.0f) {
                // The same method applied to the distance from 1: starting at 0 with 0.4 s to go,
                // steps of 0.1 s give 0.25, 0.5 and 0.75.
                zk_float32 e = 1.0f - layer->fadeWeight;
                layer->fadeWeight = 1.0f - (e - dt * e / f);
                if (layer->control != nullptr) layer->control->m_weight = layer->weight * layer->fadeWeight;
                layer->fadeTime = r;
            } else {
                if ((layer->flags & kRestoreSpeed) != 0) {
                    if (layer->control != nullptr) layer->control->m_speed = layer->speed;
                    layer->flags &= static_cast<zk_uint8>(~kRestoreSpeed);
                }
                // Set outright, so that no rounding error from the steps remains.
                layer->fadeWeight = 1.0f;
                if (layer->control != nullptr) layer->control->m_weight = layer->weight;
                layer->fadeTime = 0.0f;
            }
        }
        total += layer->fadeWeight;
        link = &layer->next;
    }
    // Two layers crossing at 0.5 each add up to 1 and hide the incoming pose, while a lone layer
    // at 0.25 leaves three quarters of it.
    m_totalWeight = total < 1.0f ? total : 1.0f;
    if (m_animatedSkeleton != nullptr) {
        // Root motion is the movement of this one Update, not a running sum, so it starts from
        // identity each time.
        m_rootMotion = BoneTransform::Identity();
        m_rootMotion.translation = {0.0f, 0.0f, 0.0f, 0.0f};
        // Must come before StepControls, so that the movement is measured from the times the
        // controls had before this step.
        m_animatedSkeleton->SampleMotionDelta(dt, &m_rootMotion);
        m_animatedSkeleton->StepControls(dt);
    }
    // Runs after the step, so the TimeAct players see the new times.
    for (Layer* layer = m_layers; layer != nullptr; layer = layer->next)
        if (layer->timeAct != nullptr && layer->control != nullptr) layer->timeAct->SetTimeFrom(*layer->control);
}

void MdlAnimationPlayer::BlendIntoPose(BoneTransform* local) {
    using namespace MdlAnimationPlayerDetail;
    if (!(m_totalWeight > 0.0f) || m_layers == nullptr || m_animatedSkeleton == nullptr || m_modelSkeleton == nullptr || local == nullptr)
        return;
    const zk_uint32 count = m_modelSkeleton->m_boneCount;
    if (count == 0) return;
    const zk_size_t bytes = sizeof(BoneTransform) * count;
    const bool temporary = count < kTemporaryHeapBoneLimit;
    void* mark = nullptr;
    ZKKR::ZKAllocator* heap = nullptr;
    void* block;
    if (temporary) {
        // The mark is taken before the allocation, and each way out after it has to rewind to it.
        mark = ZKKR::TemporaryHeapGetMark();
        block = ZKKR::TemporaryHeapAllocateAligned(bytes, 16);
    } else {
        heap = ZKKR::FindHeapById(kScratchHeapId);
        block = heap != nullptr ? heap->AllocateAligned(bytes, 16) : nullptr;
    }
    if (block == nullptr) {
        if (temporary) ZKKR::TemporaryHeapRewind(mark);
        return;
    }
    BoneTransform* sampled = static_cast<BoneTransform*>(block);
    // When nothing was sampled the scratch memory holds no pose and must not be read.
    if (m_animatedSkeleton->SamplePose(sampled)) {
        for (zk_uint32 i = 0; i < count; ++i) {
            // With a total weight of 0.5 and a mask byte of 51, w is 0.5 × 0.2 = 0.1.
            zk_float32 w = m_totalWeight * (m_boneMask != nullptr ? m_boneMask->GetWeight(i) : 1.0f);
            BoneTransform& t = local[i];
            const BoneTransform& a = sampled[i];
            t.translation = BoneTransformMath::Lerp(t.translation, a.translation, w);
            t.rotation = BlendRotation(t.rotation, a.rotation, w);
            t.scale = BoneTransformMath::Lerp(t.scale, a.scale, w);
        }
    }
    if (temporary)
        ZKKR::TemporaryHeapRewind(mark);
    else
        heap->Free(block);
}

void MdlAnimationPlayer::ApplyToBonePose(ModelBonePose& pose) {
    // The blend reads the local transforms as its starting pose, so they have to be resolved
    // first.
    pose.ResolveLocal(-1);
    pose.MarkAll(ModelBonePose::kLocalStale, ModelBonePose::kModelStale);
    BlendIntoPose(pose.GetLocalTransforms());
}

// Layers go first because freeing one takes its control out of m_animatedSkeleton. The bone mask
// and m_serial are kept, so an old handle doesn't match a layer played after a new Setup.
void MdlAnimationPlayer::Clear() {
    while (m_layers != nullptr) {
        Layer* layer = m_layers;
        m_layers = layer->next;
        FreeLayer(layer);
    }
    m_source = nullptr;
    m_timeActData = nullptr;
    m_timeActHandler = nullptr;
    if (m_modelSkeleton != nullptr) m_modelSkeleton->Unref();
    if (m_mirroredSkeleton != nullptr) m_mirroredSkeleton->Unref();
    if (m_animatedSkeleton != nullptr) m_animatedSkeleton->Unref();
    m_modelSkeleton = nullptr;
    m_mirroredSkeleton = nullptr;
    m_animatedSkeleton = nullptr;
    m_paused = false;
}

// Can be called again, since the released pointers are null by then.
void MdlAnimationPlayer::Destroy() {
    Clear();
    SetBoneMask(nullptr);
}

void MdlAnimationPlayer::SetBoneMask(MdlBoneWeightMask* mask) {
    // Referenced first, so setting the current mask again keeps it alive.
    if (mask != nullptr) mask->AddRef();
    if (m_boneMask != nullptr) m_boneMask->Unref();
    m_boneMask = mask;
}
