// The effect binders' link in the model texture chain: while a binder's models are built, the
// textures their materials name come from that binder's own texture resources, else from every
// texture resource the Sfx system holds by that name. Lives while the application's model source
// has one binder open (RaveloSfxModelSource); main thread only; a look-up is O(the binder's
// textures) plus one name look-up.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Framework/Source/Resource/MdlTextureFactory.h"

namespace ZKKR {
class ZKAllocator;
}
class FlverTexture;
class SfxSystem;

class SfxMdlTextureFactory : public MdlTextureFactory {
public:
    SfxMdlTextureFactory(ZKKR::ZKAllocator* allocator, SfxSystem* system) : m_allocator(allocator), m_system(system) {}

    MdlTexture* FindTexture(const zk_wchar* path) override;
    // The texture of the path's file name without extension (ignoring case): first the parsing
    // binder's textures in order, then the Sfx resource manager by name; a new model texture over
    // it on the factory's allocator, or null when none is found, it is no plain 2D texture, or an
    // empty path.
    FlverTexture* CreateTexture(const zk_wchar* path);

private:
    ZKKR::ZKAllocator* m_allocator;
    SfxSystem* m_system;
};
