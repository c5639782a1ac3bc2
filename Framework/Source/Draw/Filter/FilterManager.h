// The service every post-effect filter draws with: the filter programs found by file name in
// "title:/shader/Filter.bnd" (plus 13 fixed slots), the filter textures found by numeric id in
// "gamedata:/Filter/FilterResource.fltbnd", the quad vertex declaration, four working render
// textures at fractions of the screen, two noise textures, the render-target pool, and the
// screen-quad, copy and blur operations.
//
// Program names are only ever looked up inside the filter binder, and program bytes go to the
// device as compiled programs, never interpreted here. Texture ids are parsed from entry names
// with bounds: a non-numeric, zero or overflowing number skips the entry.
//
// Contract: Initialize, Update, OnScreenSizeChanged, Finalize and the pool run on the main thread;
// the drawing operations may run on several threads at once during replay and only read.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Graphics/ZKBuffer.h"
#include "ClassLibrary/Graphics/ZKGfxReferenceCountObject.h"
#include "ClassLibrary/Graphics/ZKShader.h"
#include "Framework/Source/Draw/Filter/RenderTargetPool.h"
#include "Platform/Win32Ui/WinTypes.h"

namespace ZKKR {
class ZKAllocator;
}
namespace ZKGR {
class ZKSurface;
class ZKTexture2D;
class ZKTextureBase;
class ZKVertexDeclaration;
class ZKPixelShader;
class ZKVertexShader;
}  // namespace ZKGR
class IDrawContext;
class Memory;
class Texture2D;

// The fixed programs, by slot number.
enum FilterShaderSlot : zk_int32 {
    kFilterShaderSampleColor1 = 0,
    kFilterShaderSampleColor4 = 1,
    kFilterShaderSample13Weight = 2,
    kFilterShaderSample13WeightRotation = 3,
    kFilterShaderOutputOne = 4,
    kFilterShaderCompositeScaleRender = 5,
    kFilterShaderOutputColor = 6,
    kFilterShaderOutputDepthOne = 7,
    kFilterShaderSwizzleAsMultiSampleR = 8,
    kFilterShaderSwizzleAsMultiSampleD = 9,
    kFilterShaderSwizzleAsMultiSampleRD = 10,
    kFilterShaderScreenSpaceQuadVS = 11,
    kFilterShaderSwizzleAsMultiSampleVS = 12,
    kFilterShaderSlotCount = 13,
};

// A quad vertex: position (x, y, z, w) then texture coordinate (u, v); 24 bytes.
struct FilterQuadVertex {
    zk_float32 x, y, z, w, u, v;
};

class FilterManager {
public:
    // Something stepped once per frame with the frame time; owned by the manager.
    class UpdateObject {
    public:
        virtual ~UpdateObject() = default;
        virtual void Update(zk_float32 frameTime) = 0;
    };

    typedef std::basic_string<zk_wchar> Name;
    typedef ZKGR::ZKGfxRefPtr<ZKGR::ZKShader> Program;

    static constexpr const char16_t* kShaderBinderPath = u"title:/shader/Filter.bnd";
    static constexpr const char16_t* kTextureBinderPath = u"gamedata:/Filter/FilterResource.fltbnd";
    static constexpr zk_int32 kWorkTextureFormat = 6;
    static constexpr zk_int32 kRotationNoiseFormat = 46;
    static constexpr zk_int32 kDirectionNoiseFormat = 50;
    static constexpr zk_uint32 kNoiseSeed = 123456789u;

    // The file names of the fixed slots inside the binder.
    static const zk_wchar* SlotName(zk_int32 slot);
    // The id an entry name carries: the decimal number after its first character; 0 when that is
    // not a number made only of digits, is 0, or does not fit a positive 32-bit int.
    static zk_int32 ParseTextureId(const Name& entryName);
    // The 13 tap constants (x * radius, y * radius, weight, 0) of the Gaussian blur.
    static void ComputeBlurTaps(zk_float32 radius, zk_float32 out[13][4]);

    explicit FilterManager(ZKKR::ZKAllocator* allocator);
    virtual ~FilterManager();
    FilterManager(const FilterManager&) = delete;
    FilterManager& operator=(const FilterManager&) = delete;

