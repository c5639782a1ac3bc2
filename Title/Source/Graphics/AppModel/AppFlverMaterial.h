// The application's FLVER material: feature flags from its MTD, the application parameter block
// filled from the extended parameter chain of the FLVER material record, and the per-mesh draw
// decision with its constants and render states.
#pragma once

#include <cstddef>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "Title/Source/Graphics/Model/FlverMaterial.h"
#include "Title/Source/Graphics/Model/FlverModelDC.h"
#include "Title/Source/Graphics/Model/MaterialData.h"
#include "Title/Source/Graphics/Model/MaterialParam.h"

class AppFlverShaderSystem;
class AppFlverModelCtrl;
class AppFlverModelInstanceParam;
class ModelDrawHook;
struct ModelDrawParams;

// The application's model draw data: built on the stack for one draw of one model over a draw
// context and the control's draw parameters, it carries what the materials and the renderer read
// (draw type and flags, shader kind, feature mask, tint, colour, blend override, environment
// vectors) and sends bone palettes and the instance colour to the context. O(1) per operation
// but the palettes, O(bones).
class AppFlverModelDC : public FlverModelDC {
public:
    static constexpr zk_uint32 kBoneRegister = 12;
    static constexpr zk_uint32 kPreviousBoneRegister = 152;
    static constexpr zk_uint32 kColourRegister = 38;

    // The texture-transform and texture-info registers become 80 and 96; palettes are written in
    // place when the context records. params may be null (the initial parameters then apply).
    explicit AppFlverModelDC(IDrawContext* context = nullptr, const ModelDrawParams* params = nullptr);
    ~AppFlverModelDC() override;

    // Vertex constants from 12 + 3 x first, three registers per matrix.
    void SetBoneMatrices(zk_int32 first, zk_int32 count, const Matrix34* matrices) override;
    // Writable constant storage from the context for the current palette, while it records.
    bool MapBoneMatrices(zk_int32 first, zk_int32 count, Matrix34** out) override;
    // Vertex constants from 152 + 3 x first.
    void SetPreviousBoneMatrices(zk_int32 first, zk_int32 count, const Matrix34* matrices) override;
    // The application's parameters read the draw data itself.
    void* GetParameterState() override { return this; }
    void SetInstanceWord(const zk_int32* word) override;
    // Pixel constant 38 = (r², g², b², a) of the ARGB colour / 255, unless it equals the last one.
    void SetColour(zk_uint32 colour);

    // Bit 0 leaves blending alone, 1 separate-alpha draws, 2 stencil reference 1, 4 stencil marking,
    // 8 and 0x10 opaque-only passes, 0x20 no colour writes to target 0, 0x100 shader alpha test,
    // 0x200/0x800 depth-only blending, 0x1000 shadow depth, 0x2000 the pass materials may opt out of.
    zk_uint32 appFlags = 0;
    zk_uint32 kindFlags = 0;  // 0x200: colour writes of target 0 become RGB only for blended materials
    zk_int32 blendClass = 0;  // 0..3
    zk_uint8 depthMode = 0;
    zk_uint8 fadeSwitch = 1;  // materials set fade constants; the draw path clears it for cheap draws
    zk_int32 minDistanceClass = 0;
    zk_uint64 groupMask = ~zk_uint64{0};
    zk_uint8 alphaScale = 255;
    zk_uint8 typeSixMarker = 0;
    zk_uint8 shadowMarkers[2] = {};
    zk_float32 time = 0.0f;
    zk_int32 instanceId = 0;
    zk_float32 projection22 = 0.0f, projection32 = 0.0f;
    zk_int32 waterQuality = 2;
    zk_float32 glowOffset = 0.0f, glowBase = 0.0f, glowFactor = 0.0f;
    zk_uint8 colour64[4] = {}, colour65[4] = {};
    zk_uint8 emissiveBytes[2] = {255, 255};

    // The draw path's fields.
    zk_int32 shaderKindWord = 0;
    zk_int32 shaderKind = 0;                 // 0..9, the shader folder
    zk_uint32 featureMask = 0x1FF;           // material features this draw allows
    Vector4 tint{1.0f, 1.0f, 1.0f, 1.0f};    // set by the per-draw constants
    Vector4 colour{1.0f, 1.0f, 1.0f, 1.0f};  // the parameters' colour multiplier
    zk_uint8 blendOverride = 255;            // 255: none
    zk_uint8 secondTargetWrites = 1;
    zk_uint8 blendOverridden = 0;  // the override set a blend preset
    zk_uint8 drawn = 0;
    const ModelDrawParams* params = nullptr;
    zk_uint8 drawType = 0;
    zk_uint8 channelMask = 255;
    zk_float32 distance = 0.0f;
    const AppFlverModelCtrl* control = nullptr;
    ModelDrawHook* perDrawHook = nullptr;
    AppFlverModelInstanceParam* instanceParam = nullptr;
    zk_uint32 cachedColour = 0;
    zk_uint32 counter = 0;
    // Set by the per-draw constants: the request's pass mask, and 1 for models measured by plane distance.
    zk_uint8 passMask = 255;
    zk_uint8 planeDistance = 0;
};

