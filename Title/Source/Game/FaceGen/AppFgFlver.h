// One part of a generated face as a drawable model: the model of a cached face binder bound to a
// model control of the part's own, with what makes the part individual without copying the model:
// optional per-part copies of the model's vertex buffers (the face morph writes into them), a
// generated face texture with a material patch that puts it in place of the model's diffuse
// texture (and the shared head's normal and specular maps of the head variation in place of the
// model's), and texture-family patches that switch the part's textures for the display variants.
// AppFgCopyFlver draws another part's patches with a model control of its own.
//
// Contract: main thread only. Update is O(1) once ready; Build copies the vertex buffers asked for.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Text/ZKBasicString.h"

namespace ZKKR {
class ZKAllocator;
}
namespace ZKGR {
class ZKVertexBuffer;
}
class AppFgFlverMaterialPatch;
class AppFgFlverVertex;
class AppFgResource;
class AppFlverModelCtrl;
class AppFlverModelData;
class Texture;
class Texture2D;
class TextureContainer;

// What a part is set up from; the five bytes become flag bits 0 to 4.
struct AppFgFlverSetup {
    AppFgResource* modelResource = nullptr;
    const zk_wchar* partName = nullptr;
    zk_uint32 textureWidth = 256;
    zk_uint32 textureHeight = 256;
    zk_int32 headVariation = 1;
    zk_uint8 lowDetail = 0;
    zk_uint8 ownVertexCopy = 0;
    zk_uint8 generatedTexture = 0;
    zk_uint8 secondVertexCopy = 0;
    zk_uint8 familyPatches = 0;
    AppFgResource* headResource = nullptr;
};

class AppFgFlver {
public:
    enum Flag : zk_uint8 {
        kFlagLowDetail = 1u << 0,
        kFlagVertexCopy = 1u << 1,
        kFlagTexture = 1u << 2,
        kFlagSecondCopy = 1u << 3,
        kFlagFamilyPatches = 1u << 4,
        kFlagBuilt = 1u << 5,
        kFlagReady = 1u << 6,
        kFlagCopy = 1u << 7,
    };
    // -1 none; the index of the first of these found in the part name.
    static constexpr const zk_wchar* kFamilyNames[3] = {u"FG_1001", u"FG_2001", u"FG_3001"};
    static constexpr zk_uint32 kMaxBaseNameLength = 64;

    explicit AppFgFlver(ZKKR::ZKAllocator* allocator);
    virtual ~AppFgFlver();
    AppFgFlver(const AppFgFlver&) = delete;
    AppFgFlver& operator=(const AppFgFlver&) = delete;

    // Releases, takes the setup and builds at once when the binder has loaded. True.
    virtual bool Init(const AppFgFlverSetup& setup);
    virtual void Release();
    virtual void Update(zk_float32 frameTime);
    // 0: the vertex copy and the texture patch; 1 and others: the second copy and the variant-1
    // (v = 1) or variant-2 patch, each only where it exists (the control keeps what it had).
    virtual void SelectVariant(zk_int32 variant);

    bool IsReady() const { return (m_flags & kFlagReady) != 0; }
    bool IsBuilt() const { return (m_flags & kFlagBuilt) != 0; }
    bool IsLowDetail() const { return (m_flags & kFlagLowDetail) != 0; }
    zk_uint8 GetFlags() const { return m_flags; }
    const zk_wchar* GetName() const { return m_name.c_str(); }
    AppFgResource* GetModelResource() const { return m_modelResource; }
    AppFlverModelData* GetModelData() const { return m_modelData; }
    AppFlverModelCtrl* GetModelCtrl() const { return m_modelCtrl; }
    Texture2D* GetTexture() const { return m_texture; }
    zk_uint32 GetTextureWidth() const { return m_textureWidth; }
    zk_uint32 GetTextureHeight() const { return m_textureHeight; }
    zk_int32 GetHeadVariation() const { return m_headVariation; }
    zk_int32 GetTextureFamily() const { return m_textureFamily; }
    AppFgFlverVertex* GetVertexCopy() const { return m_vertexCopy; }
    AppFgFlverVertex* GetSecondCopy() const { return m_secondCopy; }
    AppFgFlverMaterialPatch* GetTexturePatch() const { return m_texturePatch; }
    AppFgFlverMaterialPatch* GetVariantPatch(zk_int32 variant) const {
        return variant == 1 ? m_variantPatch1 : variant == 2 ? m_variantPatch2 : nullptr;
    }

    // The buffer the morph writes for a mesh: the vertex copy's when there is one, else the
    // model's own buffer of that index (null when neither exists).
    ZKGR::ZKVertexBuffer* GetMorphTarget(zk_uint32 mesh, zk_uint32 bufferIndex) const;
    // The second copy's buffer of the mesh, or null.
    ZKGR::ZKVertexBuffer* GetSecondTarget(zk_uint32 mesh) const;

    // The part name cut at its first "_L" (at most 64 characters).
    static void MakeBaseName(const zk_wchar* partName, ZKTX::ZKWString& out);

protected:
    virtual bool Build();
    virtual bool AcquireModelData();
    virtual bool CreateModelCtrl();
    bool CreateVertexCopies();
    bool CreateTexturePatch();
    bool CreateFamilyPatches();
    bool BindTextures();
    // Creates a control on the allocator (16-byte aligned), binds the model data, runs its update
    // once and keeps previous-frame bones; true when one exists.
    bool MakeModelCtrl();
    void DestroyModelCtrl();
    bool IsResourceLoaded() const;

    ZKKR::ZKAllocator* m_allocator;
    ZKTX::ZKWString m_name;
    AppFgResource* m_modelResource = nullptr;
    AppFlverModelData* m_modelData = nullptr;
    AppFlverModelCtrl* m_modelCtrl = nullptr;
    Texture2D* m_texture = nullptr;
    zk_uint32 m_textureWidth = 256;
    zk_uint32 m_textureHeight = 256;
    zk_int32 m_headVariation = 1;
    zk_int32 m_textureFamily = -1;
    zk_uint8 m_flags = 0;
    AppFgFlverVertex* m_vertexCopy = nullptr;
    AppFgFlverVertex* m_secondCopy = nullptr;
    AppFgFlverMaterialPatch* m_texturePatch = nullptr;
    AppFgFlverMaterialPatch* m_variantPatch1 = nullptr;
    AppFgFlverMaterialPatch* m_variantPatch2 = nullptr;
    AppFgResource* m_headResource = nullptr;  // counted
};

// Draws the patches of a source part with a model control of its own; the patches stay the
// source's.
class AppFgCopyFlver : public AppFgFlver {
public:
    explicit AppFgCopyFlver(ZKKR::ZKAllocator* allocator) : AppFgFlver(allocator) {}
    ~AppFgCopyFlver() override;

    // Takes the source's name, resource, head variation, detail bits and patches, then updates once.
    void SetSource(AppFgFlver* source);
    AppFgFlver* GetSource() const { return m_source; }

    void Release() override;
    void Update(zk_float32 frameTime) override;

protected:
    bool Build() override;
    bool AcquireModelData() override;
    bool CreateModelCtrl() override;

private:
    // Forgets the shared patches (they are the source's).
    void ForgetShared();

    AppFgFlver* m_source = nullptr;
};
