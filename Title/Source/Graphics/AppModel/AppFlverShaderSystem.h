// The model shader system: the programs of the shader binder, loaded lazily by path and shared by
// every shader group; missing paths are remembered so a failed lookup costs one map search. Also
// the shared shader-side resources (diffuse lookup texture, environments) and global draw values.
// Program and environment names come from data, so they are resolved only inside the binder and
// a name with "..", a drive or a leading separator is refused.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKReferenceCountObject.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "ClassLibrary/Graphics/ZKGfxReferenceCountObject.h"
#include "ClassLibrary/Graphics/ZKTexture.h"
#include "Framework/Source/Resource/ParamTable.h"
#include "Title/Source/Graphics/Model/MdlMaterial.h"

namespace ZKKR {
class ZKAllocator;
}
namespace ZKGR {
class ZKDrawDevice;
}
class BinderMemoryReader;
class GXFilterServices;
class IDrawContext;
class AppFlverShaderInfoTable;
class AppFlverModelShaderReplacer;

using AppFlverPixelProgram = std::shared_ptr<ZKGR::ZKPixelShader>;
using AppFlverVertexProgram = std::shared_ptr<ZKGR::ZKVertexShader>;

// Turns program bytes into program objects; null when the bytes are refused.
class AppFlverProgramFactory {
public:
    virtual ~AppFlverProgramFactory();
    virtual AppFlverPixelProgram CreatePixelProgram(const void* bytes, zk_uint32 size) = 0;
    virtual AppFlverVertexProgram CreateVertexProgram(const void* bytes, zk_uint32 size) = 0;
};

// The factory of the running draw device.
class AppFlverDeviceProgramFactory : public AppFlverProgramFactory {
public:
    AppFlverDeviceProgramFactory(ZKGR::ZKDrawDevice* device, ZKKR::ZKAllocator* allocator)
        : m_device(device), m_allocator(allocator) {}
    AppFlverPixelProgram CreatePixelProgram(const void* bytes, zk_uint32 size) override;
    AppFlverVertexProgram CreateVertexProgram(const void* bytes, zk_uint32 size) override;

private:
    ZKGR::ZKDrawDevice* m_device;
    ZKKR::ZKAllocator* m_allocator;
};

// Maps a material shader name to its pixel or vertex program name (the shader info table); null:
// the name itself is used.
class AppFlverShaderNameResolver {
public:
    virtual ~AppFlverShaderNameResolver();
    virtual const zk_wchar* ResolvePixelName(const zk_wchar* name) const = 0;
    virtual const zk_wchar* ResolveVertexName(const zk_wchar* name) const = 0;
};

class AppFlverShaderReloadListener {
public:
    virtual ~AppFlverShaderReloadListener();
    virtual void OnShadersPurged() = 0;
    virtual void OnShadersReloaded() = 0;
};

struct IblCubeRecord {
    ZKGR::ZKGfxRefPtr<ZKGR::ZKTextureCube> cube;  // null when the environment did not load
    Vector4 lightingVectors[3] = {{0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}};
    char tag[4] = {'F', 'I', 'B', 'L'};
};

// The three character appearance tables (wet aspect, phantom, emissive) as their owner hands them
// to the shader system. A table without data has no rows.
struct AppChrAppearanceTables {
    ParamTable wetAspect;
    ParamTable phantom;
    ParamTable emissive;
};

// One appearance row: its data and the bytes of the table from there to the table's end, so a
// reader can check that the fields it reads are inside.
struct AppAppearanceRow {
    const zk_uint8* data = nullptr;
    zk_size_t size = 0;
};

class AppFlverShaderSystem;

