// Texture paths from model files claimed by the map texture manager: the bytes are a UTF-16
// little-endian path (an odd byte is dropped). The map folder's id is registered, the path is
// claimed twice (the second claim must find the first texture), the textures step through a few
// updates without files, and everything is cleared. A claim never reads past the path's end.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Title/Source/Game/Map/Model/MapTextureManager.h"

namespace MapTexturePathFuzz {
// No files: every texture settles on the error texture.
class NoFiles final : public MapTextureSource {
public:
    ResourceObject* GetLowTexture(zk_int32, const zk_wchar*) override { return nullptr; }
    ResourceObject* GetGiTexture(zk_int32, const zk_wchar*) override { return nullptr; }
    ResourceObject* GetHighTexture(zk_int32, const zk_wchar*) override { return nullptr; }
};
}  // namespace MapTexturePathFuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<zk_wchar> path(size / 2 + 1, 0);
    for (std::size_t i = 0; i + 1 < size; i += 2)
        path[i / 2] = static_cast<zk_wchar>(data[i] | (data[i + 1] << 8));
    MapTexturePathFuzz::NoFiles source;
    MapTextureManager manager(ZKKR::GetFallbackHeap(), &source);
    const zk_int32 mapId = MapTextureManager::ParsePathMapId(path.data(), nullptr);
    int area = 0;
    manager.RegisterArea(mapId, reinterpret_cast<MapAreaCtrl*>(&area));
    MapTexture* texture = manager.CreateTexture(path.data());
    if (texture != nullptr) {
        texture->AddRef();
        if (manager.CreateTexture(path.data()) != texture) std::abort();
        texture->AddUser(0);
        for (int i = 0; i < 4; ++i) manager.Update();
        texture->RemoveUser(0);
        for (int i = 0; i < 4; ++i) manager.Update();
        if (manager.HasPendingTextures()) std::abort();
        texture->Unref();
    }
    manager.Clear();
    return 0;
}
