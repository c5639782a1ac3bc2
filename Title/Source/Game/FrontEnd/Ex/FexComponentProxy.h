// Component proxies: how menu code reaches one component of a layout scene without keeping a
// pointer to it. A proxy resolves its component on every use (nothing is cached), so it stays valid
// while scenes are made, rebuilt or released; without a scene or component every setter does
// nothing and every getter answers zero, nothing or false. Each proxy carries seven property
// objects (visibility, position, size, text, image, frame control, colour) that resolve through it.
// ComponentHolder holds a found component directly (short-lived); SceneObjProxy names a component
// by a path below a layout scene proxy and is copied by value.
//
// Contract: main thread only. A proxy borrows its scene proxy (its owner outlives it). Every
// operation costs one resolution: a find along the path (O(depth x siblings)).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/FrontEnd/Ex/FexComponentPath.h"
#include "Title/Source/Game/FrontEnd/Ex/FexFrameCtrl.h"

class FeComponentBase;
class Texture;
struct FeIconKey;
struct FeTextId;

namespace FrontendEx {

class ComponentProxy;
class FexLayoutSceneProxy;

struct FexVector2 {
    zk_float32 x = 0.0f;
    zk_float32 y = 0.0f;
};

class ComponentVisibleProperty {
public:
    explicit ComponentVisibleProperty(const ComponentProxy* owner) : m_owner(owner) {}
    ComponentVisibleProperty(const ComponentVisibleProperty&) = delete;
    ComponentVisibleProperty& operator=(const ComponentVisibleProperty&) = delete;
    // Hidden when visible is false, shown otherwise.
    void SetVisible(bool visible) const;

private:
    const ComponentProxy* m_owner;
};

class ComponentProperty_VECTOR2 {
public:
    virtual ~ComponentProperty_VECTOR2() = default;
    // (0, 0) without a component.
    virtual FexVector2 Get() const = 0;
};

class ComponentPositionProperty : public ComponentProperty_VECTOR2 {
public:
    explicit ComponentPositionProperty(const ComponentProxy* owner) : m_owner(owner) {}
    ComponentPositionProperty(const ComponentPositionProperty&) = delete;
    ComponentPositionProperty& operator=(const ComponentPositionProperty&) = delete;
    FexVector2 Get() const override;
    // Gives the component a pure translation by (x, y).
    void Set(zk_float32 x, zk_float32 y) const;

private:
    const ComponentProxy* m_owner;
};

class ComponentSizeProperty : public ComponentProperty_VECTOR2 {
public:
    explicit ComponentSizeProperty(const ComponentProxy* owner) : m_owner(owner) {}
    ComponentSizeProperty(const ComponentSizeProperty&) = delete;
    ComponentSizeProperty& operator=(const ComponentSizeProperty&) = delete;
    FexVector2 Get() const override;

private:
    const ComponentProxy* m_owner;
};

class ComponentTextProperty {
public:
    explicit ComponentTextProperty(const ComponentProxy* owner) : m_owner(owner) {}
    ComponentTextProperty(const ComponentTextProperty&) = delete;
    ComponentTextProperty& operator=(const ComponentTextProperty&) = delete;
    // The component keeps its own copy of the text, so a caller's buffer may go at once; null
    // sets the empty text.
    void SetText(const zk_wchar* text) const;
    void SetText(const zk_wchar* text, zk_uint32 length) const;
    void SetTextId(const FeTextId& id) const;
    // The decimal text of the number.
    void SetNumber(zk_int32 number) const;
    // The extent (left, top, right, bottom) the text field measures the text at; zero when the
    // component is missing or refuses.
    void Measure(const zk_wchar* text, zk_float32 extent[4]) const;

private:
    const ComponentProxy* m_owner;
};

class ComponentImageProperty {
public:
    explicit ComponentImageProperty(const ComponentProxy* owner) : m_owner(owner) {}
    ComponentImageProperty(const ComponentImageProperty&) = delete;
    ComponentImageProperty& operator=(const ComponentImageProperty&) = delete;
    // Shows the texture in the quad of the child (the component's replacement texture).
    void SetImage(Texture* image, zk_uint32 quadIndex, zk_uint32 childIndex) const;
    // Shows the icon there: a proxy of it (MakeIconProxy) that resolves once its file has loaded;
    // no icon (id 0, a full icon table, no icon manager) clears the replacement.
    void SetIcon(const FeIconKey& icon, zk_uint32 quadIndex, zk_uint32 childIndex) const;

private:
    const ComponentProxy* m_owner;
};

class ComponentColorProperty {
public:
    explicit ComponentColorProperty(const ComponentProxy* owner) : m_owner(owner) {}
    ComponentColorProperty(const ComponentColorProperty&) = delete;
    ComponentColorProperty& operator=(const ComponentColorProperty&) = delete;
    // The colour of quad 0 from a packed ARGB word.
    void SetColor(zk_uint32 argb) const;

private:
    const ComponentProxy* m_owner;
};

class ComponentProxy {
public:
    ComponentProxy();
    // A copy's property objects resolve through the copy.
    ComponentProxy(const ComponentProxy&) : ComponentProxy() {}
    ComponentProxy& operator=(const ComponentProxy&) { return *this; }
    virtual ~ComponentProxy() = default;