class AppFlverShaderGroup : public ShaderGroup,
                            public ZKUT::ZKReferenceCountObject,
                            public AppFlverShaderReloadListener {
public:
    static constexpr zk_int32 kKindCount = 10;
    static constexpr zk_int32 kVertexVariantCount = 5;
    static constexpr zk_int32 kPixelVariantCount = 4;

    // Registers with the system's reload listeners.
    explicit AppFlverShaderGroup(AppFlverShaderSystem* system);
    ~AppFlverShaderGroup() override;
    void DeleteSelf() override { delete this; }

    // A trailing 'A' marks the alpha-tested form: the base name drops it.
    void SetName(const std::u16string& name);
    const std::u16string& GetName() const { return m_name; }
    const std::u16string& GetBaseName() const { return m_baseName; }
    bool IsAlpha() const { return m_alpha; }

    // Kinds 10 and above give (none, none); the alpha flag forces pixel variant bit 0.
    void GetShaders(MaterialShaderPair& out, zk_int32 vertexVariant, zk_int32 kind, zk_int32 pixelVariant) override;

    void OnShadersPurged() override { ReleasePrograms(); }
    void OnShadersReloaded() override { ReleasePrograms(); }

    // Whether that slot's load failed (cleared by a purge).
    bool PixelSlotFailed(zk_int32 kind, zk_int32 variant) const;
    bool VertexSlotFailed(zk_int32 kind, zk_int32 variant) const;

    static const char16_t* KindFolder(zk_int32 kind);
    static const char16_t* VertexSuffix(zk_int32 variant);
    static const char16_t* PixelSuffix(zk_int32 variant);
    // The variant tried after a missing one: 3 -> 1, 2 -> 0, 1 -> 0; -1 after 0.
    static zk_int32 PixelFallback(zk_int32 variant);

private:
    void ReleasePrograms();

    AppFlverShaderSystem* m_system;
    AppFlverPixelProgram m_pixel[kKindCount][kPixelVariantCount];
    AppFlverVertexProgram m_vertex[kKindCount][kVertexVariantCount];
    bool m_pixelFailed[kKindCount][kPixelVariantCount] = {};
    bool m_vertexFailed[kKindCount][kVertexVariantCount] = {};
    std::u16string m_name;
    std::u16string m_baseName;
    bool m_alpha = false;
};

class AppFlverShaderSystem {
public:
    static constexpr zk_uint32 kPurgeThreshold = 0x80000;
    static constexpr zk_int32 kLutSize = 32;
    static constexpr zk_int32 kDistanceClassCount = 7;
    // The bytes the readers take from the start of an appearance row: the per-draw constants read
    // a wet-aspect row's colour bytes and floats up to byte 19 and a phantom row (five colours,
    // the intensity at 20, flag bytes at 29 and 30) up to byte 30; a material reads an emissive
    // row's three curve floats. A shorter row is read as none.
    static constexpr zk_size_t kWetAspectRowSize = 20;
    static constexpr zk_size_t kPhantomRowSize = 31;
    static constexpr zk_size_t kEmissiveRowSize = 12;
    // The model shader binder and the default environment it lights models with.
    static constexpr const zk_wchar* kShaderBinderPath = u"title:/shader/FlverShader.bnd";
    static constexpr const char* kDefaultEnvironmentName = "model/common/defaultCubeEnv";
    // The filter programs BlendEnvironments draws with.
    static constexpr const zk_wchar* kBlendEnvironmentPs = u"CubeMapBlur_BlendPS.fpo";
    static constexpr const zk_wchar* kBlendEnvironmentVs = u"CubeMapBlur_VS.vpo";

    AppFlverShaderSystem();
    ~AppFlverShaderSystem();
    AppFlverShaderSystem(const AppFlverShaderSystem&) = delete;
    AppFlverShaderSystem& operator=(const AppFlverShaderSystem&) = delete;

    // Keeps the allocator, builds the lookup texture and opens the binder bytes (copied). A
    // missing or malformed binder leaves the caches empty: every lookup answers none. True
    // unless the allocator is null.
    bool Initialize(ZKKR::ZKAllocator* allocator, const void* binderBytes, zk_uint32 binderSize,
                    AppFlverProgramFactory* programs);
    void Finalize();

