/*
 * Keeps icon textures in a fixed slot table shared by holders that count references, and hands out
 * proxies that survive the loss of their icon. An acquisition finds or fills a slot and starts the
 * load; Update later sees the load end, registers the texture with the layout system or empties
 * the slot, so it has to be called repeatedly for icons to appear there by name. Releases by key,
 * by owner bits and by slot all end in Drop, and Free is the step that returns a slot to use. The
 * current manager is a global pointer that proxies look up again at each use.
 */
#include "Title/Source/Game/FrontEnd/FeIconTexManager.h"

#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Kernel/ZKPanic.h"
#include "Framework/Source/Resource/LiveResourceManager.h"
#include "Framework/Source/Resource/ResourceCategory.h"
#include "Framework/Source/Resource/TextureFileResourceObject.h"
#include "Title/Source/Game/FrontEnd/FeHeapSet.h"
#include "Title/Source/Game/FrontEnd/FeLocalPlayerMenuSource.h"
#include "Title/Source/Game/FrontEnd/Layout/FeLayoutSystem.h"
#include "Title/Source/Game/World/Data/GameDataPath.h"

namespace FeIconTexManagerDetail {
FeIconTexManager* g_current = nullptr;
// Shared by every manager, so that a proxy of a manager destroyed since never matches a slot of
// the next one.
zk_uint32 g_nextGeneration = 0;

// Kinds 19 to 21 are the character-creation face icons, under their own root.
bool MakeIconPath(const FeIconKey& key, ZKTX::ZKWString& path) {
    if (key.kind >= 19 && key.kind <= 21) return GameDataPath::FaceIcon(key.kind, key.id, path);
    return GameDataPath::Icon(key.kind, key.id, path);
}

// The equipment list's items the HUD icons are taken from (the character's 52 slots and more).
constexpr zk_int32 kEquipIconCapacity = 64;
}  // namespace FeIconTexManagerDetail

FeIconTexManager* FeIconTexManager::Create(ZKKR::ZKAllocator* allocator, LiveResourceManager* resources,
                                           ZKKR::ZKAllocator* resourceAllocator) {
    Destroy();
    if (allocator == nullptr) return nullptr;
    void* block = allocator->AllocateAligned(sizeof(FeIconTexManager), alignof(FeIconTexManager));
    if (block == nullptr) return nullptr;
    FeIconTexManagerDetail::g_current = ::new (block) FeIconTexManager(allocator, resources, resourceAllocator);
    return FeIconTexManagerDetail::g_current;
}

void FeIconTexManager::Destroy() {
    FeIconTexManager* manager = FeIconTexManagerDetail::g_current;
    if (manager == nullptr) return;
    // The global is cleared first, so Get already answers null while the slots are being released.
    // The allocator is copied out because the member is gone once the destructor has run.
    FeIconTexManagerDetail::g_current = nullptr;
    ZKKR::ZKAllocator* allocator = manager->m_allocator;
    manager->~FeIconTexManager();
    allocator->Free(manager);
}

FeIconTexManager* FeIconTexManager::Get() { return FeIconTexManagerDetail::g_current; }

FeIconTexManager::FeIconTexManager(ZKKR::ZKAllocator* allocator, LiveResourceManager* resources,
                                   ZKKR::ZKAllocator* resourceAllocator)
    : m_allocator(allocator), m_resources(resources), m_resourceAllocator(resourceAllocator) {}

FeIconTexManager::~FeIconTexManager() {
    for (Slot& slot : m_slots)
        if (slot.name != nullptr || slot.resource.Get() != nullptr || slot.key.id != 0) Free(slot);
}

// Each separator restarts the name and forgets the dot, so a dot in a directory is not taken for
// an extension: "a:/x.y/icon_01.b" gives "icon_01". Only the last dot of the file name cuts, so
// "p.q.r" gives "p.q".
bool FeIconTexManager::MakeRegistrationName(const zk_wchar* path, zk_wchar (&name)[kNameCapacity]) {
    name[0] = 0;
    if (path == nullptr) return false;
    const zk_wchar* begin = path;
    const zk_wchar* dot = nullptr;
    for (const zk_wchar* c = path; *c != 0; ++c) {
        if (*c == u'/' || *c == u'\\' || *c == u':') {
            begin = c + 1;
            dot = nullptr;
        } else if (*c == u'.') {
            dot = c;
        }
    }
    const zk_wchar* end = begin;
    while (*end != 0) ++end;
    if (dot != nullptr) end = dot;
    const zk_size_t length = static_cast<zk_size_t>(end - begin);
    // A file name such as ".b" has length 0 and is refused. The longest accepted name, 22
    // characters, takes 23 with its terminator and so fits the buffer of 24.
    if (length < 1 || length > static_cast<zk_size_t>(kMaxNameLength)) return false;
    for (zk_size_t i = 0; i < length; ++i) name[i] = begin[i];
    name[length] = 0;
    return true;
}

