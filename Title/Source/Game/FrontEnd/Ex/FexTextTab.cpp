/*
 * Makes the button of one tab and gives it its starting state. CreateButton asks the tab record
 * for its two components, its label and its place, builds the button from them, then passes the
 * button back to the record's SetupButton.
 */
#include "Title/Source/Game/FrontEnd/Ex/FexTextTab.h"

#include "Title/Source/Game/FrontEnd/FeObjectButtonEx.h"

namespace FrontendEx {

FeObjectButtonEx* FexTabButtonSource::CreateButton(ZKKR::ZKAllocator* allocator, const SceneObjProxy& scene,
                                                   zk_int32 tab, const FexTabButtonSource& source) {
    SceneObjProxy caption = source.GetCaptionProxy(scene);
    caption.Frame.PlayAnimation(FeObjectButtonEx::kAnimClose, 0, 0.0f);
    SceneObjProxy second = source.GetSecondProxy(scene);
    second.Text.SetTextId(source.GetLabel());
    // Tested only after both components were set, so a tab without a label still gets its caption
    // put to rest and its second component given the blank label.
    if (!source.HasLabel()) return nullptr;
    FeObjectButtonEx* button = FeObjectBase::Create<FeObjectButtonEx>(
        allocator, source.GetIndex(tab), static_cast<zk_uint32>(source.GetColumn(tab)),
        static_cast<zk_uint32>(source.GetRow(tab)), source.GetChildGroup(), caption.Get(), second.Get(), nullptr,
        nullptr);
    // Create can answer null; set-up is then skipped and the caller gets the null.
    if (button != nullptr) source.SetupButton(*button);
    return button;
}

FexTextTab::FexTextTab(const ComponentPath& captionPath, const ComponentPath& secondPath, FeGroupBase* group,
                               const FeTextId& label, const FeTextId& extra1, const FeTextId& extra2,
                               const ZKUT::ZKReferencePointer<FeJobCreator>& creator)
    : m_captionPath(captionPath),
      m_secondPath(secondPath),
      m_group(group),
      m_label(label),
      m_extra1(extra1),
      m_extra2(extra2),
      m_creator(creator) {}

void FexTextTab::SetupButton(FeObjectButtonEx& button) const {
    button.PlayClose();
    button.SetState(FeObjectBase::kStateHidden);
    button.SetButtonFlags(FeObjectButtonEx::kFlagDeniedPress);
}

}  // namespace FrontendEx