struct AppTextureScrollRecord {
    zk_float32 speedU = 0.0f, speedV = 0.0f, stepPeriod = 0.0f;
    zk_uint8 columns = 0, rows = 0, random = 0;
    zk_int32 channel = -1;
};

struct AppMaterialParams {
    static constexpr zk_int32 kBlockBSize = 20;
    static constexpr zk_int32 kBlockESize = 12;
    static constexpr zk_int32 kMaxDistanceClass = 6;

    explicit AppMaterialParams(ZKKR::ZKAllocator* allocator);
    ~AppMaterialParams();
    AppMaterialParams(const AppMaterialParams&) = delete;
    AppMaterialParams& operator=(const AppMaterialParams&) = delete;

    // Reads one chain record (type, version, payload) of `size` bytes; false when the record is
    // shorter than its type needs (nothing set).
    bool ApplyRecord(const zk_uint8* record, zk_size_t size);
    // The presence byte of chain type 2..11.
    bool Has(zk_int32 type) const { return type >= 2 && type <= 11 && present[type - 2] != 0; }

    ZKKR::ZKAllocator* allocator;
    zk_int32 groupIndex = 0;
    zk_uint8 distanceClass = 0;
    zk_uint8 stencilRef2 = 0, shadowMarkA = 0, shadowMarkB = 0, noShadowDepth = 0, noPass2000 = 0;
    zk_uint8 freeByte = 0;
    zk_uint8 present[10] = {};
    zk_float32 uvFactor[2] = {1.0f, 1.0f};
    zk_float32 fade[4] = {0.0f, 0.5f, 0.0f, 0.5f};
    zk_float32* blockB = nullptr;
    zk_float32* blockE = nullptr;
    zk_float32 pair[2] = {0.1f, 1.0f};
    Vector4 emissive{1, 1, 1, 1};
    Vector4 emissive2{1, 1, 1, 1};
    zk_uint8 emissiveChannel = 0;
    zk_uint16 flickerId = 0;
    zk_uint8 flickerPhase = 0, objectPhase = 0, instancePhase = 0;
    Vector4 glow{0, 0, 0, 0};
    zk_uint16 spriteColumns = 1, spriteRows = 1;
    zk_float32 spriteSpeed = 1.0f;
    AppTextureScrollRecord scroll[10];
    zk_uint32 scrollMask = 0;
};

struct AppMaterialChainView {
    const void* data = nullptr;
    zk_size_t size = 0;
};

class AppFlverMaterial : public FlverMaterial {
public:
    // Feature-flag bits.
    enum : zk_uint32 {
        kCloth = 0x01, kGrass = 0x02, kIbl = 0x04, kReflection = 0x08, kRefraction = 0x10,
        kWaterDepth = 0x20, kMirror = 0x40, kInfoKind = 0x80
    };

    AppFlverMaterial(ZKKR::ZKAllocator* allocator, const ZKTX::ZKWString& name);
    ~AppFlverMaterial() override;
    static AppFlverMaterial* Create(ZKKR::ZKAllocator* allocator, const ZKTX::ZKWString& name);

    bool Begin(zk_int32 variant, FlverModelDC* parameters) override;
    void End(FlverModelDC* parameters) override;
    bool NeedsInstanceSetup() const override;
    void SetupInstance(FlverModelDC* parameters) override;
    // Walks the chain of `size` bytes. The walk stops at type 0 (after it), 0x7FFFFFFF, a record
    // that does not fit, or a next offset that is 0, leaves the chain or does not move forward.
    // False only for a null chain.
    bool SetExtendedChain(const void* chain, zk_size_t size);
    // The slot takes an AppMaterialChainView (the chain's bytes and their bound), since a chain
    // read from a file must not be walked past the record that holds it. 1 when walked.
    zk_int32 SetExtension(const void* chainView) override;
    zk_int32 GetShaderPass(FlverModelDC* parameters) override;
    zk_float32 GetDrawLimit() const override;
    zk_int32 GetTypeSlot() const override { return m_params.freeByte; }
    void OnMaterialData(MaterialData* data) override;