zk_int32 FeIconTexManager::FindSlot(const FeIconKey& key) const {
    // Free slots carry the default key (0, 0), so without this test a search for that key would
    // find a free slot.
    if (key.id == 0) return -1;
    for (zk_int32 i = 0; i < kSlotCount; ++i)
        if (m_slots[i].key == key) return i;
    return -1;
}

bool FeIconTexManager::Acquire(const FeIconKey& key, zk_uint16 ownerBits) {
    zk_uint32 generation = 0;
    return AcquireSlot(key, ownerBits, generation) >= 0;
}

// Shares the slot that already has the key, or else fills the first free one. The generation is
// written only on success, so a caller must check for -1 before using it.
zk_int32 FeIconTexManager::AcquireSlot(const FeIconKey& key, zk_uint16 ownerBits, zk_uint32& generation) {
    if (key.id == 0) return -1;
    const zk_int32 found = FindSlot(key);
    if (found >= 0) {
        Slot& slot = m_slots[found];
        // A holder by owner bit counts once; one without bits every time.
        if (ownerBits == 0 || (slot.ownerBits & ownerBits) == 0) {
            // The count is 16 bits: one more would wrap it to a free-looking slot.
            if (slot.referenceCount == 0xFFFF) return -1;
            ++slot.referenceCount;
            slot.ownerBits |= ownerBits;
        }
        generation = slot.generation;
        return found;
    }
    zk_int32 index = -1;
    // All three tests matter: a slot whose load failed has no count and no name, but keeps its key
    // until Free has run, and must not be filled before that.
    for (zk_int32 i = 0; i < kSlotCount && index < 0; ++i)
        if (m_slots[i].referenceCount == 0 && m_slots[i].name == nullptr && m_slots[i].key.id == 0) index = i;
    if (index < 0) return -1;
    ZKTX::ZKWString path;
    // Path and name are made before the slot itself changes, so a failure here leaves it free.
    if (!FeIconTexManagerDetail::MakeIconPath(key, path)) return -1;
    if (!MakeRegistrationName(path.c_str(), m_names[index])) return -1;
    Slot& slot = m_slots[index];
    slot.name = m_names[index];
    ResourceObject* resource = nullptr;
    // A resource already live under this path is shared; a new one is made only when none is
    // found. If neither way gives one, the slot is still taken and counted, and look-ups answer
    // kLookupNone for it.
    if (m_resources != nullptr)
        resource = m_resources->Find(path.c_str(), ::ZKRF::GetRuntimeClassOf<TextureFileResourceObject>());
    if (resource == nullptr && m_resourceAllocator != nullptr) {
        auto* made = new (m_resourceAllocator)
            TextureFileResourceObject(path.c_str(), path.c_str(), m_resourceAllocator);
        if (made != nullptr) {
            if (made->GetUsage().category == 0) made->GetUsage().SetCategory(GetResourceCategoryFromPath(path.c_str()));
            if (m_resources != nullptr) m_resources->Register(made);
            resource = made;
        }
    }
    // Holding it asks for its load.
    slot.resource.Assign(resource);
    slot.key = key;
    slot.ownerBits = ownerBits;
    slot.referenceCount = 1;
    slot.registered = 0;
    // Incremented before use, so the first filling gets 1. Generation 0 is left to free slots, and
    // ReleaseSlot and LookupSlot refuse it.
    slot.generation = ++FeIconTexManagerDetail::g_nextGeneration;
    generation = slot.generation;
    return index;
}

