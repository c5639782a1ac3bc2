// The map texture manager: the model loader's texture factory for the textures a map model names
// by the path the asset tools wrote (a folder named after the map, usually with a "tex"
// subfolder). It keeps one MapTexture per area and texture name and streams each between a small
// low-resolution texture, resident while the texture lives, and the full texture, loaded only
// while some model asks for high resolution. Baked GI textures have one resolution only.
//
// Contract: main thread only; the counts are not atomic. A claim walks the texture lists (O(n));
// the frame step walks the settled lists once and runs one state step per pending texture.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Framework/Source/Draw/System/MdlErrorTexture.h"
#include "Framework/Source/Resource/MdlTextureFactory.h"
#include "Framework/Source/Resource/ResourceObject.h"
#include "Framework/Source/Resource/TextureResourceObject.h"
#include "Framework/Source/Resource/TpfFileCap.h"

namespace ZKKR {
class ZKAllocator;
}
namespace Flver {
class FlverResourceFactory;
}
class MapAreaCtrl;
class MapTextureManager;
class Texture;

// The run-time classes the map's texture files are known by. Registered by name at start-up
// (RegisterMapTextureResourceClasses); nothing makes objects of them.
class MapTextureBinderResourceObject : public TpfFileCap {
public:
    ZK_RESOURCE_RUNTIME_CLASS(MapTextureBinderResourceObject)
    using TpfFileCap::TpfFileCap;
};
class MapTextureResourceObject : public TextureResourceObject {
public:
    ZK_RESOURCE_RUNTIME_CLASS(MapTextureResourceObject)
    using TextureResourceObject::TextureResourceObject;
};
void RegisterMapTextureResourceClasses();

// Where a map texture's files come from: the low-resolution texture, the GI texture file and the
// full texture file of a map's texture (each with one reference for the caller, or null). The game
// asks its resource manager ("lotpf:/", "gibnd:/", "tpfbnd:/"); tests give their own.
class MapTextureSource {
public:
    virtual ~MapTextureSource() = default;
    virtual ResourceObject* GetLowTexture(zk_int32 mapId, const zk_wchar* fileName) = 0;
    virtual ResourceObject* GetGiTexture(zk_int32 mapId, const zk_wchar* fileName) = 0;
    virtual ResourceObject* GetHighTexture(zk_int32 mapId, const zk_wchar* fileName) = 0;
    // The texture a loaded resource of this source shows (no reference added), or null.
    virtual Texture* TextureOf(ResourceObject* resource) const;
};
// The game's resource manager's map texture requests (nothing without a game).
MapTextureSource* GetGameMapTextureSource();

class MapTexture final : public MdlTexture {
public:
    // Bits of the state word.
    static constexpr zk_uint32 kStateMask = 0x7u;
    static constexpr zk_uint32 kWantsLow = 1u << 3;
    static constexpr zk_uint32 kWantsHigh = 1u << 4;
    static constexpr zk_uint32 kFallback = 1u << 5;
    static constexpr zk_uint32 kGi = 1u << 6;
    static constexpr zk_uint32 kLowInUse = 1u << 7;
    static constexpr zk_uint32 kHighInUse = 1u << 8;
    static constexpr zk_uint32 kKeepLow = 1u << 9;
    static constexpr zk_uint32 kHighUserShift = 10;
    static constexpr zk_uint32 kHighUserMax = (1u << 22) - 1;

    // State 0 wanting low with keep-low set, showing the default texture; the stem of the file
    // name decides whether it is a GI texture and so which files it asks the source for. No load
    // is issued yet.
    MapTexture(MapTextureManager* manager, MapAreaCtrl* owner, zk_int32 mapId, const zk_wchar* fileName,
               ZKKR::ZKAllocator* heap);
    // Lets go of the uses it still holds (bits 7 and 8), clears keep-low, and drops its
    // references to the three files and to the current texture.
    ~MapTexture() override;
    MapTexture(const MapTexture&) = delete;
    MapTexture& operator=(const MapTexture&) = delete;

    // The model system's error texture while the fallback bit is set, else the current texture.
    Texture* GetTextureObject() const override;
    zk_int32 GetKind() const override { return 2; }
    // Kind 0: a user that wants high resolution; the first arriving or the last leaving
    // recomputes the wants. Other kinds do nothing.
    void AddUser(zk_int32 kind) override;
    void RemoveUser(zk_int32 kind) override;
    // Kind 0 the high-resolution users, kind 1 the keep-low bit, else -1.
    zk_int32 GetUserCount(zk_int32 kind) const override;

    // One step of the state machine; true when the texture is then settled.
    bool Step();
    bool IsSettled() const;

    zk_uint32 GetStateWord() const { return m_state; }
    zk_uint32 GetState() const { return m_state & kStateMask; }
    bool IsGi() const { return (m_state & kGi) != 0; }
    bool ShowsFallback() const { return (m_state & kFallback) != 0; }
    zk_uint32 GetHighUserCount() const { return m_state >> kHighUserShift; }
    MapAreaCtrl* GetOwner() const { return m_owner; }
    zk_int32 GetMapId() const { return m_mapId; }
    const zk_wchar* GetName() const { return m_name; }
    zk_uint32 GetNameHash() const { return m_nameHash; }
    Texture* GetCurrentTexture() const { return m_current; }
    ResourceObject* GetLowResource() const { return m_low; }
    ResourceObject* GetGiResource() const { return m_gi; }
    ResourceObject* GetHighResource() const { return m_high; }
    MapTextureManager* GetManager() const { return m_manager; }

