// The tracks of one cut: one track object per track group, chosen by the MQB resource type of the
// group's first usable track, living exactly one cut. Dispositions act in clips: each clip of the
// group is entered when the frame reaches it, updated while it runs and left when it ends (a clip
// passed over between two updates is still entered, updated once and left). Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "ClassLibrary/Core/Util/PODVector.h"

namespace ZKKR {
class ZKAllocator;
}
class CharacterCtrlBase;
class GameEntity;
class MqbCutEvaluator;
struct DemoTimeLineContext;
struct MqbResource;
struct MqbTrack;
struct MqbTransformSample;

class DemoTimeLineBase {
public:
    DemoTimeLineBase(DemoTimeLineContext* context, zk_int32 resourceType, zk_int32 resourceIndex)
        : m_context(context), m_resourceType(resourceType), m_resourceIndex(resourceIndex) {}
    virtual ~DemoTimeLineBase() = default;
    DemoTimeLineBase(const DemoTimeLineBase&) = delete;
    DemoTimeLineBase& operator=(const DemoTimeLineBase&) = delete;

    virtual bool Begin(const MqbCutEvaluator& evaluator, zk_int32 groupIndex, const MqbResource* resource) {
        (void)evaluator;
        (void)groupIndex;
        (void)resource;
        return true;
    }
    virtual void End(const MqbCutEvaluator& evaluator) { (void)evaluator; }
    virtual void Update(const MqbCutEvaluator& evaluator, zk_float32 frame) {
        (void)evaluator;
        (void)frame;
    }
    // The list accessors' answers (a skeleton track or a dummy overrides them).
    virtual zk_int32 GetModelKind() const { return 0; }
    virtual CharacterCtrlBase* GetCharacter() const { return nullptr; }
    virtual zk_int32 GetModelNumber() const { return -1; }
    virtual const zk_wchar* GetModelName() const { return nullptr; }
    virtual GameEntity* GetMapObject() const { return nullptr; }
    virtual Matrix44 GetMatrix() const { return Matrix44::Identity(); }

    zk_int32 GetResourceType() const { return m_resourceType; }
    zk_int32 GetResourceIndex() const { return m_resourceIndex; }
    DemoTimeLineContext* GetContext() const { return m_context; }

protected:
    DemoTimeLineContext* m_context;
    zk_int32 m_resourceType;
    zk_int32 m_resourceIndex;
};

class DemoTimeLineDispositionBase : public DemoTimeLineBase {
public:
    DemoTimeLineDispositionBase(DemoTimeLineContext* context, ZKKR::ZKAllocator* allocator, zk_int32 resourceType,
                                zk_int32 resourceIndex)
        : DemoTimeLineBase(context, resourceType, resourceIndex), m_allocator(allocator), m_clips(allocator) {}

    bool Begin(const MqbCutEvaluator& evaluator, zk_int32 groupIndex, const MqbResource* resource) override;
    void End(const MqbCutEvaluator& evaluator) override;
    // The clip schedule.
    void Update(const MqbCutEvaluator& evaluator, zk_float32 frame) override;

    virtual void OnClipEnter(const MqbTrack* clip, const MqbResource* resource, const MqbTransformSample& sample) {
        (void)clip;
        (void)resource;
        (void)sample;
    }
    virtual void OnClipLeave(const MqbTrack* clip, const MqbResource* resource) {
        (void)clip;
        (void)resource;
    }
    virtual void OnClipUpdate(zk_float32 frame, const MqbTrack* clip, const MqbResource* resource,
                              const MqbTransformSample& sample) {
        (void)frame;
        (void)clip;
        (void)resource;
        (void)sample;
    }

    zk_int32 GetActiveClip() const { return m_activeClip; }

protected:
    const MqbResource* ResourceOf(const MqbTrack* clip) const;

    ZKKR::ZKAllocator* m_allocator;
    ZKUT::PODVector<const MqbTrack*> m_clips;
    zk_int32 m_activeClip = -1;
    zk_float32 m_lastFrame = 0.0f;
};

class DemoTimeLineList {
public:
    explicit DemoTimeLineList(ZKKR::ZKAllocator* allocator) : m_allocator(allocator) {}
    ~DemoTimeLineList();
    DemoTimeLineList(const DemoTimeLineList&) = delete;
    DemoTimeLineList& operator=(const DemoTimeLineList&) = delete;

    // One track object per group of the cut (none before version 130); false when built already.
    bool Build(const MqbCutEvaluator& evaluator, DemoTimeLineContext* context);
    // Ends every track (those that can be a parent last, each group from the last to the first),
    // then destroys them.
    void EndAll(const MqbCutEvaluator& evaluator);
    void UpdateAll(const MqbCutEvaluator& evaluator, zk_float32 frame);
    // The class of the factory table for the type, on the allocator; null for other types.
    static DemoTimeLineBase* Create(zk_int32 type, DemoTimeLineContext* context, ZKKR::ZKAllocator* allocator,
                                    zk_int32 resourceIndex);

    zk_int32 GetCount() const { return m_count; }
    bool IsBuilt() const { return m_tracks != nullptr; }
    DemoTimeLineBase* Get(zk_int32 index) const {
        return m_tracks != nullptr && index >= 0 && index < m_count ? m_tracks[index] : nullptr;
    }
    zk_int32 GetModelKind(zk_int32 index) const;
    CharacterCtrlBase* GetCharacter(zk_int32 index) const;
    zk_int32 GetModelNumber(zk_int32 index) const;
    const zk_wchar* GetModelName(zk_int32 index) const;
    GameEntity* GetMapObject(zk_int32 index) const;
    Matrix44 GetMatrix(zk_int32 index) const;
    zk_int32 FindByResourceIndex(zk_int32 resourceIndex) const;

private:
    // Skeleton tracks and dummies: the tracks a clip's parent group can name.
    static bool IsParentKind(zk_int32 resourceType);

    ZKKR::ZKAllocator* m_allocator;
    zk_int32 m_count = 0;
    DemoTimeLineBase** m_tracks = nullptr;
};
