// A texture factory of the model texture chain (the character, map and effect texture managers):
// asked in registration order for a texture a material names. The model resource factory keeps
// the chain; a factory is linked into at most one chain.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class MdlTexture;
namespace Flver {
class FlverResourceFactory;
}

class MdlTextureFactory {
public:
    virtual ~MdlTextureFactory() {}
    // The texture for path (no reference added), or null when this factory does not know it.
    virtual MdlTexture* FindTexture(const zk_wchar* path) = 0;
    MdlTextureFactory* GetNext() const { return m_next; }

private:
    friend class Flver::FlverResourceFactory;
    MdlTextureFactory* m_next = nullptr;
};
