// Layered skeletal animation for models without an animation network: each layer plays one
// animation through a control of one animated skeleton, fades in and out linearly and may run a
// TimeAct player; the combined pose is blended into the model's bones with one overall weight and
// an optional per-bone mask.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Graphics/Animation/Skeleton/BoneTransform.h"

namespace ZKKR {
class ZKAllocator;
}
class MdlAnimatedSkeleton;
class MdlBoneWeightMask;
class MdlDefaultAnimationControl;
class MdlMirroredSkeleton;
class MdlSkeletalAnimation;
class MdlSkeletalAnimationContainer;
class MdlSkeleton;
class ModelBonePose;
class TimeActData;
class TimeActEventHandler;
class TimeActPlayer;

// Play flags.
enum MdlAnimationPlayFlag : zk_uint8 {
    kMdlPlayLoop = 0x01,
    kMdlPlaySlowStart = 0x02,       // speed 0.001 while fading in
    kMdlPlayRootMotion = 0x04,
    kMdlPlayMirrored = 0x08,        // looked up for the mirrored skeleton
    kMdlPlayAdditive = 0x10,        // the control's construction flag
    kMdlPlayTimeAct = 0x20,
    kMdlPlayFreezeReplaced = 0x40,  // the replaced layer keeps its pose while it fades out
};

struct MdlAnimationPlayRequest {
    zk_int32 animationId = 0;
    zk_int32 replaceLayer = -1;  // negative: none; its low 16 bits are the new layer's slot
    MdlSkeletalAnimation* animation = nullptr;  // explicit animation, else looked up by id
    zk_uint8 flags = 0;
    zk_float32 speed = 1.0f;
    zk_float32 fadeInTime = 0.0f;
    zk_float32 startTime = 0.0f;
    zk_float32 weight = 1.0f;
    zk_float32 rootMotionScale = 1.0f;
};

// Keys that address layers: a handle, the first layer playing an id, the first layer in a slot.
// Every keyed operation answers false (or zeros) when no layer matches. One thread drives a player.
class MdlAnimationPlayer {
public:
    static constexpr zk_uint32 kNoLayer = 0x3FFFFFFF;
    static constexpr zk_uint32 kHandleKey = 0xC0000000;
    static constexpr zk_uint32 kIdKey = 0x80000000;
    static constexpr zk_uint32 kSlotKey = 0x40000000;
    // Below this many bones the blend's scratch pose comes from the thread's temporary heap.
    static constexpr zk_uint32 kTemporaryHeapBoneLimit = 41;
    // The heap that holds larger scratch poses ("TempHeap").
    static constexpr zk_int32 kScratchHeapId = 14;

    struct Layer {
        Layer* next;
        zk_int32 animationId;  // -1 once removed or fading out
        zk_uint32 handle;      // kNoLayer once removed
        zk_float32 speed;
        zk_float32 fadeTime;   // 0 steady, > 0 fading in, < 0 fading out (time left)
        zk_float32 fadeWeight;
        zk_float32 weight;
        MdlDefaultAnimationControl* control;  // counted; null once removed
        TimeActPlayer* timeAct;
        zk_uint8 flags;        // kRestoreSpeed, kHeld
        zk_int16 slot;
    };
    static constexpr zk_uint8 kRestoreSpeed = 0x01;
    static constexpr zk_uint8 kHeld = 0x02;

    explicit MdlAnimationPlayer(ZKKR::ZKAllocator* allocator);
    ~MdlAnimationPlayer();
    MdlAnimationPlayer(const MdlAnimationPlayer&) = delete;
    MdlAnimationPlayer& operator=(const MdlAnimationPlayer&) = delete;

    // The source's GetAnimation and GetMirroredAnimation are the two look-ups. False when the
    // animated skeleton cannot be made.
    bool Setup(MdlSkeletalAnimationContainer* source, MdlSkeleton* modelSkeleton, MdlMirroredSkeleton* mirroredSkeleton,
               TimeActData* timeActData, TimeActEventHandler* timeActHandler);
    // The new layer's handle, or kNoLayer.
    zk_uint32 Play(const MdlAnimationPlayRequest& request);
    bool Remove(zk_uint32 key);
    bool FadeOut(zk_uint32 key, zk_float32 time, bool freeze);
    bool SetSpeed(zk_uint32 key, zk_float32 speed);
    bool SetTime(zk_uint32 key, zk_float32 time);
    bool SetHold(zk_uint32 key, bool held);
    bool StopTimeAct(zk_uint32 key);
    bool IsFinished(zk_uint32 key) const;
    zk_float32 GetTime(zk_uint32 key) const;
    zk_float32 GetNormalizedTime(zk_uint32 key) const;
    // Zeros without a layer.
    void GetPlayInfo(zk_uint32 key, zk_float32* duration, zk_float32* time, zk_float32* speed) const;
    bool HasActiveLayer() const;

    void Update(zk_float32 seconds);
    // Only with total weight > 0 and a layer; the pose is left as it is when no scratch can be had.
    void BlendIntoPose(BoneTransform* localTransforms);
    void ApplyToBonePose(ModelBonePose& pose);
    void Clear();
    void Destroy();

    // Counted; null removes it.
    void SetBoneMask(MdlBoneWeightMask* mask);
    void SetPaused(bool paused) { m_paused = paused; }
    const BoneTransform& GetRootMotion() const { return m_rootMotion; }
    zk_float32 GetTotalWeight() const { return m_totalWeight; }
    Layer* FindLayer(zk_uint32 key) const;
    Layer* GetFirstLayer() const { return m_layers; }
    MdlAnimatedSkeleton* GetAnimatedSkeleton() const { return m_animatedSkeleton; }

private:
    void DestroyLayerContents(Layer* layer);
    void FreeLayer(Layer* layer);

    ZKKR::ZKAllocator* m_allocator;
    MdlSkeletalAnimationContainer* m_source;
    MdlSkeleton* m_modelSkeleton;             // counted
    MdlMirroredSkeleton* m_mirroredSkeleton;  // counted
    TimeActData* m_timeActData;
    TimeActEventHandler* m_timeActHandler;
    MdlBoneWeightMask* m_boneMask;            // counted
    MdlAnimatedSkeleton* m_animatedSkeleton;  // counted
    zk_uint32 m_serial;
    Layer* m_layers;
    BoneTransform m_rootMotion;
    zk_float32 m_totalWeight;
    bool m_paused;
};