    // "Shader\<folder>\<file>.fpo" / ".vpo", lower-cased; cached, including "no such entry".
    AppFlverPixelProgram GetPixelShader(const std::u16string& folder, const std::u16string& file);
    AppFlverVertexProgram GetVertexShader(const std::u16string& folder, const std::u16string& file);

    // The resolver when one is set, else the shader info table of the binder's
    // "Shader\FlverShaderInfo.xml"; the name itself when neither names a program.
    std::u16string ResolvePixelShaderName(const std::u16string& name) const;
    std::u16string ResolveVertexShaderName(const std::u16string& name) const;
    void SetNameResolver(const AppFlverShaderNameResolver* resolver) { m_resolver = resolver; }

    enum ReplacerKind : zk_int32 { kReplacerWet, kReplacerPhantom, kReplacerMultiply, kReplacerInteraction,
                                   kReplacerDepth, kReplacerCount };
    // Null outside 0..4 or before Initialize.
    AppFlverModelShaderReplacer* GetReplacer(zk_int32 kind) const;
    const AppFlverShaderInfoTable* GetShaderInfo() const { return m_shaderInfo.get(); }

    void AddReloadListener(AppFlverShaderReloadListener* listener);
    void RemoveReloadListener(AppFlverShaderReloadListener* listener);

    // When the allocator's free size is below kPurgeThreshold: clears both caches and tells every
    // listener. True when it purged. The caller holds the draw-system lock with the frame done.
    bool PurgeIfLow();
    void Purge();
    // Whether the graphics allocator's free size is below kPurgeThreshold.
    bool NeedsPurge() const;

    // The appearance tables stay their owner's; it takes them back (null) before freeing them.
    void SetAppearanceTables(const AppChrAppearanceTables* tables) { m_appearance = tables; }
    const AppChrAppearanceTables* GetAppearanceTables() const { return m_appearance; }
    // The row of that id, or null data when no tables are attached, the table has no data or no
    // such row.
    AppAppearanceRow GetWetAspectRow(zk_uint32 id) const;
    AppAppearanceRow GetPhantomRow(zk_uint32 id) const;
    AppAppearanceRow GetEmissiveRow(zk_uint32 id) const;

    zk_float32 GetMaterialDistance(zk_int32 distanceClass) const;
    void SetDrawDistanceBias(zk_float32 bias) { m_drawDistanceBias = bias; }
    void SetDefaultCheapDistance(zk_float32 v) { m_defaultCheapDistance = v == 0.0f ? 50.0f : v; }
    zk_float32 GetDefaultCheapDistance() const { return m_defaultCheapDistance; }
    const zk_float32* GetSpecularScale() const { return m_specularScale; }
    zk_int32 GetMinDistanceClass() const { return m_minDistanceClass; }
    void SetMinDistanceClass(zk_int32 v) { m_minDistanceClass = v; }
    zk_int32 GetInstanceSwitch() const { return m_instanceSwitch; }

    const zk_uint8* GetDiffuseLut() const { return m_diffuseLut; }
    // The 32x32 lookup: row r is the lobe width, column c the cosine of the angle.
    static void BuildDiffuseLut(zk_uint8 out[kLutSize * kLutSize], bool squareRoot);
    IblCubeRecord& GetDefaultEnvironment() { return m_defaultEnvironment; }
    IblCubeRecord& GetWorkEnvironment() { return m_workEnvironment; }