void FeIconTexManager::Free(Slot& slot) {
    // The texture is taken out of the layout system first: that needs the name, which is wiped
    // next, and it comes before the slot lets go of the resource owning the texture. A refused
    // name belongs to somebody else's registration and is left alone.
    if (slot.registered == kRegistered && slot.name != nullptr) FeLayoutSystem::RemoveTexture(slot.name);
    if (slot.name != nullptr) {
        for (zk_int32 i = 0; i < kNameCapacity; ++i) slot.name[i] = 0;
        slot.name = nullptr;
    }
    // Reset stamps the release time and lets the use go; the slot holds nothing afterwards, so no
    // later step can release it twice.
    slot.resource.Reset();
    slot.key = FeIconKey();
    slot.ownerBits = 0;
    slot.referenceCount = 0;
    slot.registered = 0;
    // Whatever still remembers this filling of the slot no longer matches it.
    slot.generation = 0;
}

void FeIconTexManager::Drop(Slot& slot) {
    // The test keeps a count of 0 from wrapping to 65535, which would hold the slot almost
    // forever.
    if (slot.referenceCount > 0) --slot.referenceCount;
    if (slot.referenceCount == 0) Free(slot);
}

bool FeIconTexManager::Release(const FeIconKey& key) {
    const zk_int32 found = FindSlot(key);
    if (found < 0) return false;
    Drop(m_slots[found]);
    return true;
}

bool FeIconTexManager::ReleaseSlot(zk_int32 slot, zk_uint32 generation) {
    // A generation that no longer matches means the slot was freed or filled again since, so the
    // reference asked about is already gone and the present holder's count must not be touched.
    if (slot < 0 || slot >= kSlotCount || generation == 0 || m_slots[slot].generation != generation) return false;
    Drop(m_slots[slot]);
    return true;
}

// A slot held by bit 2 and by one proxy has count 2; releasing bit 2 leaves count 1 and no bits,
// and the icon stays for the proxy. The bits have to go together with the reference, or the
// owner's next Acquire would be taken as already counted.
void FeIconTexManager::ReleaseOwner(zk_uint16 ownerBits) {
    if (ownerBits == 0) return;
    for (Slot& slot : m_slots) {
        if (slot.key.id == 0 || (slot.ownerBits & ownerBits) == 0) continue;
        slot.ownerBits = static_cast<zk_uint16>(slot.ownerBits & ~ownerBits);
        Drop(slot);
    }
}

void FeIconTexManager::ReleaseOwnerAndReload(zk_uint16 ownerBits) {
    // The old references go before the new ones are taken, since an icon still marked with the bit
    // would not be counted again. An icon that nobody else holds is therefore freed and acquired
    // afresh even when it stays equipped.
    ReleaseOwner(ownerBits);
    if (ownerBits != kOwnerHudEquipment) return;
    FeLocalPlayerMenuSource::EquipIcon icons[FeIconTexManagerDetail::kEquipIconCapacity];
    const zk_int32 count = GetFeLocalPlayerMenuSource()->GetEquipIcons(icons, FeIconTexManagerDetail::kEquipIconCapacity);
    bool owned = false;
    // Bounded by the capacity as well, in case the source reports more icons than the array holds.
    // An icon listed twice is counted once, because both requests carry the same bit.
    for (zk_int32 i = 0; i < count && i < FeIconTexManagerDetail::kEquipIconCapacity; ++i) {
        Acquire(icons[i].key, kOwnerHudEquipment);
        owned = owned || icons[i].ownerKind == kOwnedItemOwnerKind;
    }
    if (owned) Acquire(FeIconKey{kOwnedItemIconKind, kOwnedItemIconId}, kOwnerHudEquipment);
}

zk_int32 FeIconTexManager::Lookup(const FeIconKey& key, Texture*& texture) const {
    const zk_int32 found = FindSlot(key);
    if (found < 0) return kLookupNone;
    // Passes the slot's own generation, so a look-up by key and one by proxy follow the same
    // rules.
    return LookupSlot(found, m_slots[found].generation, texture);
}

// The texture is written only together with kLookupLoaded; with the other answers the caller's
// variable keeps its value.
zk_int32 FeIconTexManager::LookupSlot(zk_int32 slot, zk_uint32 generation, Texture*& texture) const {
    if (slot < 0 || slot >= kSlotCount || generation == 0 || m_slots[slot].generation != generation)
        return kLookupNone;
    const ResourceObject* resource = m_slots[slot].resource.Get();
    if (resource == nullptr) return kLookupNone;
    if (resource->GetLoadState() != kResourceLoadLoaded) return kLookupLoading;
    // The cast relies on AcquireSlot, which puts nothing but texture file resources into a slot:
    // it asks Find for that class or makes one itself.
    texture = static_cast<const TextureFileResourceObject*>(resource)->GetTexture();
    return kLookupLoaded;
}

