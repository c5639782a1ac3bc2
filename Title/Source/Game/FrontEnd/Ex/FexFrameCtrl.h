// Frame controls: play a layout animation from its frame label and say which label a target is in.
// SceneFrameCtrl targets the scene of the layout scene proxy it is bound to (its root component);
// ComponentFrameCtrl the component of the proxy that embeds it, and also sets frames and gauge
// ratios. Both resolve their target on every call, so a missing scene or component makes every
// operation a no-op (queries answer 0 or false).
//
// Contract: main thread only; O(the target's resolution) per call. The bound proxy is borrowed.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class FeComponentBase;

namespace FrontendEx {

class ComponentProxy;
class FexLayoutSceneProxy;

class FrameCtrl {
public:
    virtual ~FrameCtrl() = default;
    // The flag and frame offset go to the target's play operation unchanged.
    virtual void PlayAnimation(zk_uint32 labelId, zk_int32 flag, zk_float32 frameOffset) = 0;
    // The label id of the animation the target is in; 0 without a target.
    virtual zk_uint32 GetCurrentAnimation() const = 0;
};

class SceneFrameCtrl : public FrameCtrl {
public:
    explicit SceneFrameCtrl(FexLayoutSceneProxy* scene) : m_scene(scene) {}
    void PlayAnimation(zk_uint32 labelId, zk_int32 flag, zk_float32 frameOffset) override;
    zk_uint32 GetCurrentAnimation() const override;

private:
    FexLayoutSceneProxy* m_scene;
};

class ComponentFrameCtrl : public FrameCtrl {
public:
    // The label that spans a gauge animation's full extent.
    static constexpr zk_uint32 kGaugeLabel = 100;

    explicit ComponentFrameCtrl(const ComponentProxy* owner) : m_owner(owner) {}
    ComponentFrameCtrl(const ComponentFrameCtrl&) = delete;
    ComponentFrameCtrl& operator=(const ComponentFrameCtrl&) = delete;

    void PlayAnimation(zk_uint32 labelId, zk_int32 flag, zk_float32 frameOffset) override;
    zk_uint32 GetCurrentAnimation() const override;
    bool IsPlaying(zk_uint32 labelId) const;
    // The frames of the label's section.
    zk_float32 GetLabelLength(zk_uint32 labelId) const;
    // Pauses the component, then sets frame + 1 (frames count from 1).
    void SetFrame(zk_float32 frame, zk_int32 flag);
    // Pauses the component, then sets the frame to ratio times the length of label 100, plus 1.
    void SetRatio(zk_float32 ratio);

private:
    FeComponentBase* Target() const;
    const ComponentProxy* m_owner;
};

}  // namespace FrontendEx
