// "GraphicsConfig.xml" over arbitrary bytes: LoadFromMemory then Validate, with and without mode
// lists. Whatever the bytes, loading reports success, every level and switch ends in its allowed
// values after validation, the sizes come from the lists (or the defaults) when lists are given,
// and the validated record survives writing and reading back unchanged.
#include <cstdint>
#include <cstdlib>
#include <initializer_list>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Title/Source/Graphics/Draw/GraphicsConfig.h"

namespace GraphicsConfigFuzz {

void Check(bool condition) {
    if (!condition) std::abort();
}

bool IsSwitch(zk_int32 value) { return value == 0 || value == 1; }

void CheckAllowed(const GraphicsConfig& config) {
    Check(config.preset >= 1 && config.preset <= 5 && config.preset != 4);
    Check(config.textureQuality == 2 || config.textureQuality == 3);
    for (zk_int32 level : {config.shadowQuality, config.anisotropicFiltering}) Check(level >= 0 && level <= 3);
    for (zk_int32 level : {config.effectsQuality, config.waterSurfaceQuality, config.characterRendering,
                           config.modelQuality})
        Check(level >= 1 && level <= 3);
    for (zk_int32 value : {config.fullScreen, config.antialiasing, config.motionBlur, config.cameraMotionBlur,
                           config.depthOfField, config.ssao, config.autoQuality})
        Check(IsSwitch(value));
}

}  // namespace GraphicsConfigFuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    ZKKR::ZKAllocator* heap = ZKKR::GetFallbackHeap();
    GraphicsConfig config;
    GraphicsConfigFuzz::Check(config.LoadFromMemory(data, size, heap));
    GraphicsConfig listed = config;

    config.Validate(nullptr, nullptr);
    GraphicsConfigFuzz::CheckAllowed(config);

    const GraphicsResolution modes[] = {{1280, 720}, {1920, 1080}};
    const GraphicsModeList list{modes, 2};
    listed.Validate(&list, &list);
    GraphicsConfigFuzz::CheckAllowed(listed);
    GraphicsConfigFuzz::Check(list.Contains(listed.windowWidth, listed.windowHeight));
    GraphicsConfigFuzz::Check(list.Contains(listed.fullScreenWidth, listed.fullScreenHeight));

    void* bytes = nullptr;
    zk_size_t written = 0;
    GraphicsConfigFuzz::Check(config.WriteToBytes(bytes, written, heap));
    GraphicsConfig reread;
    GraphicsConfigFuzz::Check(reread.LoadFromMemory(bytes, written, heap));
    heap->Free(bytes);
    GraphicsConfigFuzz::Check(reread == config);
    return 0;
}
