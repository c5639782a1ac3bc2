// The table of loaded character-type resources: per kind (model, Morpheme binders, sound bank,
// TimeAct files) at most 32 types, each loaded once and counted by its requests. Requests and
// releases only count; Update starts the loads of requested types and unloads released ones, in
// ascending priority, once per frame, and removes what is neither requested nor loaded.
//
// Contract: main thread only. The files load on the resource loader's threads; the table only
// reads their load state. Every operation is O(types of one kind) except Update, which sorts the
// at most 128 objects of all kinds.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Util/ZKFixedVector.h"
#include "Framework/Source/Resource/ResourceObject.h"

namespace ZKKR {
class ZKAllocator;
}
class AppFlverModelData;
class AppResourceManager;
class MorphemeAnimBinderData;
class MorphemeBinderData;
class TextureContainer;
class TimeActData;

enum ChrResKind : zk_int32 {
    kChrResModel = 0,
    kChrResMorpheme = 1,
    kChrResSound = 2,
    kChrResTimeAct = 3,
    kChrResKindCount = 4,
};

// What the resource objects of one table share: the resource manager their files come from (null:
// the game's) and the base type number of the borrowed animation binders.
struct ChrResObjectContext {
    AppResourceManager* resources = nullptr;
    zk_int32 baseTypeNumber = 1;
    AppResourceManager* GetResources() const;
};

class ChrResObjectBase {
public:
    // Set when the first request asked for it; passed to Load.
    static constexpr zk_uint32 kRequestFlag = 0x40;

    ChrResObjectBase(const ChrResObjectContext* context, zk_int32 type) : context(context), typeNumber(type) {}
    virtual ~ChrResObjectBase() { loaded = 0; }
    ChrResObjectBase(const ChrResObjectBase&) = delete;
    ChrResObjectBase& operator=(const ChrResObjectBase&) = delete;

    virtual void Load(ZKKR::ZKAllocator* fileAllocator, zk_int32 type, zk_uint32 flags) = 0;
    virtual void Unload(ZKKR::ZKAllocator* fileAllocator, zk_int32 type) = 0;
    // Every file finished (loaded or failed); an empty reference is not finished.
    virtual bool IsReady() const = 0;

    const ChrResObjectContext* context;
    ZKKR::ZKAllocator* allocator = nullptr;
    zk_int32 typeNumber;
    zk_uint8 priority = 0;
    zk_uint8 useCount = 0;
    zk_uint8 loaded = 0;
    zk_uint32 loadFlags = 0;

protected:
    // Takes each held resource out of the resource manager, then lets it go.
    void UnregisterAndRelease(ResourceObjectRef* refs, zk_int32 count);
    static bool IsFinished(const ResourceObjectRef& ref);
    // The held resource when it is loaded (state 2), else null.
    static ResourceObject* Loaded(const ResourceObjectRef& ref);
};

// The model ("c%04d") and its texture binder.
class ChrResModelObject final : public ChrResObjectBase {
public:
    static constexpr zk_uint32 kFileFlags = 0x2100;
    using ChrResObjectBase::ChrResObjectBase;
    void Load(ZKKR::ZKAllocator* fileAllocator, zk_int32 type, zk_uint32 flags) override;
    void Unload(ZKKR::ZKAllocator* fileAllocator, zk_int32 type) override;
    bool IsReady() const override;
    AppFlverModelData* GetModel() const;
    TextureContainer* GetTextures() const;

    ResourceObjectRef model;
    ResourceObjectRef textures;
};

// The character's own Morpheme binder and the animation binder it borrows from the base type.
class ChrResMorphemeObject final : public ChrResObjectBase {
public:
    static constexpr zk_uint32 kFileFlags = 0x2001;
    using ChrResObjectBase::ChrResObjectBase;
    void Load(ZKKR::ZKAllocator* fileAllocator, zk_int32 type, zk_uint32 flags) override;
    void Unload(ZKKR::ZKAllocator* fileAllocator, zk_int32 type) override;
    bool IsReady() const override;
    MorphemeBinderData* GetBinder() const;
    MorphemeAnimBinderData* GetAnimBinder() const;