// The first pass reacts to finished and failed loads, the second frees slots without holders. Drop
// frees a slot as soon as its count reaches 0, so what the second pass finds are the slots the
// first has just emptied.
void FeIconTexManager::Update() {
    for (Slot& slot : m_slots) {
        const ResourceObject* resource = slot.resource.Get();
        if (resource == nullptr) continue;
        const ResourceLoadState state = resource->GetLoadState();
        // Testing for 0 rather than for kRegistered means a refused name is not offered again on
        // every update.
        if (state == kResourceLoadLoaded && slot.registered == 0 && slot.name != nullptr) {
            Texture* texture = static_cast<const TextureFileResourceObject*>(resource)->GetTexture();
            slot.registered = FeLayoutSystem::AddTexture(slot.name, texture) ? kRegistered : kRefused;
        } else if (state == kResourceLoadFailed) {
            // The icon is dropped with everyone's references; the key stays until the pass below
            // frees the slot.
            if (slot.registered == kRegistered) FeLayoutSystem::RemoveTexture(slot.name);
            for (zk_int32 i = 0; i < kNameCapacity; ++i) slot.name[i] = 0;
            slot.name = nullptr;
            slot.resource.Reset();
            slot.referenceCount = 0;
            slot.registered = 0;
        }
    }
    for (Slot& slot : m_slots)
        if (slot.referenceCount == 0 && slot.key.id != 0) Free(slot);
}

zk_int32 FeIconTexManager::GetReferenceCount(const FeIconKey& key) const {
    const zk_int32 found = FindSlot(key);
    return found >= 0 ? m_slots[found].referenceCount : 0;
}

zk_uint16 FeIconTexManager::GetOwnerBits(const FeIconKey& key) const {
    const zk_int32 found = FindSlot(key);
    return found >= 0 ? m_slots[found].ownerBits : 0;
}

zk_int32 FeIconTexManager::GetUsedSlotCount() const {
    zk_int32 count = 0;
    for (const Slot& slot : m_slots)
        if (slot.key.id != 0) ++count;
    return count;
}

zk_int32 LookupIcon(const FeIconKey& key, Texture*& texture) {
    FeIconTexManager* manager = FeIconTexManager::Get();
    // The 0 given without a manager differs from the manager's own answers, 1 to 3.
    return manager != nullptr ? manager->Lookup(key, texture) : 0;
}

FeIconProxy::~FeIconProxy() {
    // The manager may be gone, or be a later one than the proxy was made with. Generations are not
    // reused between managers, so in that case ReleaseSlot answers false and changes nothing.
    if (FeIconTexManager* manager = FeIconTexManager::Get()) manager->ReleaseSlot(m_slot, m_generation);
}

void FeIconProxy::DeleteSelf() { ZKKR::DeleteObject(this, m_allocator); }

Texture* FeIconProxy::GetTexture() const {
    const FeIconTexManager* manager = FeIconTexManager::Get();
    Texture* texture = nullptr;
    // Only while the slot still holds this proxy's icon: a failed load drops it for good.
    if (manager == nullptr || manager->LookupSlot(m_slot, m_generation, texture) != FeIconTexManager::kLookupLoaded) {
        // The cached pointer is dropped too, because the texture belongs to the slot's resource
        // and may go with it.
        m_texture = nullptr;
        return nullptr;
    }
    if (m_texture == nullptr) m_texture = texture;
    return m_texture;
}

FeIconProxy* MakeIconProxy(const FeIconKey& key, ZKKR::ZKAllocator* allocator) {
    FeIconTexManager* manager = FeIconTexManager::Get();
    if (manager == nullptr) return nullptr;
    zk_uint32 generation = 0;
    // Without owner bits every proxy counts by itself, so two proxies of one icon hold two
    // references, and each destructor gives back exactly one.
    const zk_int32 slot = manager->AcquireSlot(key, 0, generation);
    if (slot < 0) return nullptr;
    if (allocator == nullptr) allocator = GetFeDynamicAllocator();
    FeIconProxy* icon = allocator != nullptr ? new (allocator) FeIconProxy(allocator, key, slot, generation) : nullptr;
    if (icon == nullptr) ZKKR::Panic("Title/Source/Game/FrontEnd/FeIconTexManager", 705, "pIcon == NULL!");
    icon->AddRef();
    return icon;
}
