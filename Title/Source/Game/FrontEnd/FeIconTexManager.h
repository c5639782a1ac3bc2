// The front end's icons: a fixed table of 160 slots, each one icon texture file loaded the first
// time somebody asks for its key, counted per holder, registered by its file name with the layout
// texture container once loaded, and freed when the last holder lets go. A holder that acquires
// with owner bits counts once however often it asks; every acquisition without bits counts.
// FeIconProxy is the counted handle components keep: one reference of its icon, resolving to the
// texture once loaded.
//
// A slot carries a generation, new each time it is filled, and a proxy remembers the slot and
// generation it acquired: a proxy whose icon was dropped (a failed load) never releases or shows
// the icon that later fills the same slot, even under the same key.
//
// Contract: main thread only; one current manager, made on the front end's launch heap. The table
// is allocated once; Acquire, Release and Lookup are linear searches over the 160 slots and
// allocate only the icon's resource the first time; Update is one pass over the slots.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Framework/Source/Resource/ResourceObject.h"
#include "Title/Source/Game/FrontEnd/Layout/FeTextureHolder.h"

namespace ZKKR {
class ZKAllocator;
}
class LiveResourceManager;
class Texture;

// An icon: its kind and id; id 0 is no icon.
struct FeIconKey {
    zk_int32 kind = 0;
    zk_int32 id = 0;
    bool operator==(const FeIconKey& other) const { return kind == other.kind && id == other.id; }
};

class FeIconTexManager {
public:
    static constexpr zk_int32 kSlotCount = 160;
    static constexpr zk_int32 kNameCapacity = 24;
    static constexpr zk_int32 kMaxNameLength = 22;
    // The HUD's equipment icons.
    static constexpr zk_uint16 kOwnerHudEquipment = 2;
    // The icon an equipment list shows for its items of owner kind 2.
    static constexpr zk_int32 kOwnedItemIconKind = 6;
    static constexpr zk_int32 kOwnedItemIconId = 60156000;
    static constexpr zk_int32 kOwnedItemOwnerKind = 2;
    // Lookup's answers.
    static constexpr zk_int32 kLookupNone = 1;
    static constexpr zk_int32 kLookupLoaded = 2;
    static constexpr zk_int32 kLookupLoading = 3;

    // Destroys the current manager, then makes a new one on allocator with every slot free and
    // makes it current; null (and no manager) when allocator is null or gives no memory. Icons are
    // found in and registered with resources, and new ones made on resourceAllocator.
    static FeIconTexManager* Create(ZKKR::ZKAllocator* allocator, LiveResourceManager* resources,
                                    ZKKR::ZKAllocator* resourceAllocator);
    // Releases every slot, frees the manager and forgets it.
    static void Destroy();
    static FeIconTexManager* Get();

    // True when the icon is held afterwards: false for id 0, a full table, a kind without a path
    // or a registration name outside 1 to 22 characters.
    bool Acquire(const FeIconKey& key, zk_uint16 ownerBits);
    // Drops one reference of the key's slot (the last frees it); false when no slot has the key.
    bool Release(const FeIconKey& key);
    // Every slot held by any of the bits loses those bits and one reference.
    void ReleaseOwner(zk_uint16 ownerBits);
    // ReleaseOwner; for the HUD's equipment bit alone, then the icons of the local player's
    // equipment list again with that bit, and (6, 60156000) too when one of its items has owner
    // kind 2.
    void ReleaseOwnerAndReload(zk_uint16 ownerBits);
    // kLookupNone when no slot has the key (or id 0, or the slot has no resource),
    // kLookupLoading before its file has loaded, kLookupLoaded with the texture written out.
    zk_int32 Lookup(const FeIconKey& key, Texture*& texture) const;
    // Registers loaded icons, empties failed ones, frees the slots nobody holds.
    void Update();

    // The slot a holder acquired and its generation; -1 when acquisition failed.
    zk_int32 AcquireSlot(const FeIconKey& key, zk_uint16 ownerBits, zk_uint32& generation);
    // Release and Lookup of a slot only while it still holds the generation given.
    bool ReleaseSlot(zk_int32 slot, zk_uint32 generation);
    zk_int32 LookupSlot(zk_int32 slot, zk_uint32 generation, Texture*& texture) const;

    // What holds the key: its reference count and owner bits (0 without a slot), and the slots
    // in use.
    zk_int32 GetReferenceCount(const FeIconKey& key) const;
    zk_uint16 GetOwnerBits(const FeIconKey& key) const;
    zk_int32 GetUsedSlotCount() const;
    // The registration name for an icon file's path: its file name without directory and
    // extension; false (and an empty name) when that is not 1 to 22 characters.
    static bool MakeRegistrationName(const zk_wchar* path, zk_wchar (&name)[kNameCapacity]);

private:
    struct Slot {
        ResourceObjectRef resource;
        zk_wchar* name = nullptr;
        FeIconKey key;
        zk_uint16 ownerBits = 0;
        zk_uint16 referenceCount = 0;
        // kRegistered once the layout texture container took the texture, kRefused when it would
        // not (its name was held); only a registered name is removed again.
        zk_uint8 registered = 0;
        zk_uint32 generation = 0;
    };
    static constexpr zk_uint8 kRegistered = 1;
    static constexpr zk_uint8 kRefused = 2;

    FeIconTexManager(ZKKR::ZKAllocator* allocator, LiveResourceManager* resources,
                     ZKKR::ZKAllocator* resourceAllocator);
    ~FeIconTexManager();
    zk_int32 FindSlot(const FeIconKey& key) const;
    // One reference less; at 0 the slot is freed.
    void Drop(Slot& slot);
    void Free(Slot& slot);

    ZKKR::ZKAllocator* m_allocator;
    LiveResourceManager* m_resources;
    ZKKR::ZKAllocator* m_resourceAllocator;
    Slot m_slots[kSlotCount];
    zk_wchar m_names[kSlotCount][kNameCapacity] = {};
};

// Lookup on the current manager; 0 without one.
zk_int32 LookupIcon(const FeIconKey& key, Texture*& texture);

// One reference of an icon: the texture once its file has loaded, nothing before or after a
// failed load. The last Unref releases the reference (when its manager still exists) and frees the
// proxy to its allocator.
class FeIconProxy final : public FeTextureProxy {
public:
    FeIconProxy(ZKKR::ZKAllocator* allocator, const FeIconKey& key, zk_int32 slot, zk_uint32 generation)
        : m_allocator(allocator), m_key(key), m_slot(slot), m_generation(generation) {}
    ~FeIconProxy() override;
    void DeleteSelf() override;
    // Caches the texture the first time the look-up answers it.
    Texture* GetTexture() const override;
    const FeIconKey& GetKey() const { return m_key; }

private:
    ZKKR::ZKAllocator* m_allocator;
    mutable Texture* m_texture = nullptr;
    FeIconKey m_key;
    zk_int32 m_slot;
    zk_uint32 m_generation;
};

// Acquires the key without owner bits and answers a proxy holding that reference, itself held once
// for the caller (as CreateTextureHolder's), made on allocator (null: the front end's dynamic
// allocator); null without a manager or when the acquisition fails. A proxy that cannot be made once the icon is acquired
// stops the program ("pIcon == NULL!").
FeIconProxy* MakeIconProxy(const FeIconKey& key, ZKKR::ZKAllocator* allocator = nullptr);
