// The interface through which a texture of the application is shown inside the GUI. Application
// classes derive from it; the base answers an empty 2D texture of unknown format.
#pragma once

#include "GuiFramework/GUIObject.h"

namespace GuiFramework {

class GUIRenderImplBase;

class GUITextureBase : public GUIObject {
public:
    static constexpr zk_uint32 kKind2D = 0, kKind3D = 1, kKindCube = 2;
    static constexpr zk_uint32 kFormatUnknown = 134;

    GUITextureBase() = default;
    ~GUITextureBase() override;
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;

    virtual zk_uint32 GetWidth(zk_uint32 mipLevel) const;
    virtual zk_uint32 GetHeight(zk_uint32 mipLevel) const;
    // Holds its place in the order of operations; nothing calls it.
    virtual void Reserved();
    virtual zk_uint32 GetKind() const;
    virtual zk_uint32 GetFormat() const;
    virtual zk_uint32 GetMipCount() const;
    // Makes the texture current on that sampler stage of the back end.
    virtual void Bind(zk_uint32 stage, GUIRenderImplBase* backEnd);
};

}  // namespace GuiFramework
