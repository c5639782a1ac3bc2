// Loads arbitrary bytes as a front-end bind file (a BND4 binder of layouts and texture containers)
// through its file resource, as the resource loader hands over a completed read: the layouts are
// kept in blocks of their readable sizes, the textures added to the layout system's container.
// A load answers success or failure; what it kept is the binder's own, and releasing the resource
// removes every texture it added, leaving the container as it was. Nothing reads outside
// the bytes and nothing panics.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "ClassLibrary/Graphics/ZKTextureBuilder_TPF.h"
#include "Framework/Source/Resource/DrawSystem.h"
#include "Framework/Source/Resource/FrameworkResourceModule.h"
#include "Framework/Source/Resource/Texture.h"
#include "Framework/Source/Resource/TextureContainer.h"
#include "Fuzz/FuzzLayoutFrontEnd.h"
#include "Title/Source/Game/FrontEnd/Layout/FeBindResourceFileResourceObject.h"
#include "Title/Source/Game/FrontEnd/Layout/FeLayoutSystem.h"
#include "Title/Source/Game/FrontEnd/Layout/FrontEndLayoutModule.h"

namespace FeBindFileFuzz {

using FrontEnd = FuzzLayoutFrontEnd::LayoutRuntime;

}  // namespace FeBindFileFuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace FeBindFileFuzz;
    if (size > (1u << 20)) return 0;
    static FrontEnd* frontEnd = new FrontEnd();
    // The bytes in a block of their own length, so a read past them shows.
    std::vector<std::uint8_t> bytes(data, data + size);
    const zk_uint32 texturesBefore = FeLayoutSystem::GetTextureContainer()->GetTextureCount();
    {
        ResourceObjectRef holder;
        FeBindResourceFileResourceObject* bind = new (ZKKR::GetFallbackHeap())
            FeBindResourceFileResourceObject(u"menu:/fuzz.fbnd", nullptr, ZKKR::GetFallbackHeap());
        holder.Assign(bind);
        const bool loaded = bind->OnFileRead(size != 0 ? bytes.data() : nullptr, static_cast<zk_uint32>(size));
        if (loaded && bind->GetLayoutCount() == 0) std::abort();
        for (zk_uint32 i = 0; i < bind->GetLayoutCount(); ++i)
            if (bind->GetLayout(i) == nullptr) std::abort();
        for (zk_uint32 i = 0; i < bind->GetTextureNameCount(); ++i)
            if (bind->GetTextureName(i) == nullptr) std::abort();
        bind->ReleaseData();
        if (FeLayoutSystem::GetTextureContainer()->GetTextureCount() != texturesBefore) std::abort();
    }
    return 0;
}
