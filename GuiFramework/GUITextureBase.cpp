#include "GuiFramework/GUITextureBase.h"

#include "ClassLibrary/Core/Reflection/ZKRuntimeClass.h"

namespace GuiFramework {

GUITextureBase::~GUITextureBase() {
    GUITextureBase::OnDestroy();
    ClearAlive();
}

ZKRF::ZKRuntimeClass* GUITextureBase::GetRuntimeClass() const {
    return ZKRF::GetRuntimeClassOf<GUITextureBase>();
}

zk_uint32 GUITextureBase::GetWidth(zk_uint32) const {
    return 0;
}
zk_uint32 GUITextureBase::GetHeight(zk_uint32) const {
    return 0;
}
void GUITextureBase::Reserved() {}
zk_uint32 GUITextureBase::GetKind() const {
    return kKind2D;
}
zk_uint32 GUITextureBase::GetFormat() const {
    return kFormatUnknown;
}
zk_uint32 GUITextureBase::GetMipCount() const {
    return 0;
}
void GUITextureBase::Bind(zk_uint32, GUIRenderImplBase*) {}

}  // namespace GuiFramework
