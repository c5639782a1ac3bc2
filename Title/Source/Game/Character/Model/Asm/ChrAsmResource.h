// One double-buffered loading slot of an assembled model: it turns an equipment parameter id into
// a part file name, asks the resource manager for the part model on a heap lent by the model's heap
// provider, and keeps two buffers, the current one (drawn) and the other one (loading the next
// part, or draining the one it replaced). At most one request waits while the slot is busy; a
// newer one replaces it.
//
// Contract: main thread only. The file loads on the resource system's threads; the slot only polls
// the resource's load state.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Text/ZKBasicString.h"
#include "Framework/Source/Resource/ResourceObject.h"

namespace ZKKR {
class ZKAllocator;
}
class AppFlverModelResourceObject;
class AppResourceManager;
class CharacterManager;
class ChrEquipHeapInterface;

// What a slot takes from the model that keeps it.
struct ChrAsmResourceOwner {
    // Lends the part heaps (null: none is lent; requests wait).
    ChrEquipHeapInterface* heapProvider = nullptr;
    // The model's file-name variant (0 to 3): 1 and 2 name the left-handed files.
    zk_int32 fileVariant = 0;
    // Where the part models come from and where the rows are (null: the game manager's).
    AppResourceManager* resources = nullptr;
    const CharacterManager* characters = nullptr;
};

class ChrAsmResource {
public:
    static constexpr zk_int32 kKindWeapon = 0;
    static constexpr zk_int32 kKindArmour = 1;
    static constexpr zk_int32 kKindFacePart = 2;
    static constexpr zk_int32 kKindAccessory = 3;
    // Ids that mean "no model".
    static constexpr zk_int32 kNoModelId = -1;
    static constexpr zk_int32 kBareId = 11001100;
    static constexpr zk_int32 kUnusedId = -2;
    // The lantern, which lives on the resident equipment heap like the accessories.
    static constexpr zk_int32 kLanternId = 6000000;
    static constexpr zk_int32 kDrainTicks = 5;
    static constexpr zk_uint32 kFileFlags = 0x2100;
    // The rows' fields the names are made from.
    static constexpr zk_uint32 kWeaponModelIdAt = 4;
    static constexpr zk_uint32 kWeaponCategoryAt = 21;
    static constexpr zk_uint32 kArmourPartAt = 10;
    static constexpr zk_uint32 kArmourFemaleAt = 12;
    static constexpr zk_uint32 kArmourModelIdAt = 14;

    ChrAsmResource();
    ChrAsmResource(const ChrAsmResource&) = delete;
    ChrAsmResource& operator=(const ChrAsmResource&) = delete;
    virtual ~ChrAsmResource();

    virtual bool Init(const ChrAsmResourceOwner& owner, zk_int32 kind, zk_int32 subKind, bool fixedVariant);
    virtual void ReleaseAll();
    virtual void RetryPending();
    virtual void Tick();
    virtual zk_int32 GetCurrentId() const { return m_buffers[m_current].id; }
    virtual bool Request(zk_int32 id, zk_uint8 variant);
    virtual bool IsInFlight() const { return m_inFlight; }
    // The other buffer's id.
    virtual zk_int32 GetRequestedId() const { return m_buffers[m_other].id; }
    virtual bool IsRequestReady() const;
    virtual bool HasPending() const { return m_pending; }
    virtual AppFlverModelResourceObject* GetCurrentResource() const;
    virtual void Swap();
    virtual bool IsCurrentLoaded() const;
    virtual const zk_uint8* GetCurrentParamRow() const { return m_buffers[m_current].row; }
    // The current buffer's resident weapon data when it is ready, else null.
    ChrAsmResource* GetResidentData() const;

    zk_int32 GetKind() const { return m_kind; }
    zk_int32 GetPendingId() const { return m_pendingId; }
    zk_uint8 GetPendingVariant() const { return m_pendingVariant; }

    // The part file name of the kind (false: none can be formed): weapons and armour from their
    // row (null: false), face parts and accessories from the id. fileVariant is the model's, or 0
    // for fixed-variant slots.
    static bool FormatPartName(zk_int32 kind, zk_int32 id, zk_uint8 variant, const zk_uint8* row,
                               zk_int32 fileVariant, ZKTX::ZKWString& out);
    static bool IsNoModelId(zk_int32 id) { return id == kNoModelId || id == kBareId; }

protected:
    struct Buffer {
        zk_int32 id = kUnusedId;
        // One use of the part model (null: none).
        ResourceObjectRef resource;
        ChrEquipHeapInterface* heapProvider = nullptr;
        ZKKR::ZKAllocator* allocator = nullptr;
        zk_int32 subKind = -1;
        zk_int32 releaseCountdown = -1;
        // Weapons: the resident weapon data of the id (null: none), not owned.
        ChrAsmResource* residentData = nullptr;
        zk_uint8 variant = 0;
        const zk_uint8* row = nullptr;
    };

    void ReleaseBuffer(Buffer& buffer);
    AppResourceManager* Resources() const;
    const CharacterManager* Characters() const;
    const zk_uint8* RowOf(zk_int32 id) const;
    static AppFlverModelResourceObject* ResourceOf(const Buffer& buffer);

    ChrAsmResourceOwner m_owner;
    zk_int32 m_subKind = -1;
    Buffer m_buffers[2];
    zk_int32 m_current = 0;
    zk_int32 m_other = 0;
    zk_int32 m_pendingId = -1;
    zk_uint8 m_pendingVariant = 0;
    zk_int32 m_kind = 0;
    bool m_pending = false;
    bool m_inFlight = false;
    bool m_fixedVariant = false;
};
