/*
 * Carries menu calls on a proxy through to the layout component it stands for. A property object
 * asks its owner's Get for the component at each call and does nothing, or answers zero, when
 * there is none. SceneObjProxy implements Get by looking its path up in the scene that its scene
 * proxy currently has. The caption methods build on this by deriving child and parent proxies and
 * testing which of them resolve.
 */
#include "Title/Source/Game/FrontEnd/Ex/FexComponentProxy.h"

#include "Title/Source/Game/FrontEnd/Ex/FexLayoutSceneProxy.h"
#include "Title/Source/Game/FrontEnd/FeIconTexManager.h"
#include "Title/Source/Game/FrontEnd/Layout/FeComponentBase.h"
#include "Title/Source/Game/FrontEnd/Layout/FeComponentScene.h"
#include "Title/Source/Game/FrontEnd/Layout/FeLayoutScene.h"
#include "Title/Source/Game/FrontEnd/Layout/FeLayoutSystem.h"
#include "Title/Source/Game/FrontEnd/Layout/IFeRenderContext.h"
#include "Title/Source/Game/FrontEnd/Text/FeTextFormat.h"
#include "Title/Source/Game/FrontEnd/Text/FeTextId.h"

namespace FrontendEx {

namespace FexComponentProxyDetail {
constexpr zk_float32 kDesignWidth = 1280.0f;
constexpr zk_float32 kDesignHeight = 720.0f;
const zk_wchar kEmptyText[1] = {0};

zk_uint32 TextLength(const zk_wchar* text) {
    zk_uint32 n = 0;
    while (text[n] != 0) ++n;
    return n;
}
}  // namespace FexComponentProxyDetail

// ---- Property objects

void ComponentVisibleProperty::SetVisible(bool visible) const {
    // The component stores the opposite sense, so the flag is inverted.
    if (FeComponentBase* component = m_owner->Get()) component->SetHidden(!visible);
}

FexVector2 ComponentPositionProperty::Get() const {
    FexVector2 out;
    if (FeComponentBase* component = m_owner->Get()) component->GetPosition(out.x, out.y);
    return out;
}

void ComponentPositionProperty::Set(zk_float32 x, zk_float32 y) const {
    FeComponentBase* component = m_owner->Get();
    if (component == nullptr) return;
    // Starting from the identity means any scale or rotation in the previous local matrix is
    // replaced, not kept. The fourth column holds the translation.
    FeMatrix34 translation = FeMatrix34::Identity();
    translation.m[0][3] = x;
    translation.m[1][3] = y;
    component->SetLocalMatrix(translation, true);
}

FexVector2 ComponentSizeProperty::Get() const {
    FexVector2 out;
    if (FeComponentBase* component = m_owner->Get()) component->GetSize(out.x, out.y);
    return out;
}

void ComponentTextProperty::SetText(const zk_wchar* text) const {
    if (text == nullptr) text = FexComponentProxyDetail::kEmptyText;
    SetText(text, FexComponentProxyDetail::TextLength(text));
}

// The length leaves out the terminator, and the call below adds it: a two-character text is passed
// on as 3. The buffer must therefore have a terminator at text[length].
void ComponentTextProperty::SetText(const zk_wchar* text, zk_uint32 length) const {
    FeComponentBase* component = m_owner->Get();
    if (component == nullptr) return;
    if (text == nullptr) {
        text = FexComponentProxyDetail::kEmptyText;
        length = 0;
    }
    component->SetTextCopy(text, length + 1);
}

void ComponentTextProperty::SetTextId(const FeTextId& id) const {
    // Without a component the text lookup is skipped altogether.
    if (m_owner->Get() != nullptr) SetText(id.GetText());
}

void ComponentTextProperty::SetNumber(zk_int32 number) const {
    // The longest value, -2147483648, takes 11 characters and a terminator, so 16 is enough.
    zk_wchar text[16];
    FormatTextWithNumber(text, 16, u"%d", number);
    SetText(text);
}

void ComponentTextProperty::Measure(const zk_wchar* text, zk_float32 extent[4]) const {
    for (zk_int32 i = 0; i < 4; ++i) extent[i] = 0.0f;
    FeComponentBase* component = m_owner->Get();
    // Measured into a local array, so that a refused measurement cannot leave partial values in
    // the caller's zeroed extent.
    zk_float32 measured[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    if (component == nullptr || text == nullptr || !component->MeasureTextRect(text, measured)) return;
    for (zk_int32 i = 0; i < 4; ++i) extent[i] = measured[i];
}

void ComponentImageProperty::SetImage(Texture* image, zk_uint32 quadIndex, zk_uint32 childIndex) const {
    if (FeComponentBase* component = m_owner->Get())
        component->SetReplacementTextureObjectOnChild(image, quadIndex, childIndex);
}

void ComponentImageProperty::SetIcon(const FeIconKey& icon, zk_uint32 quadIndex, zk_uint32 childIndex) const {
    FeComponentBase* component = m_owner->Get();
    // Must come before MakeIconProxy: with no component, nothing would take over the new
    // reference.
    if (component == nullptr) return;
    // The component takes over the proxy's one reference.
    component->SetReplacementTextureOnChild(MakeIconProxy(icon), quadIndex, childIndex);
}

void ComponentColorProperty::SetColor(zk_uint32 argb) const {
    FeComponentBase* component = m_owner->Get();
    if (component == nullptr) return;
    // Unpacks to red, green, blue, alpha order: 0x80FF4020 is passed as 0xFF, 0x40, 0x20, 0x80.
    component->SetQuadColour(static_cast<zk_uint8>(argb >> 16), static_cast<zk_uint8>(argb >> 8),
                             static_cast<zk_uint8>(argb), static_cast<zk_uint8>(argb >> 24), 0);
}

// ---- Proxies

ComponentProxy::ComponentProxy()
    : Visible(this), Position(this), Size(this), Text(this), Image(this), Frame(this), Color(this) {}

bool ComponentProxy::HitTest(zk_float32 x, zk_float32 y) const {
    FeComponentBase* component = Get();
    return component != nullptr && component->HitTest(x, y);
}

FexVector2 GetScreenValue(const ComponentProperty_VECTOR2& property) {
    const FeRect viewport = FeLayoutSystem::GetViewport();
    return GetScreenValue(property, viewport.right - viewport.left, viewport.bottom - viewport.top);
}

// On a 1920 x 1080 screen both factors are 1.5, so (640, 360) becomes (960, 540). The axes scale
// separately, so another aspect ratio stretches them differently.
FexVector2 GetScreenValue(const ComponentProperty_VECTOR2& property, zk_float32 screenWidth, zk_float32 screenHeight) {
    FexVector2 value = property.Get();
    value.x *= screenWidth / FexComponentProxyDetail::kDesignWidth;
    value.y *= screenHeight / FexComponentProxyDetail::kDesignHeight;
    return value;
}

// The null scene stands in for a missing one here and in the next constructor, which lets Get call
// through m_scene without testing it.
SceneObjProxy::SceneObjProxy() : m_scene(FexNullLayoutScene::Instance()), m_path(ComponentPath::None()) {}

SceneObjProxy::SceneObjProxy(FexLayoutSceneProxy* scene, const ComponentPath& path)
    : m_scene(scene != nullptr ? scene : FexNullLayoutScene::Instance()), m_path(path) {}

SceneObjProxy::SceneObjProxy(const SceneObjProxy& base, const ComponentPath& relative)
    : m_scene(base.m_scene), m_path(ComponentPath::Concat(base.m_path, relative)) {}

// Only the scene and path are taken over. The property objects keep pointing at this proxy and so
// resolve the new path from now on, which SetCaption relies on when it reassigns its target.
SceneObjProxy& SceneObjProxy::operator=(const SceneObjProxy& other) {
    m_scene = other.m_scene;
    m_path = other.m_path;
    return *this;
}

FeComponentBase* SceneObjProxy::Get() const {
    FeLayoutSceneLinked* scene = m_scene->GetScene();
    if (scene == nullptr) return nullptr;
    // [self] is a marker, not an id to search for, so it is answered before the lookup.
    if (ComponentPath::IsSelf(m_path)) return scene->GetRoot();
    if (m_path.IsEmpty()) return nullptr;
    // One slot more than the capacity, all zeroed, so a zero follows the last id even for a path
    // of eight.
    zk_uint32 ids[ComponentPath::kCapacity + 1] = {};
    for (zk_uint32 i = 0; i < m_path.GetCount(); ++i) ids[i] = m_path.GetId(i);
    return scene->FindComponentByPath(ids, m_path.GetCount());
}

void SceneObjProxy::SetCaption(const zk_wchar* text) const {
    const ComponentPath caption{kCaptionId};
    SceneObjProxy target = Child(caption);
    // For the path [5, 7] the caption is sought at [5, 7, kCaptionId], then at [5, kCaptionId]. If
    // the second is missing too, SetText does nothing.
    if (target.Get() == nullptr) target = Parent().Child(caption);
    target.Text.SetText(text);
}

bool SceneObjProxy::SetStyledCaptionHere(const FexStyledCaption& caption) const {
    const SceneObjProxy text = Child(ComponentPath{kCaptionId});
    SceneObjProxy style = Child(ComponentPath{kStyledCaptionId});
    // The styled holder wins over the plain caption. Its presence alone decides the result: true
    // is returned even if childId names no child.
    if (style.Get() != nullptr) {
        style.Frame.PlayAnimation(caption.styleLabel, 1, 0.0f);
        style.Child(ComponentPath{caption.childId}).Text.SetText(caption.text);
        // Empties the plain caption so that its old text does not show beside the styled one.
        text.Text.SetText(nullptr);
        return true;
    }
    if (text.Get() != nullptr) {
        text.Text.SetText(caption.text);
        return true;
    }
    return false;
}

bool SceneObjProxy::SetStyledCaption(const FexStyledCaption& caption) const {
    // The parent is tried only when this component has neither target, so at most one of the two
    // is changed.
    return SetStyledCaptionHere(caption) || Parent().SetStyledCaptionHere(caption);
}

}  // namespace FrontendEx