    // Programs, textures, quad declaration, working and noise textures; always true.
    bool Initialize();
    void Finalize();
    void Update(zk_float32 frameTime);
    // Drops the temporary textures and remakes the working ones at the draw system's current
    // screen size (the arguments are not read). The working-texture holders keep their addresses
    // for the manager's whole life; a size too small for one leaves it empty.
    void OnScreenSizeChanged(zk_int32 width, zk_int32 height);
    void OnSettingsChanged() {}

    bool LoadShaderPrograms();
    bool LoadFilterTextures();
    void CreateWorkTextures();

    // Takes ownership of an update object (made with new).
    void AddUpdateObject(UpdateObject* object);

    ZKGR::ZKShader* FindShader(const zk_wchar* fileName) const;
    Texture2D* FindFilterTexture(zk_int32 id) const;
    ZKGR::ZKShader* GetSlotShader(zk_int32 slot) const;
    ZKGR::ZKVertexDeclaration* GetQuadDeclaration() const { return m_quadDeclaration.Get(); }
    // 0, 1: half size; 2: quarter; 3: eighth.
    Texture2D* GetWorkTexture(zk_int32 index) const;
    Texture2D* GetRotationNoise() const { return m_rotationNoise; }
    Texture2D* GetDirectionNoise() const { return m_directionNoise; }
    RenderTargetPool& GetPool() { return m_pool; }
    std::size_t GetShaderCount() const { return m_shaders.size(); }
    std::size_t GetFilterTextureCount() const { return m_textures.size(); }

    // Screen quads over the viewport with the half-pixel shift; each sets the quad declaration
    // first, the caller has set programs, textures and other states.
    void DrawFullScreenQuad(IDrawContext* context, zk_float32 tu0, zk_float32 tv0, zk_float32 tu1,
                            zk_float32 tv1) const;
    void DrawFullScreenQuadAtDepth(IDrawContext* context, zk_float32 tu0, zk_float32 tv0, zk_float32 tu1,
                                   zk_float32 tv1, zk_float32 depth) const;
    void DrawScreenRect(IDrawContext* context, const RECT& rect, zk_float32 tu0, zk_float32 tv0, zk_float32 tu1,
                        zk_float32 tv1) const;
    // The four vertices of a pixel rectangle on a viewport of vw x vh.
    static void MakeRectVertices(zk_float32 left, zk_float32 top, zk_float32 right, zk_float32 bottom,
                                 zk_float32 vw, zk_float32 vh, zk_float32 tu0, zk_float32 tv0, zk_float32 tu1,
                                 zk_float32 tv1, zk_float32 z, FilterQuadVertex out[4]);

    void CopyTexture(IDrawContext* context, ZKGR::ZKSurface* target, const RECT* targetRect,
                     ZKGR::ZKTexture2D* source, const RECT* sourceRect, bool keepDepth) const;
    void GaussianBlur(IDrawContext* context, ZKGR::ZKTexture2D* source, zk_float32 radius, const RECT* targetRect,
                      ZKGR::ZKSurface* target) const;
    void BlurScreenRegion(IDrawContext* context, zk_float32 radius, const RECT* rect) const;

protected:
    // Where the manager reaches the rest of the system; tests replace them.
    virtual bool ReadWholeFile(Memory& memory, const zk_wchar* path);
    virtual void GetScreenSize(zk_int32* width, zk_int32* height) const;
    virtual ZKGR::ZKSurface* GetBackBufferSurface() const;
    virtual ZKGR::ZKTexture2D* GetBackBufferCopyTexture() const;

private:
    void ReleaseTemporaryTextures();
    void ReleaseWorkTextures();
    void CreateNoiseTextures();
    void DrawQuadVertices(IDrawContext* context, const FilterQuadVertex* vertices) const;
    void DrawQuadVerticesAtDepth(IDrawContext* context, const FilterQuadVertex* vertices) const;

    ZKKR::ZKAllocator* m_allocator;
    std::vector<UpdateObject*> m_updateObjects;
    ZKGR::ZKGfxRefPtr<ZKGR::ZKVertexDeclaration> m_quadDeclaration;
    Program m_slots[kFilterShaderSlotCount];
    Texture2D* m_rotationNoise = nullptr;
    Texture2D* m_directionNoise = nullptr;
    Texture2D* m_work[4] = {};
    std::map<Name, Program> m_shaders;
    std::map<zk_int32, Texture2D*> m_textures;
    std::vector<Texture2D*> m_temporaryTextures;
    RenderTargetPool m_pool;
};
