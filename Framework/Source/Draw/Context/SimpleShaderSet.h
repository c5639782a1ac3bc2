// The debug manager's seven ready-made shader combinations (declaration, vertex shader, pixel
// shader) for untextured, constant-coloured and single-textured primitives with or without a
// transform. Loaded and released on the main thread; Apply runs on the thread that records the
// context's commands. A combination whose shader file is missing stays empty, and applying it
// sets nothing.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKKR {
class ZKAllocator;
}
namespace ZKGR {
class ZKVertexDeclaration;
class ZKVertexShader;
class ZKPixelShader;
}  // namespace ZKGR

class IDrawContext;
class Memory;
struct Matrix44;

class SimpleShaderSet {
public:
    static constexpr zk_int32 kCombinationCount = 7;
    static constexpr zk_int32 kDeclarationCount = 3;
    static constexpr zk_int32 kVertexShaderCount = 5;
    static constexpr zk_int32 kPixelShaderCount = 3;
    // A shader's file is kShaderPathPrefix + its name + kShaderPathSuffix (at most 260 characters).
    static constexpr const zk_wchar* kShaderPathPrefix = u"title:/shader/Simple/Simple";
    static constexpr const zk_wchar* kShaderPathSuffix = u".fxo";
    // The names of the vertex shaders (0 to 4; two slots share one file) and pixel shaders (0 to
    // 2); null outside.
    static const zk_wchar* GetVertexShaderName(zk_int32 index);
    static const zk_wchar* GetPixelShaderName(zk_int32 index);

    struct Combination {
        ZKGR::ZKVertexDeclaration* declaration;
        ZKGR::ZKVertexShader* vertexShader;
        ZKGR::ZKPixelShader* pixelShader;
    };

    // Reads a whole file into the memory; false when it cannot.
    using FileReader = bool (*)(Memory& memory, const zk_wchar* path);
    // The reader Load uses (null: the file loading service's whole-file read). Tests give their own.
    static void SetFileReader(FileReader reader);

    SimpleShaderSet() { Init(nullptr); }
    ~SimpleShaderSet() { Release(); }
    SimpleShaderSet(const SimpleShaderSet&) = delete;
    SimpleShaderSet& operator=(const SimpleShaderSet&) = delete;

    // Stores the allocator the shaders and declarations live on and clears every pointer.
    void Init(ZKKR::ZKAllocator* allocator);
    // Releases the set, then reads "title:/shader/Simple/Simple<name>.fxo" for each shader, builds
    // the three declarations on the current draw device and fills the combinations whose three
    // parts exist.
    void Load();
    // Destroys every shader and declaration (to the set's allocator) and clears the combinations.
    void Release();

    // Binds the combination's declaration and shaders and sets pixel constant 0 to (1, 1, 1, 1);
    // false, setting nothing, for an index outside 0..6 or an empty combination.
    bool Apply(IDrawContext* context, zk_int32 index) const;
    // Vertex constants 0..3 = the matrix.
    static void SetTransform(IDrawContext* context, const Matrix44& matrix);
    // Pixel constant 0 = the colour.
    static void SetColor(IDrawContext* context, const zk_float32 (&colour)[4]);

    ZKKR::ZKAllocator* GetAllocator() const { return m_allocator; }
    const Combination& GetCombination(zk_int32 index) const { return m_combinations[index]; }
    ZKGR::ZKVertexShader* GetVertexShader(zk_int32 index) const { return m_vertexShaders[index]; }
    ZKGR::ZKPixelShader* GetPixelShader(zk_int32 index) const { return m_pixelShaders[index]; }
    ZKGR::ZKVertexDeclaration* GetDeclaration(zk_int32 index) const { return m_declarations[index]; }
    // Shaders held (0 to 8).
    zk_int32 GetLoadedCount() const;

private:
    ZKKR::ZKAllocator* m_allocator = nullptr;
    Combination m_combinations[kCombinationCount];
    ZKGR::ZKVertexDeclaration* m_declarations[kDeclarationCount];
    ZKGR::ZKVertexShader* m_vertexShaders[kVertexShaderCount];
    ZKGR::ZKPixelShader* m_pixelShaders[kPixelShaderCount];
};