    // Sets the feature bits from a lower-cased shader name and parameter presence (tests, MTD binding).
    void SetFeatures(zk_uint32 bits) { flagWord = bits; }
    AppMaterialParams& Params() { return m_params; }
    const AppMaterialParams& Params() const { return m_params; }

    // The shader system whose distances and rows the material reads (the process's by default).
    void SetShaderSystem(AppFlverShaderSystem* system) { m_system = system; }

    // The second flag of the shader's info entry (cloth matching), set when the MTD is bound; also
    // feature byte 6.
    bool GetInfoFlag() const { return m_infoFlag; }

    // The process-wide flicker noise: octaves, lacunarity, gain and the signed-noise switch (off
    // unless a debug setting turns it on).
    struct FlickerNoise {
        zk_int32 octaves = 3;
        zk_float32 lacunarity = 2.0f;
        zk_float32 gain = 0.5f;
        bool signedNoise = false;
    };
    static FlickerNoise& Flicker();
    // The emissive multiplier of the flicker id for this draw: 1 without an id or an emissive row.
    zk_float32 FlickerValue(const AppFlverModelDC& dc) const;

private:
    void SetConstants(AppFlverModelDC* dc);
    const AppFlverShaderSystem* System() const;
    // Writes the present texture-scroll records into the draw data's texture offsets.
    void ApplyTextureScroll(AppFlverModelDC& dc) const;
    void SetEmissiveConstants(AppFlverModelDC& dc) const;

    AppMaterialParams m_params;
    MaterialParam* m_blendMode = nullptr;
    MaterialParam* m_alphaTex = nullptr;
    AppFlverShaderSystem* m_system = nullptr;
    bool m_infoFlag = false;
};

// MTD parameter objects of the application.
class AppMaterialParamBlendMode : public MaterialParam {
public:
    explicit AppMaterialParamBlendMode(zk_int32 mode) : MaterialParam(u"g_BlendMode"), m_mode(mode) {}
    void Apply(IDrawContext* context, FlverModelDC* parameters, void* state) override;
    void Unapply(IDrawContext* context, FlverModelDC* parameters, void* state) override;
    MaterialParam* Clone(ZKKR::ZKAllocator* allocator) const override;
    bool SelectsTypeOne() const override { return m_mode >= 2 && m_mode <= 5; }
    bool SelectsTypeTwo() const override { return m_mode == 6; }
    zk_int32 GetMode() const { return m_mode; }
    // The mode a blend class makes of a mode (class 1: 0 -> 1; class 2: 0, 1, 6, 7 -> 2; class 3: all -> 3).
    static zk_int32 Remap(zk_int32 blendClass, zk_int32 mode);

    // The colour-write state (57 or 58) the depth step saves for the effective mode, 0 for none.
    static zk_int32 SavedColourWrite(zk_int32 mode, zk_uint32 appFlags);

private:
    zk_int32 m_mode;
};

class AppMaterialParamAlphaRef : public MaterialParam {
public:
    AppMaterialParamAlphaRef(zk_float32 reference, zk_float32 ditherWidth)
        : MaterialParam(u"g_AlphaRef"), m_reference(reference), m_width(ditherWidth) {}
    void Apply(IDrawContext* context, FlverModelDC* parameters, void* state) override;
    void OnAttached(MaterialData* data) override;
    MaterialParam* Clone(ZKKR::ZKAllocator* allocator) const override;
    void SetBlendMode(const AppMaterialParamBlendMode* blend) { m_blend = blend; }
    // The PS 15 constant for shader alpha testing.
    void ShaderConstant(const AppFlverModelDC& dc, zk_float32 out[4]) const;

private:
    zk_float32 m_reference;
    zk_float32 m_width;
    const AppMaterialParamBlendMode* m_blend = nullptr;
};

class AppMaterialParamSpecular : public MaterialParam {
public:
    AppMaterialParamSpecular() : MaterialParam(u"g_SpecularPower") {}
    void Apply(IDrawContext* context, FlverModelDC* parameters, void* state) override;
    void OnAttached(MaterialData* data) override;
    MaterialParam* Clone(ZKKR::ZKAllocator* allocator) const override;
    zk_float32 power = 256.0f, baseReflectance = 0.04f, ambientReflectionRate = 0.5f;
};

// Turns MTD parameters into the application's parameter objects by exact name.
class AppMtdMaterialParamSolver : public MaterialParamSolver {
public:
    MaterialParam* CreateTexmapParam(const MTD::MTDTexmapAccessorConst& texmap, const MTD::MTDDocument& document,
                                     ZKKR::ZKAllocator* allocator) override;
    MaterialParam* CreateParam(const MTD::MTDParamAccessorConst& param, const MTD::MTDDocument& document,
                               ZKKR::ZKAllocator* allocator) override;
};
