// One piece of front-end screen: owns one linked layout scene of the layout system, plays labels
// on it and carries a layer number for modal stacking (0 not modal; an opening window takes the
// manager's next layer; the system message window takes kTopmostLayer). Every operation on a
// scene that is not attached does nothing or answers its neutral value.
//
// Contract: main thread only. Attach builds the layout scene (its cost) and rests it at label
// 101; every other operation is O(1). The layer helpers are O(count).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKKR {
class ZKAllocator;
}
class FeLayoutFile;
class FeLayoutSceneLinked;

class FeSceneBase {
public:
    // Labels every scene shares; other numbers are the scene's own.
    static constexpr zk_uint32 kLabelRest = 101;
    static constexpr zk_uint32 kLabelAppear = 102;
    static constexpr zk_uint32 kLabelShown = 103;
    static constexpr zk_uint32 kLabelDisappear = 104;
    static constexpr zk_int32 kTopmostLayer = 0x7FFFFFFF;

    FeSceneBase() = default;
    virtual ~FeSceneBase();
    FeSceneBase(const FeSceneBase&) = delete;
    FeSceneBase& operator=(const FeSceneBase&) = delete;

    // Plays the label on the layout scene; arg not 0 holds it at the label's first frame.
    virtual void PlayAnimation(zk_uint32 label, zk_int32 arg);
    // Starts the layout scene and rests it at label 101.
    virtual void Close();
    virtual void OnDetach(ZKKR::ZKAllocator* allocator);
    virtual void Update(zk_float32 dt);

    // Creates the layout scene from the file (null: stays detached, false), then Close, so every
    // new scene starts at label 101.
    bool Attach(ZKKR::ZKAllocator* allocator, const FeLayoutFile* file, zk_uint32 sceneId, zk_uint8 fitFlags,
                zk_int32 priority);
    // OnDetach, then the layout scene is destroyed and forgotten.
    void Detach(ZKKR::ZKAllocator* allocator);
    bool IsAttached() const { return m_layoutScene != nullptr; }
    // The layout scene's current label is label; false when detached.
    bool IsAtLabel(zk_uint32 label) const;

    // The draw-suppression count: raise by 1, lower by 1 (it may go negative; the scene draws while
    // it is 0 or below), lower to 0.
    void PushHide();
    void PopHide();
    void ClearHide();
    // 0 when detached.
    zk_int32 GetHideCount() const;

    FeLayoutSceneLinked* GetLayoutScene() const { return m_layoutScene; }
    zk_int32 GetLayer() const { return m_layer; }
    void SetLayer(zk_int32 layer) { m_layer = layer; }

    // The largest of 1 and the layers of the scenes that exist (null entries are skipped); with
    // ignoreTopmost, scenes at kTopmostLayer are left out.
    static zk_int32 GetTopSceneLayer(FeSceneBase* const* scenes, zk_uint32 count, bool ignoreTopmost);
    // Update (dt) on each existing scene whose layer is 0 or not below topLayer, so only the topmost
    // window and the non-modal scenes run.
    static void UpdateScenesByLayer(zk_float32 dt, FeSceneBase* const* scenes, zk_uint32 count, zk_int32 topLayer);

private:
    FeLayoutSceneLinked* m_layoutScene = nullptr;
    zk_int32 m_layer = 0;
};
