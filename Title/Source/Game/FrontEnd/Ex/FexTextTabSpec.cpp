/*
 * Turns a tab spec into a button below a scene. CreateButton reads all it needs through the spec's
 * getters, prepares the two components, makes the button and lets the spec's SetupButton finish
 * it.
 */
#include "Title/Source/Game/FrontEnd/Ex/FexTextTabSpec.h"

#include "Title/Source/Game/FrontEnd/FeObjectButtonEx.h"

namespace FrontendEx {

FeObjectButtonEx* FexButtonSpec::CreateButton(ZKKR::ZKAllocator* allocator, const SceneObjProxy& scene,
                                              zk_int32 tab, const FexButtonSpec& spec) {
    SceneObjProxy caption = spec.GetCaptionProxy(scene);
    caption.Frame.PlayAnimation(FeObjectButtonEx::kAnimClose, 0, 0.0f);
    SceneObjProxy second = spec.GetSecondProxy(scene);
    second.Text.SetTextId(spec.GetLabel());
    // Null here means a tab without a label, but a failed Create below answers null too, so the
    // caller cannot tell the two apart.
    if (!spec.HasLabel()) return nullptr;
    FeObjectButtonEx* button = FeObjectBase::Create<FeObjectButtonEx>(
        allocator, spec.GetIndex(tab), static_cast<zk_uint32>(spec.GetColumn(tab)),
        static_cast<zk_uint32>(spec.GetRow(tab)), spec.GetChildGroup(), caption.Get(), second.Get(), nullptr, nullptr);
    if (button != nullptr) spec.SetupButton(*button);
    return button;
}

FexTextTabSpec::FexTextTabSpec(const ComponentPath& captionPath, const ComponentPath& secondPath, FeGroupBase* group,
                               const FeTextId& label, const FeTextId& extra1, const FeTextId& extra2,
                               ZKUT::ZKReferenceCountObject* object)
    : m_captionPath(captionPath),
      m_secondPath(secondPath),
      m_group(group),
      m_label(label),
      m_extra1(extra1),
      m_extra2(extra2),
      m_object(object) {}

// Takes a reference because CreateButton calls it only for a button that was really made; it
// leaves that button closed and hidden.
void FexTextTabSpec::SetupButton(FeObjectButtonEx& button) const {
    button.PlayClose();
    button.SetState(FeObjectBase::kStateHidden);
    button.SetButtonFlags(FeObjectButtonEx::kFlagDeniedPress);
}

}  // namespace FrontendEx