    // The name hash: h = c + 137 h over the UTF-16 characters, upper-case ASCII letters first
    // raised by 32.
    static zk_uint32 HashName(const zk_wchar* name, zk_size_t length);
    // Whether a file stem (no extension) names a GI texture: "m" DDDD "_gi_" DD or "o" DD "_"
    // DDDD "_gi_" DD, each optionally followed by "_atlas" DDD; letters in either case.
    static bool IsGiStem(const zk_wchar* stem, zk_size_t length);

private:
    friend class MapTextureManager;
    void RecomputeWants();
    void SetCurrent(Texture* texture);
    void UseLow();
    void ReleaseLow();
    void UseHigh();
    void ReleaseHigh();
    // The resolution's resource (GI or low) and whether it loaded.
    ResourceObject* LowSide() const { return IsGi() ? m_gi : m_low; }

    MapAreaCtrl* m_owner;
    zk_int32 m_mapId;
    zk_uint32 m_state = 0;
    Texture* m_current = nullptr;
    ResourceObject* m_low = nullptr;
    ResourceObject* m_gi = nullptr;
    ResourceObject* m_high = nullptr;
    ResourceObjectRef m_lowUse;
    ResourceObjectRef m_giUse;
    ResourceObjectRef m_highUse;
    MapTextureManager* m_manager;
    MapTexture* m_next = nullptr;
    MapTexture* m_previous = nullptr;
    // Which of the manager's four lists holds it (-1: none).
    zk_int32 m_list = -1;
    zk_uint32 m_nameHash = 0;
    zk_wchar* m_name = nullptr;
    ZKKR::ZKAllocator* m_heap;
};

class MapTextureManager final : public MdlTextureFactory {
public:
    // The four lists, in the order Clear drops them.
    enum List : zk_int32 { kPendingGi = 0, kPendingOrdinary, kSettledGi, kSettledOrdinary, kListCount };
    // The draw system's default texture a map texture shows before its data arrives.
    static constexpr zk_int32 kDefaultTextureNumber = 2;

    // allocator: where the textures and registrations are made (the map manager's); source: where
    // the files come from (null: the game's resource manager).
    explicit MapTextureManager(ZKKR::ZKAllocator* allocator, MapTextureSource* source = nullptr);
    // Clear when it has not run.
    ~MapTextureManager() override;
    MapTextureManager(const MapTextureManager&) = delete;
    MapTextureManager& operator=(const MapTextureManager&) = delete;

    // Joins the texture factories of the model loader (null: the game's FLVER resource factory);
    // nothing without one. True.
    bool Attach(Flver::FlverResourceFactory* factory = nullptr);
    // Drops the manager's reference on every texture (pending lists first), detaching each; a
    // texture nobody else holds goes. Then the registrations are freed and the manager leaves
    // the factory.
    void Clear();

    // The model loader's question.
    MdlTexture* FindTexture(const zk_wchar* path) override { return CreateTexture(path); }
    // The map texture of a model's texture path (no reference added for the caller), or null when
    // the path is no map path of a registered area, or memory runs out.
    MapTexture* CreateTexture(const zk_wchar* path);

    // A registration at the head (a second one of the same map id is found first).
    void RegisterArea(zk_int32 mapId, MapAreaCtrl* owner);
    // The first registration of the map id goes; nothing without one.
    void UnregisterArea(zk_int32 mapId);
    // The owner the first registration of the map id names, or null.
    MapAreaCtrl* FindOwner(zk_int32 mapId) const;

    // The frame step: textures only the manager holds go, then one state step per pending texture
    // (GI first); a texture that settles moves to the head of its settled list.
    void Update();
    bool HasPendingTextures() const {
        return m_heads[kPendingGi] != nullptr || m_heads[kPendingOrdinary] != nullptr;
    }
    bool IsEmpty() const;
    bool IsDirty() const { return m_dirty; }
    void ClearDirty() { m_dirty = false; }
    MapTexture* GetFirst(List list) const { return m_heads[list]; }
    zk_size_t Count(List list) const;
    bool IsAttached() const { return m_factory != nullptr; }

    // The map id of a claimed path's map folder, or -1 when the path has no folder or its map
    // folder name is not a map name (shorter than 12 characters, or not digits where the map name
    // has its numbers). fileName receives where the file name begins.
    static zk_int32 ParsePathMapId(const zk_wchar* path, const zk_wchar** fileName);

    MapTextureSource* GetSource() const;
    ZKKR::ZKAllocator* GetAllocator() const { return m_allocator; }
    // The default texture number 2 of the draw system (null without one).
    Texture* GetDefaultTexture() const { return m_default; }

private:
    friend class MapTexture;
    struct Registration {
        zk_int32 mapId;
        MapAreaCtrl* owner;
        Registration* next;
    };
    void LinkTail(MapTexture* texture, List list);
    void LinkHead(MapTexture* texture, List list);
    void Unlink(MapTexture* texture);
    // Moves a texture whose wants changed to the tail of its pending list.
    void MakePending(MapTexture* texture);
    MapTexture* Search(List list, MapAreaCtrl* owner, const zk_wchar* key, zk_size_t length,
                       zk_uint32 hash) const;

    ZKKR::ZKAllocator* m_allocator;
    MapTextureSource* m_source;
    MapTexture* m_heads[kListCount] = {nullptr, nullptr, nullptr, nullptr};
    MapTexture* m_tails[kListCount] = {nullptr, nullptr, nullptr, nullptr};
    Registration* m_registrations = nullptr;
    bool m_dirty = false;
    bool m_cleared = false;
    Flver::FlverResourceFactory* m_factory = nullptr;
    Texture* m_default = nullptr;
};
