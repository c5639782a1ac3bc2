// Reads arbitrary bytes as the texture names of an environment binder (one byte a character,
// names ended by a zero byte) and builds the area's light-map bank from them: every pair must be
// found by its id, and only names of at least 12 characters with digits as their 9th to 12th make
// one.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Framework/Source/Resource/Texture.h"
#include "Framework/Source/Resource/TextureContainer.h"
#include "Title/Source/Game/Map/Environment/MapCubeEnvLightMapBank.h"

namespace CubeEnvLightMapFuzz {

class LightMap : public Texture {
public:
    LightMap() : Texture(kTextureKindCube, nullptr) {}
};

constexpr std::size_t kMaxNames = 64;

}  // namespace CubeEnvLightMapFuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace CubeEnvLightMapFuzz;
    if (size > 4096) return 0;
    static LightMap textures[kMaxNames];
    std::vector<std::vector<zk_wchar>> names(1);
    for (std::size_t i = 0; i < size && names.size() <= kMaxNames; ++i) {
        if (data[i] == 0)
            names.emplace_back();
        else
            names.back().push_back(static_cast<zk_wchar>(data[i]));
    }
    if (names.size() > kMaxNames) names.resize(kMaxNames);
    zk_uint32 expected = 0;
    {
        TextureContainer binder(ZKKR::GetDefaultHeap());
        for (std::size_t i = 0; i < names.size(); ++i) {
            names[i].push_back(0);
            if (binder.AddTexture(names[i].data(), &textures[i])) ++expected;
        }
        zk_uint32 carried = 0;
        for (zk_uint32 i = 0; i < binder.GetTextureCount(); ++i) {
            const zk_wchar* name = binder.GetTextureName(i);
            zk_uint32 length = 0;
            while (name[length] != 0) ++length;
            const zk_int32 id = MapCubeEnvLightMapBank::ReadId(name);
            bool digits = length >= 12;
            for (zk_uint32 c = 8; digits && c < 12; ++c) digits = name[c] >= u'0' && name[c] <= u'9';
            if (digits != (id >= 0) || id > 9999) std::abort();
            if (id >= 0) ++carried;
        }
        MapCubeEnvLightMapBank bank(ZKKR::GetDefaultHeap());
        bank.Setup(&binder);
        if (bank.GetCount() != static_cast<zk_int32>(carried) || carried > expected) std::abort();
        for (zk_uint32 i = 0; i < binder.GetTextureCount(); ++i) {
            const zk_int32 id = MapCubeEnvLightMapBank::ReadId(binder.GetTextureName(i));
            if (id >= 0 && bank.Find(id) == nullptr) std::abort();
        }
    }
    for (std::size_t i = 0; i < names.size(); ++i)
        if (textures[i].GetReferenceCount() != 1) std::abort();
    return 0;
}