    // The component the proxy stands for, or null.
    virtual FeComponentBase* Get() const = 0;
    // The component exists and the point (screen pixels) lies on it.
    bool HitTest(zk_float32 x, zk_float32 y) const;

    ComponentVisibleProperty Visible;
    ComponentPositionProperty Position;
    ComponentSizeProperty Size;
    ComponentTextProperty Text;
    ComponentImageProperty Image;
    ComponentFrameCtrl Frame;
    ComponentColorProperty Color;
};

// The property's value in screen pixels: the layout's 1280 x 720 design space scaled by the
// viewport of the front end's last draw (1280 x 720 before any).
FexVector2 GetScreenValue(const ComponentProperty_VECTOR2& property);
// The same for a screen of the given size.
FexVector2 GetScreenValue(const ComponentProperty_VECTOR2& property, zk_float32 screenWidth, zk_float32 screenHeight);

class ComponentHolder : public ComponentProxy {
public:
    explicit ComponentHolder(FeComponentBase* component = nullptr) : m_component(component) {}
    FeComponentBase* Get() const override { return m_component; }

private:
    FeComponentBase* m_component;
};

// A caption with a look: the text goes to the style holder's child of childId and the holder plays
// styleLabel.
struct FexStyledCaption {
    const zk_wchar* text = nullptr;
    zk_uint32 styleLabel = 0;
    zk_uint32 childId = 0;
};

class SceneObjProxy : public ComponentProxy {
public:
    // The text child every toolkit template names its caption with, and the holder of the styled
    // caption's looks.
    static constexpr zk_uint32 kCaptionId = 99990002;
    static constexpr zk_uint32 kStyledCaptionId = 99993005;

    // The null scene proxy and [none]: never resolves.
    SceneObjProxy();
    explicit SceneObjProxy(FexLayoutSceneProxy* scene) : SceneObjProxy(scene, ComponentPath::Self()) {}
    SceneObjProxy(FexLayoutSceneProxy* scene, const ComponentPath& path);
    // The other proxy's scene, at its path followed by the relative one.
    SceneObjProxy(const SceneObjProxy& base, const ComponentPath& relative);
    SceneObjProxy(const SceneObjProxy& other) : ComponentProxy(other), m_scene(other.m_scene), m_path(other.m_path) {}
    SceneObjProxy& operator=(const SceneObjProxy& other);

    FeComponentBase* Get() const override;

    SceneObjProxy Child(const ComponentPath& relative) const { return SceneObjProxy(*this, relative); }
    SceneObjProxy Parent() const { return SceneObjProxy(m_scene, ComponentPath::Parent(m_path)); }
    // The text of the caption child below this component, or below its parent when this one has
    // none.
    void SetCaption(const zk_wchar* text) const;
    // See SetStyledCaptionHere; tried on this component, then on its parent. False when neither
    // has a target.
    bool SetStyledCaption(const FexStyledCaption& caption) const;

    FexLayoutSceneProxy* GetSceneProxy() const { return m_scene; }
    const ComponentPath& GetPath() const { return m_path; }

private:
    bool SetStyledCaptionHere(const FexStyledCaption& caption) const;

    FexLayoutSceneProxy* m_scene;
    ComponentPath m_path;
};

}  // namespace FrontendEx
