// A live layout scene: one scene of a layout file built into a component tree, through which the
// front end plays labels, sets texts and finds components by id paths. FeLayoutSceneLinked is the
// form the layout system keeps in its priority-ordered list.
//
// Contract: main thread only. The file must outlive the scene. A path is at most ten ids; the
// path of SetText and FindComponent ends before the first 0 after the first id.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKKR {
class ZKAllocator;
}
class FeComponentLinked;
class FeComponentScene;
class FeLayoutControl;
class FeLayoutFile;

class FeLayoutScene {
public:
    FeLayoutScene() = default;
    virtual ~FeLayoutScene();
    FeLayoutScene(const FeLayoutScene&) = delete;
    FeLayoutScene& operator=(const FeLayoutScene&) = delete;

    virtual void SetTextByPath(const zk_wchar* text, const zk_uint32* path, zk_uint32 length);
    virtual void SetText(const zk_wchar* text, zk_uint32 id1, zk_uint32 id2 = 0, zk_uint32 id3 = 0, zk_uint32 id4 = 0,
                         zk_uint32 id5 = 0, zk_uint32 id6 = 0, zk_uint32 id7 = 0, zk_uint32 id8 = 0, zk_uint32 id9 = 0,
                         zk_uint32 id10 = 0);
    virtual void SetTextCopyByPath(const zk_wchar* text, zk_uint32 ignored, const zk_uint32* path, zk_uint32 length);
    virtual void SetTextCopy(const zk_wchar* text, zk_uint32 ignored, zk_uint32 id1, zk_uint32 id2 = 0,
                             zk_uint32 id3 = 0, zk_uint32 id4 = 0, zk_uint32 id5 = 0, zk_uint32 id6 = 0,
                             zk_uint32 id7 = 0, zk_uint32 id8 = 0, zk_uint32 id9 = 0, zk_uint32 id10 = 0);

    // Stores the fields, creates the control on allocator and builds it; false (nothing kept)
    // when that fails.
    bool Attach(const FeLayoutFile* file, zk_uint32 sceneId, zk_uint8 fitFlags, zk_int32 priority,
                ZKKR::ZKAllocator* allocator);
    FeComponentLinked* FindComponent(zk_uint32 id1, zk_uint32 id2 = 0, zk_uint32 id3 = 0, zk_uint32 id4 = 0,
                                     zk_uint32 id5 = 0, zk_uint32 id6 = 0, zk_uint32 id7 = 0, zk_uint32 id8 = 0,
                                     zk_uint32 id9 = 0, zk_uint32 id10 = 0) const;
    FeComponentLinked* FindComponentByPath(const zk_uint32* path, zk_uint32 length) const;
    FeComponentScene* GetRoot() const;
    void PlayLabel(zk_uint32 labelId, bool stopped, float frameOffset);
    bool IsPlayingLabel(zk_uint32 labelId) const;
    bool IsCurrentLabel(zk_uint32 labelId) const;
    bool Start();
    bool Stop();
    void Release();

    ZKKR::ZKAllocator* GetAllocator() const { return m_allocator; }
    zk_int32 GetPriority() const { return m_priority; }
    zk_uint32 GetSceneId() const { return m_sceneId; }
    zk_int32 GetDrawSuppression() const { return m_drawSuppression; }
    void SetDrawSuppression(zk_int32 count) { m_drawSuppression = count; }
    const FeLayoutFile* GetFile() const { return m_file; }
    FeLayoutControl* GetControl() const { return m_control; }

    // The path of up to ten ids: the first and every following one before the first 0.
    static zk_uint32 CollectPath(const zk_uint32 (&ids)[10], zk_uint32 (&path)[10]);

private:
    ZKKR::ZKAllocator* m_allocator = nullptr;
    zk_int32 m_priority = 0;
    zk_uint32 m_sceneId = 0;
    zk_int32 m_drawSuppression = 0;
    const FeLayoutFile* m_file = nullptr;
    FeLayoutControl* m_control = nullptr;
};

class FeLayoutSceneLinked : public FeLayoutScene {
public:
    FeLayoutSceneLinked* GetPrevious() const { return m_previous; }
    FeLayoutSceneLinked* GetNext() const { return m_next; }

private:
    friend class FeLayoutSystem;
    FeLayoutSceneLinked* m_previous = nullptr;
    FeLayoutSceneLinked* m_next = nullptr;
};