    ResourceObjectRef binder;
    ResourceObjectRef animBinder;
};

// The sound bank; its flags are fixed, whatever the request asked.
class ChrResSoundObject final : public ChrResObjectBase {
public:
    static constexpr zk_uint32 kFileFlags = 0x2001;
    using ChrResObjectBase::ChrResObjectBase;
    void Load(ZKKR::ZKAllocator* fileAllocator, zk_int32 type, zk_uint32 flags) override;
    void Unload(ZKKR::ZKAllocator* fileAllocator, zk_int32 type) override;
    bool IsReady() const override;

    ResourceObjectRef bank;
};

// The player, effect and sound TimeAct files.
class ChrResTimeActObject final : public ChrResObjectBase {
public:
    static constexpr zk_uint32 kFileFlags = 0x2000;
    using ChrResObjectBase::ChrResObjectBase;
    void Load(ZKKR::ZKAllocator* fileAllocator, zk_int32 type, zk_uint32 flags) override;
    void Unload(ZKKR::ZKAllocator* fileAllocator, zk_int32 type) override;
    bool IsReady() const override;
    // index 0 player, 1 sfx, 2 sound.
    TimeActData* GetTimeAct(zk_int32 index) const;

    ResourceObjectRef files[3];
};

class ChrResObjectTable {
public:
    static constexpr zk_uint32 kMaxTypesPerKind = 32;

    struct RequestRecord {
        ZKKR::ZKAllocator* allocator = nullptr;
        zk_int32 kind = 0;
        zk_int32 typeNumber = 0;
        zk_uint8 priority = 0;
        zk_uint8 flag = 0;
    };

    ChrResObjectTable() = default;
    ~ChrResObjectTable() { Clear(); }
    ChrResObjectTable(const ChrResObjectTable&) = delete;
    ChrResObjectTable& operator=(const ChrResObjectTable&) = delete;

    void Init(ZKKR::ZKAllocator* allocator);
    // A known type gains a use; a new one is created unloaded with one use. False for a full
    // kind, an unknown kind or a failed allocation.
    bool Request(const RequestRecord& request);
    // One use less; false when the type is unknown or has none left.
    bool Release(zk_int32 kind, zk_int32 typeNumber);
    bool IsReady(zk_int32 kind, zk_int32 typeNumber) const;
    // With startLoads, loads requested types and unloads released ones in priority order; then
    // removes every type neither requested nor loaded.
    void Update(bool startLoads);
    void Clear();

    // Loaded data by type; null when the type is unknown, its file is missing or not loaded.
    AppFlverModelData* GetModel(zk_int32 type) const;
    TextureContainer* GetTextures(zk_int32 type) const;
    MorphemeBinderData* GetMorphemeBinder(zk_int32 type) const;
    MorphemeAnimBinderData* GetMorphemeAnimBinder(zk_int32 type) const;
    TimeActData* GetTimeActPlayer(zk_int32 type) const;
    TimeActData* GetTimeActSfx(zk_int32 type) const;
    TimeActData* GetTimeActSound(zk_int32 type) const;

    ChrResObjectBase* Find(zk_int32 kind, zk_int32 typeNumber) const;
    zk_uint32 GetCount(zk_int32 kind) const;
    ZKKR::ZKAllocator* GetAllocator() const { return m_allocator; }
    // Null: the game's resource manager.
    void SetResourceManager(AppResourceManager* resources) { m_context.resources = resources; }
    void SetBaseTypeNumber(zk_int32 base) { m_context.baseTypeNumber = base; }

private:
    typedef ZKUT::ZKFixedVector<ChrResObjectBase*, kMaxTypesPerKind> List;
    ChrResObjectBase* Create(zk_int32 kind, zk_int32 typeNumber);
    void Destroy(ChrResObjectBase* object);

    ZKKR::ZKAllocator* m_allocator = nullptr;
    List m_lists[kChrResKindCount];
    ChrResObjectContext m_context;
};
