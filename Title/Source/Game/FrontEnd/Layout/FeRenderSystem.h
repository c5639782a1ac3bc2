// The front end's shaders and vertex declarations for the whole program run: four matching pairs
// of vertex and pixel shaders from "title:/shader/FeShader.bnd" (pair 0 without a mask, 1 and 2
// with one and two mask levels, 3 kept for character pictures) and the two vertex layouts the
// render contexts draw with. It also keeps the counts of what the front end drew in the last
// whole frame. Load and Unload run on the main thread; a missing binder or entry leaves that
// shader null, and drawing with it shows nothing.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Framework/Source/Draw/Context/MaterialShaderPair.h"

namespace ZKKR {
class ZKAllocator;
}
namespace ZKGR {
class ZKVertexDeclaration;
class ZKVertexShader;
class ZKPixelShader;
}  // namespace ZKGR
class Memory;

// What the front end drew in one frame: render contexts built (one per scene draw), quads and
// queued text strings.
struct FeDrawCounts {
    zk_uint32 scenes = 0;
    zk_uint32 quads = 0;
    zk_uint32 texts = 0;
};

class FeRenderSystem {
public:
    static constexpr zk_int32 kShaderPairCount = 4;
    static constexpr const zk_wchar* kShaderBinderPath = u"title:/shader/FeShader.bnd";
    // Vertex layout A: position 3 floats at 0, packed ARGB colour at 12, texture coordinate 2 floats
    // at 16. Layout B: position at 0, texture coordinate at 12.
    static constexpr zk_uint32 kStrideA = 24;
    static constexpr zk_uint32 kStrideB = 20;

    // The entry names of pair index's shaders; null outside 0..3.
    static const zk_wchar* GetVertexShaderName(zk_int32 index);
    static const zk_wchar* GetPixelShaderName(zk_int32 index);

    // Reads a whole file into the memory; false when it cannot.
    using FileReader = bool (*)(Memory& memory, const zk_wchar* path);

    // The shaders, declarations and the binder's copy live on allocator (the application gives
    // heap 3, "GraphicsMainHeap").
    explicit FeRenderSystem(ZKKR::ZKAllocator* allocator);
    virtual ~FeRenderSystem();
    FeRenderSystem(const FeRenderSystem&) = delete;
    FeRenderSystem& operator=(const FeRenderSystem&) = delete;

    // Unloads, then reads the binder through reader (null: the start-up's file reads), makes each
    // of the eight shaders its entry holds on the current draw device, then builds layouts A and B.
    // False when the binder cannot be read or opened (the layouts are built all the same).
    bool Load(FileReader reader = nullptr);
    // Releases the eight shaders and the two layouts.
    void Unload();

    ZKKR::ZKAllocator* GetAllocator() const { return m_allocator; }
    ZKGR::ZKVertexShader* GetVertexShader(zk_int32 index) const;
    ZKGR::ZKPixelShader* GetPixelShader(zk_int32 index) const;
    MaterialShaderPair GetShaderPair(zk_int32 index) const;
    ZKGR::ZKVertexDeclaration* GetDeclarationA() const { return m_declarationA; }
    ZKGR::ZKVertexDeclaration* GetDeclarationB() const { return m_declarationB; }
    // Shaders held, 0 to 8.
    zk_int32 GetLoadedShaderCount() const;

    // The render contexts count what they draw here; EndFrame makes the frame's counts the last
    // frame's and starts the next at 0.
    void CountScene() { ++m_frameCounts.scenes; }
    void CountQuad() { ++m_frameCounts.quads; }
    void CountTexts(zk_uint32 count) { m_frameCounts.texts += count; }
    void EndFrame();
    const FeDrawCounts& GetLastFrameCounts() const { return m_lastFrameCounts; }
    const FeDrawCounts& GetFrameCounts() const { return m_frameCounts; }

private:
    ZKKR::ZKAllocator* m_allocator;
    ZKGR::ZKPixelShader* m_pixelShaders[kShaderPairCount] = {};
    ZKGR::ZKVertexShader* m_vertexShaders[kShaderPairCount] = {};
    ZKGR::ZKVertexDeclaration* m_declarationA = nullptr;
    ZKGR::ZKVertexDeclaration* m_declarationB = nullptr;
    FeDrawCounts m_frameCounts;
    FeDrawCounts m_lastFrameCounts;
};