    // "gamedata:/<name>.dds"; nothing is appended when the name's file part already has a '.'.
    // Empty (no file) for a name with "..", a drive or a leading separator.
    static std::string EnvironmentPath(const std::string& name);
    // Builds the cube (all levels) from DDS bytes into the record with the lighting vectors of its
    // last level; on failure the record keeps no cube and white vectors.
    static bool LoadEnvironment(IblCubeRecord& record, ZKGR::ZKDrawDevice* device, ZKKR::ZKAllocator* allocator,
                                const void* bytes, zk_uint32 size);
    // The shared textures that need a device: the 32x32 single-channel lookup texture (filled from
    // GetDiffuseLut) and the working environment cube (edge 64, 4 levels, A8R8G8B8 render target).
    bool CreateDeviceTextures(ZKGR::ZKDrawDevice* device, ZKKR::ZKAllocator* allocator);
    // Lets go of every texture that lives on the device (lookup, working and default cubes); the
    // owner calls it before the device goes.
    void ReleaseDeviceTextures();
    ZKGR::ZKTexture2D* GetDiffuseLutTexture() const { return m_diffuseLutTexture.Get(); }
    // Clamp addressing, linear filtering; for SetSamplerStates.
    static const zk_uint32* GetLutSamplerStates(zk_int32* pairCount);
    // Blends the previous cube into the current one by weight into every face of the working environment's
    // four levels through the filter program set's "CubeMapBlur_BlendPS.fpo" and "CubeMapBlur_VS.vpo". False
    // (nothing drawn) when a program, a cube or the working cube is missing.
    bool BlendEnvironments(IDrawContext* context, const GXFilterServices* programs,
                           ZKGR::ZKTextureCube* previous, ZKGR::ZKTextureCube* current, zk_float32 weight);

    // Counts of cached paths (entries holding none included).
    zk_size_t GetPixelCacheSize() const;
    zk_size_t GetVertexCacheSize() const;

    // A binder entry name built from data is one relative path: no "..", drive or leading separator.
    static bool IsSafeEntryName(const std::u16string& name);

    // The process's system (set by the application's shader set-up step); null when none runs.
    static AppFlverShaderSystem* Current();
    static void SetCurrent(AppFlverShaderSystem* system);

    std::mutex& GroupLock() { return m_groupLock; }

private:
    std::vector<zk_uint8> ReadEntry(const std::u16string& path, bool& found);
    void CreateReplacers();
    void ReleaseReplacers();

    ZKKR::ZKAllocator* m_allocator = nullptr;
    AppFlverProgramFactory* m_programs = nullptr;
    std::vector<zk_uint8> m_binderMemory;
    std::unique_ptr<BinderMemoryReader> m_binder;
    std::vector<AppFlverShaderReloadListener*> m_reloadListeners;
    zk_uint8 m_diffuseLut[kLutSize * kLutSize] = {};
    IblCubeRecord m_defaultEnvironment;
    IblCubeRecord m_workEnvironment;
    ZKGR::ZKGfxRefPtr<ZKGR::ZKTexture2D> m_diffuseLutTexture;
    zk_int32 m_instanceSwitch = 1;
    std::mutex m_groupLock;
    mutable std::mutex m_cacheLock;
    // Recursive: a listener called by the purge may release groups, which leave the list.
    std::recursive_mutex m_listenerLock;
    bool m_purging = false;
    zk_size_t m_purgeNext = 0;  // the next listener the running purge calls
    std::map<std::u16string, AppFlverPixelProgram> m_pixelCache;
    std::map<std::u16string, AppFlverVertexProgram> m_vertexCache;
    zk_float32 m_materialDistances[kDistanceClassCount] = {3.402823466e38f, 5, 10, 20, 40, 80, 160};
    zk_float32 m_drawDistanceBias = 0.0f;
    zk_float32 m_specularScale[2] = {1.0f, 1.0f};
    zk_int32 m_minDistanceClass = 0;
    zk_float32 m_defaultCheapDistance = 50.0f;
    const AppFlverShaderNameResolver* m_resolver = nullptr;
    std::unique_ptr<AppFlverShaderInfoTable> m_shaderInfo;
    AppFlverModelShaderReplacer* m_replacers[kReplacerCount] = {};
    const AppChrAppearanceTables* m_appearance = nullptr;
};
