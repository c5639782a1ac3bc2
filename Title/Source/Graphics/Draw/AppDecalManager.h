// The game's decals: the decal manager loads the decal texture archive and the decal parameter
// table through the game's resource manager and places decals from the table's rows; the deferred
// decal renderer adds the frame's lighting to each decal draw (the screen-space shadow, one scene
// light record and one scene fog record) and a stencil test. AddDecal is O(log rows) plus the
// base's creation; DrawDecal adds a fixed number of states to the base's draw.
//
// Main thread only, except DrawDecal, which runs in the frame's replay.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "Framework/Source/Draw/GX/GXDecalManager.h"
#include "Framework/Source/Resource/ResourceObject.h"

class AppDecalResourceObject;
class AppResourceManager;
class ParamFileResourceObject;
class RaveloDrawSystem;
class TpfFileCap;

// One row of "param:/DecalParam.param", as read from its 38 little-endian bytes.
struct DecalParamRow {
    static constexpr zk_size_t kSize = 38;

    zk_float32 size[3] = {0.0f, 0.0f, 0.0f};
    zk_int32 textureId = 0;
    zk_int32 secondTextureId = 0;
    zk_uint8 red = 0;
    zk_uint8 green = 0;
    zk_uint8 blue = 0;
    zk_uint8 alpha = 0;
    zk_float32 value1 = 0.0f;
    zk_float32 value2 = 0.0f;
    zk_int32 setting = 0;
    zk_uint8 firstFlag = 0;
    zk_uint8 secondFlag = 0;

    // False (row unchanged) when fewer than kSize bytes are given.
    bool Read(const void* data, zk_size_t size);
};

// Draws each decal through the base after setting up the frame's lighting for decal types 1 and
// 2 and the stencil test for every type.
class AppDeferredDecalRenderer : public GXDeferredDecalRenderer {
public:
    // The sampler the screen-space shadow is bound to.
    static constexpr zk_int32 kShadowSampler = 12;

    // drawSystem: whose scene light and fog records the decals apply (null: the running
    // application's framework draw system).
    explicit AppDeferredDecalRenderer(RaveloDrawSystem* drawSystem = nullptr) : m_drawSystem(drawSystem) {}
    void DrawDecal(GXDecalManager* manager, GXDrawExecContext* context, zk_uint32 decalType, GXDeferredDecal* decal,
                   zk_uintptr data) override;

private:
    RaveloDrawSystem* FindDrawSystem() const;

    RaveloDrawSystem* m_drawSystem;
};

class AppDecalManager : public GXDecalManager {
public:
    static constexpr const zk_wchar* kArchivePath = u"gamedata:/Decal/DecalResource.dclbnd";
    static constexpr const zk_wchar* kParamPath = u"param:/DecalParam.param";
    static constexpr zk_int32 kArchiveHeap = 2;
    static constexpr zk_int32 kParamHeap = 28;

    // resources: where Initialize and the resource requests get their objects (null: they get
    // none, and no decal can be made).
    explicit AppDecalManager(ZKKR::ZKAllocator* allocator, AppResourceManager* resources = nullptr);
    // Releases the two resources as Finalize does, then the base goes.
    ~AppDecalManager() override;

    void SetResourceManager(AppResourceManager* resources) { m_resources = resources; }

    // Requests the decal shaders, then holds the decal archive and the parameter table.
    void Initialize();
    // Lets go of the parameter table and the archive, then unloads the shaders.
    void Finalize();
    void Update(zk_float32 dt) override;
    MemoryResourceObject* RequestShaderBinder(const char* path) override;
    // The texture file of the path (name and file), on the manager's allocator; null without a
    // resource manager.
    TpfFileCap* RequestTextureFile(const char* path);
    // Holds the two resources in place of those Initialize gets (either may be null).
    void HoldResources(AppDecalResourceObject* archive, ParamFileResourceObject* table);

    // A decal of the row of decalId placed by world (rows: axes, last row the centre), its row
    // alpha scaled by alphaFactor; the decal's handle, or -1 when a resource, the row or its
    // first texture is missing (nothing is reported).
    zk_int32 AddDecal(zk_int32 decalId, const Matrix44& world, zk_float32 alphaFactor);
    // The row alpha scaled by the factor, truncated toward zero and kept within 0 to 255.
    static zk_uint8 ScaleAlpha(zk_uint8 alpha, zk_float32 factor);

    // What the game manager calls. The renderer stays the caller's (null: the base makes one of its
    // own); the two draw parameters are the draw-pass numbers the decals are recorded under; the
    // fade factor is the decals' intensity.
    void SetRenderer(AppDeferredDecalRenderer* renderer);
    void SetDrawParameters(zk_int32 passA, zk_int32 passB) { SetPasses(zk_uint32(passA), zk_uint32(passB)); }
    void SetFadeFactor(zk_float32 factor) { SetIntensity(factor); }
    // A play begins loading: Initialize. It has loaded: poll the shaders. It begins to end: every
    // decal goes. It has ended: Finalize.
    void BeginLoad() { Initialize(); }
    void Loaded() { PollShaders(); }
    void BeginEnd() { Clear(); }
    void End() { Finalize(); }

    AppDecalResourceObject* GetArchive() const;
    ParamFileResourceObject* GetParamTable() const;
    // The parameter table: held (asked for), and loaded with every row holding a whole decal row.
    ResourceLoadCount GetTableCount() const;

private:
    AppResourceManager* m_resources;
    ResourceObjectRef m_archive;
    ResourceObjectRef m_table;
    GXDeferredDecalRenderer* m_givenRenderer = nullptr;
};
