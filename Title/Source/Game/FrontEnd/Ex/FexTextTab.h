// Tab buttons: what a tabbed group needs to make the button of each tab. Each tab's record names
// the tab's caption and label components below the group's scene proxy, its label, its help pair,
// the group that deciding the tab opens and the job creator deciding it runs; CreateButton makes
// the button on an allocator, or nothing for a tab without a label. Records are plain values
// (copied into the group's tab lists). Main thread only; O(path depth) per button.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKReferencePointer.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/FrontEnd/Ex/FexComponentPath.h"
#include "Title/Source/Game/FrontEnd/Ex/FexComponentProxy.h"
#include "Title/Source/Game/FrontEnd/Job/FeFunctorJob.h"
#include "Title/Source/Game/FrontEnd/Text/FeTextId.h"

namespace ZKKR {
class ZKAllocator;
}
class FeGroupBase;
class FeObjectButtonEx;

namespace FrontendEx {

class FexTabButtonSource {
public:
    virtual ~FexTabButtonSource() = default;
    virtual zk_int32 GetIndex(zk_int32 tab) const { return tab; }
    virtual zk_int32 GetColumn(zk_int32 tab) const { return tab; }
    virtual zk_int32 GetRow(zk_int32 tab) const {
        (void)tab;
        return 0;
    }
    virtual bool HasLabel() const = 0;
    virtual FeGroupBase* GetChildGroup() const = 0;
    virtual SceneObjProxy GetCaptionProxy(const SceneObjProxy& scene) const = 0;
    virtual SceneObjProxy GetSecondProxy(const SceneObjProxy& scene) const = 0;
    virtual FeTextId GetLabel() const = 0;
    virtual void SetupButton(FeObjectButtonEx& button) const = 0;

    // The caption rests at label 101 and the second component shows the label; with a label, a
    // button (running number, column and row from the tab index; the tab's group; the caption as
    // main and the second component as link object) is made on the allocator and set up. Null
    // without a label or memory.
    static FeObjectButtonEx* CreateButton(ZKKR::ZKAllocator* allocator, const SceneObjProxy& scene, zk_int32 tab,
                                          const FexTabButtonSource& source);
};

class FexTextTab : public FexTabButtonSource {
public:
    // The creator is held as long as this tab's record lives (may be empty).
    FexTextTab(const ComponentPath& captionPath, const ComponentPath& secondPath, FeGroupBase* group,
                   const FeTextId& label, const FeTextId& extra1, const FeTextId& extra2,
                   const ZKUT::ZKReferencePointer<FeJobCreator>& creator = ZKUT::ZKReferencePointer<FeJobCreator>());

    bool HasLabel() const override { return !m_label.IsBlank(); }
    FeGroupBase* GetChildGroup() const override { return m_group; }
    SceneObjProxy GetCaptionProxy(const SceneObjProxy& scene) const override { return scene.Child(m_captionPath); }
    SceneObjProxy GetSecondProxy(const SceneObjProxy& scene) const override { return scene.Child(m_secondPath); }
    FeTextId GetLabel() const override { return m_label; }
    // The button's component rests at label 101; the button starts hidden (state 1) and a decide
    // on it flashes 126 (flags 0x400).
    void SetupButton(FeObjectButtonEx& button) const override;

    // The two further ids, for the tabbed group's own use (its help pair).
    const FeTextId& GetExtraText1() const { return m_extra1; }
    const FeTextId& GetExtraText2() const { return m_extra2; }
    // What deciding the tab runs (null: nothing).
    FeJobCreator* GetJobCreator() const { return m_creator.Get(); }
    const ZKUT::ZKReferencePointer<FeJobCreator>& GetJobCreatorRef() const { return m_creator; }
    const ComponentPath& GetCaptionPath() const { return m_captionPath; }
    const ComponentPath& GetSecondPath() const { return m_secondPath; }

private:
    ComponentPath m_captionPath;
    ComponentPath m_secondPath;
    FeGroupBase* m_group;
    FeTextId m_label;
    FeTextId m_extra1;
    FeTextId m_extra2;
    ZKUT::ZKReferencePointer<FeJobCreator> m_creator;
};

}  // namespace FrontendEx
