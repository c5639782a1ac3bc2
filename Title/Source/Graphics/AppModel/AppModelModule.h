// The application model layer's start-up registration, and the binder resources it names.
#pragma once

#include "ClassLibrary/Core/Reflection/ZKRuntimeClass.h"
#include "Framework/Source/Resource/BinderResourceObject.h"
#include "GuiFramework/GUITextureBase.h"

// Asset configuration (".acb") and model link ("_m.mlb") binders: registered by name only; the
// model data reads those files from its own binder.
class AssetConfigBinderResourceObject : public BinderResourceObject {
public:
    ZK_RESOURCE_RUNTIME_CLASS(AssetConfigBinderResourceObject)
    using BinderResourceObject::BinderResourceObject;
};

class ModelLinkBinderResourceObject : public BinderResourceObject {
public:
    ZK_RESOURCE_RUNTIME_CLASS(ModelLinkBinderResourceObject)
    using BinderResourceObject::BinderResourceObject;
};

// The debug GUI's view of the model environment textures: only its runtime class (registered by
// the application module, so the GUI can find it by name) and its destruction; it answers the
// base's empty texture.
class AppFlverIblTextureGUIProxy : public GuiFramework::GUITextureBase {
public:
    AppFlverIblTextureGUIProxy() = default;
    ~AppFlverIblTextureGUIProxy() override;
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;
};

// Names the classes above and links their base. Call it on the start-up thread after the
// framework resource module's registration; a second call does nothing.
void RegisterTitleAppModelModule();
