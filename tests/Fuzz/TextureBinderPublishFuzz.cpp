// Loads arbitrary bytes as a texture binder (or a bare TPF file) through its container resource,
// with publishing on or off under a prefix from the input, and as a shared parts binder through
// its file resource, over one resource manager that every input shares. Every published texture
// is registered under the prefix and the texture's name, within the 127 units a published name
// holds, and is found by that name; unloading and unregistering the container takes every one of
// them out of the manager again, and the parts binder holds nothing after its release. Nothing
// reads outside the bytes and nothing panics.
//
// Input: a flag byte (bit 0: a bare TPF; bit 1: publish), a prefix length (0 to 31) and the
// prefix's ASCII characters, and the rest as the file.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "ClassLibrary/Graphics/ZKTextureBuilder_TPF.h"
#include "Fixtures/BufferHeap.h"
#include "Framework/Source/Resource/CommonbndFileCap.h"
#include "Framework/Source/Resource/DrawSystem.h"
#include "Framework/Source/Resource/FrameworkResourceModule.h"
#include "Framework/Source/Resource/LiveResourceManager.h"
#include "Framework/Source/Resource/Texture.h"
#include "Framework/Source/Resource/TextureContainerResourceObject.h"
#include "Framework/Source/Resource/TextureResourceObject.h"
#include "Fuzz/FuzzImageTextures.h"

namespace TextureBinderPublishFuzz {

using FuzzImageTextures::ImageDrawSystem;

struct Resources {
    Resources() : tableHeap(1u << 20, 5221), manager(tableHeap.get(), 1000, 500, 0, 31) {
        ZKRF::RegisterReflectionModule();
        RegisterFrameworkResourceModule();
        SetDrawSystem(&draw);
    }
    ImageDrawSystem draw;
    ZKTest::BufferHeap tableHeap;  // the manager's buckets, which keep their storage
    LiveResourceManager manager;
};

bool StartsWithIgnoringCase(const zk_wchar* text, const std::u16string& prefix) {
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        zk_wchar a = text[i], b = prefix[i];
        if (a >= u'A' && a <= u'Z') a = static_cast<zk_wchar>(a + 32);
        if (b >= u'A' && b <= u'Z') b = static_cast<zk_wchar>(b + 32);
        if (a != b) return false;
    }
    return true;
}

}  // namespace TextureBinderPublishFuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace TextureBinderPublishFuzz;
    if (size < 2 || size > (1u << 20)) return 0;
    static Resources* resources = new Resources();
    const bool rawTpf = (data[0] & 1) != 0;
    const bool publish = (data[0] & 2) != 0;
    const std::size_t prefixLength = data[1] % 32;
    if (2 + prefixLength > size) return 0;
    std::u16string prefix;
    for (std::size_t i = 0; i < prefixLength; ++i) prefix += static_cast<char16_t>(data[2 + i] & 0x7F ? data[2 + i] & 0x7F : '_');
    // The file in a block of its own length, so a read past it shows.
    std::vector<std::uint8_t> file(data + 2 + prefixLength, data + size);
    void* bytes = file.empty() ? nullptr : file.data();
    ZKKR::ZKAllocator* heap = ZKKR::GetFallbackHeap();
    LiveResourceManager& manager = resources->manager;

    {
        ResourceObjectRef holder;
        auto* container = new (heap) TextureContainerResourceObject(u"tex:/fuzz.texbnd", heap);
        container->SetPublishing(publish, prefix.c_str());
        container->SetRawTpf(rawTpf);
        manager.Register(container);
        holder.Assign(container);
        const bool loaded = container->OnFileRead(bytes, static_cast<zk_uint32>(file.size()));
        if (!publish && container->GetPublishedCount() != 0) std::abort();
        std::vector<std::u16string> names;
        for (zk_uint32 i = 0; i < container->GetPublishedCount(); ++i) {
            ResourceObject* texture = container->GetPublished(i);
            if (texture == nullptr || !loaded) std::abort();
            const zk_wchar* name = texture->GetName();
            std::size_t length = 0;
            while (name[length] != 0) ++length;
            if (length > 127 || length < prefix.size() || !StartsWithIgnoringCase(name, prefix)) std::abort();
            if (manager.Find(name, ZKRF::GetRuntimeClassOf<TextureResourceObject>()) == nullptr) std::abort();
            names.emplace_back(name, name + length);
        }
        container->DoUnload();
        if (container->GetPublishedCount() != 0) std::abort();
        manager.Unregister(container);
        for (const std::u16string& name : names)
            if (manager.Find(name.c_str(), ZKRF::GetRuntimeClassOf<TextureResourceObject>()) != nullptr) std::abort();
    }
    {
        ResourceObjectRef holder;
        auto* parts = new (heap) CommonbndFileCap(u"parts:/model/parts/fuzz.commonbnd.dcx", heap);
        holder.Assign(parts);
        const bool loaded = parts->OnFileRead(bytes, static_cast<zk_uint32>(file.size()));
        if (loaded != (parts->GetData() != nullptr)) std::abort();
        parts->ReleaseData();
        if (parts->GetData() != nullptr) std::abort();
    }
    return 0;
}
