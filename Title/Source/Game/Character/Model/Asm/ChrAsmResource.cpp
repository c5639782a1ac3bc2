/*
 * Streams one equipment part's model through two buffers, so that the part in use stays in place
 * while its successor loads. Request fills the other buffer, IsRequestReady tells when its load
 * has ended, Swap makes it current, and Tick then counts down before the old buffer is released. A
 * request that cannot start at once is parked as pending, the newest replacing an older one, and
 * RetryPending sends it again. Weapon and armour files may load into a heap lent by the owner's
 * provider, which the buffer remembers until ReleaseBuffer.
 */
#include "Title/Source/Game/Character/Model/Asm/ChrAsmResource.h"

#include <cstring>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Text/ZKBasicString.h"
#include "Framework/Source/Memory/AppMemoryManager.h"
#include "Framework/Source/Resource/LiveResourceManager.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Source/Game/Character/Core/Manager/ChrHeapSet.h"
#include "Title/Source/Game/Character/Model/Asm/ChrAsmResidentResManager.h"
#include "Title/Source/Game/World/Data/GameDataPath.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Graphics/AppModel/AppFlverModelResourceObject.h"
#include "Title/Source/Graphics/AppModel/AppResourceManager.h"

namespace ChrAsmResourceDetail {

zk_int32 ReadI32(const zk_uint8* row, zk_uint32 at) {
    zk_int32 value = 0;
    std::memcpy(&value, row + at, sizeof(value));
    return value;
}

zk_int32 ReadI16(const zk_uint8* row, zk_uint32 at) {
    zk_int16 value = 0;
    std::memcpy(&value, row + at, sizeof(value));
    return value;
}

}  // namespace ChrAsmResourceDetail

ChrAsmResource::ChrAsmResource() {
    // The first request loads into the buffer that is not drawn: were both indexes the same, the
    // swap would start draining the part it had just taken in.
    m_other = 1;
}

ChrAsmResource::~ChrAsmResource() {
    ReleaseAll();
    for (Buffer& buffer : m_buffers) buffer.resource.Assign(nullptr);
}

bool ChrAsmResource::Init(const ChrAsmResourceOwner& owner, zk_int32 kind, zk_int32 subKind, bool fixedVariant) {
    m_owner = owner;
    m_kind = kind;
    m_subKind = subKind;
    m_fixedVariant = fixedVariant;
    return true;
}

AppResourceManager* ChrAsmResource::Resources() const {
    if (m_owner.resources != nullptr) return m_owner.resources;
    GameWorld* game = GetGameWorld();
    return game != nullptr ? game->GetResourceManager() : nullptr;
}

const CharacterManager* ChrAsmResource::Characters() const {
    if (m_owner.characters != nullptr) return m_owner.characters;
    GameWorld* game = GetGameWorld();
    return game != nullptr ? game->GetCharacterManager() : nullptr;
}

const zk_uint8* ChrAsmResource::RowOf(zk_int32 id) const {
    const CharacterManager* characters = Characters();
    if (characters == nullptr) return nullptr;
    const void* row = m_kind == kKindWeapon ? characters->GetWeaponParam(id) : characters->GetArmorParam(id);
    return static_cast<const zk_uint8*>(row);
}

AppFlverModelResourceObject* ChrAsmResource::ResourceOf(const Buffer& buffer) {
    return static_cast<AppFlverModelResourceObject*>(buffer.resource.Get());
}

AppFlverModelResourceObject* ChrAsmResource::GetCurrentResource() const {
    return ResourceOf(m_buffers[m_current]);
}

bool ChrAsmResource::FormatPartName(zk_int32 kind, zk_int32 id, zk_uint8 variant, const zk_uint8* row,
                                    zk_int32 fileVariant, ZKTX::ZKWString& out) {
    switch (kind) {
        case kKindWeapon:
            if (row == nullptr) return false;
            return GameDataPath::WeaponPartName(row[kWeaponCategoryAt],
                                                ChrAsmResourceDetail::ReadI32(row, kWeaponModelIdAt), fileVariant,
                                                out);
        case kKindArmour: {
            if (row == nullptr) return false;
            // Variant and row must agree: variant 1 with a row byte of 1 gives sex 1, while
            // variant 1 with a row byte of 0 gives sex 0.
            const zk_int32 sex = variant != 0 && row[kArmourFemaleAt] == 1 ? 1 : 0;
            return GameDataPath::ArmorPartName(row[kArmourPartAt], ChrAsmResourceDetail::ReadI16(row, kArmourModelIdAt),
                                               sex, fileVariant, out);
        }
        case kKindFacePart:
            return GameDataPath::FacePartName(id, variant, out);
        case kKindAccessory:
            return GameDataPath::AsPartName(id, variant, out);
        default:
            return false;
    }
}

// True means accepted or parked, not loaded; false means that no name or no resource could be had.
// Even then m_inFlight is set with no model id, so a swap can still take the old part away.
bool ChrAsmResource::Request(zk_int32 id, zk_uint8 variant) {
    Buffer& other = m_buffers[m_other];
    if (m_inFlight) {
        // With A loading, a request for B is parked and one for C then replaces it; asking for A
        // again clears the parked one, since A is already on its way.
        if (other.id == id && other.variant == variant) {
            m_pending = false;
            m_pendingId = -1;
            m_pendingVariant = 0;
        } else {
            m_pending = true;
            m_pendingId = id;
            m_pendingVariant = variant;
        }
        return true;
    }
    // This buffer still holds the part last swapped out. Loading into it now would drop that part
    // before its countdown ends.
    if (other.releaseCountdown > 0) {
        m_pending = true;
        m_pendingId = id;
        m_pendingVariant = variant;
        return true;
    }
    m_pending = false;
    m_pendingId = -1;
    m_pendingVariant = 0;
    other.variant = variant;
    // Showing nothing is a request too: it goes in flight without a file, IsRequestReady answers
    // true at once, and Swap starts the old part's drain.
    if (IsNoModelId(id)) {
        m_inFlight = true;
        other.id = id;
        other.row = nullptr;
        return true;
    }
    const zk_uint8* row = RowOf(id);
    if (row != nullptr) {
        const zk_int32 modelId = m_kind == kKindWeapon ? ChrAsmResourceDetail::ReadI32(row, kWeaponModelIdAt)
                                                       : ChrAsmResourceDetail::ReadI16(row, kArmourModelIdAt);
        if (modelId == 0) {
            m_inFlight = true;
            other.id = id;
            other.row = row;
        }
    }
    // The heap the file loads into.
    ZKKR::ZKAllocator* allocator = nullptr;
    bool borrowed = false;
    if (m_kind == kKindAccessory || ((m_kind == kKindWeapon || m_kind == kKindArmour) && id == kLanternId)) {
        GameWorld* game = GetGameWorld();
        ChrHeapSet* heaps = game != nullptr ? game->GetPlayerHeapSet() : nullptr;
        allocator = heaps != nullptr ? heaps->GetResidentEquipAllocator() : nullptr;
    } else if (m_kind == kKindWeapon || m_kind == kKindArmour) {
        // The heap is on loan from here on: an exit below that does not record it in the buffer
        // has to give it back, or it would stay lent with nobody to return it.
        if (m_owner.heapProvider != nullptr) allocator = m_owner.heapProvider->AcquireEquipHeap(m_subKind);
        borrowed = allocator != nullptr;
    } else {
        allocator = GetGlobalHeapAllocator();
    }
    AppResourceManager* resources = Resources();
    if (allocator == nullptr || resources == nullptr) {
        if (borrowed) m_owner.heapProvider->ReleaseEquipHeap(m_subKind, allocator);
        m_pending = true;
        m_pendingId = id;
        m_pendingVariant = variant;
        return true;
    }
    ZKTX::ZKWString name;
    const zk_int32 fileVariant = m_fixedVariant ? 0 : m_owner.fileVariant;
    const bool hasRow = m_kind == kKindWeapon || m_kind == kKindArmour;
    if (hasRow) other.row = row;
    if (!FormatPartName(m_kind, id, variant, row, fileVariant, name)) {
        m_inFlight = true;
        other.id = kNoModelId;
        other.row = nullptr;
        if (borrowed) m_owner.heapProvider->ReleaseEquipHeap(m_subKind, allocator);
        return false;
    }
    AppFlverModelResourceObject* resource =
        resources->GetAppFlverModelResourceObject(name.c_str(), allocator, kFileFlags, true, true);
    if (resource == nullptr) {
        // The manager could not make it (its heap is full): the slot shows no model.
        m_inFlight = true;
        other.id = kNoModelId;
        other.row = nullptr;
        if (borrowed) m_owner.heapProvider->ReleaseEquipHeap(m_subKind, allocator);
        return false;
    }
    // The manager may answer with a resource that already lives on another heap. If the provider
    // owns that heap, or the variant is fixed, that resource is used and the loan goes back;
    // otherwise the file is asked for once more, with the last two flags off.
    if (resource->GetHeap() != allocator) {
        const bool keep = m_fixedVariant || (m_owner.heapProvider != nullptr &&
                                             m_owner.heapProvider->OwnsAllocator(resource->GetHeap()));
        if (keep) {
            if (borrowed) m_owner.heapProvider->ReleaseEquipHeap(m_subKind, allocator);
            borrowed = false;
        } else {
            AppFlverModelResourceObject* own =
                resources->GetAppFlverModelResourceObject(name.c_str(), allocator, kFileFlags, false, false);
            if (own != nullptr) resource = own;
        }
    }
    if (resources->IsHighQuality()) resource->SetMark(true);
    other.resource.Assign(resource);
    other.id = id;
    m_inFlight = true;
    // The loan is noted in the buffer itself, since m_owner and m_subKind can change through Init
    // before the release. A null provider and sub kind -1 tell ReleaseBuffer that there is no heap
    // to give back.
    other.heapProvider = borrowed ? m_owner.heapProvider : nullptr;
    other.allocator = resource->GetHeap();
    other.subKind = borrowed ? m_subKind : -1;
    if (m_kind == kKindWeapon) {
        // A weapon many characters show at once is also kept resident: its data comes from there.
        const CharacterManager* characters = Characters();
        ChrAsmResidentResManager* residents = characters != nullptr ? characters->GetResidentResources() : nullptr;
        other.residentData = residents != nullptr ? residents->GetResidentWeapon(id) : nullptr;
    }
    return true;
}

void ChrAsmResource::RetryPending() {
    // Request may park it again if the way is still blocked. It takes id and variant by value, so
    // clearing the pending members inside does not disturb them.
    if (m_pending) Request(m_pendingId, m_pendingVariant);
}

bool ChrAsmResource::IsRequestReady() const {
    const Buffer& other = m_buffers[m_other];
    if (!m_inFlight || IsNoModelId(other.id)) return true;
    if (other.residentData != nullptr && !other.residentData->IsRequestReady()) return false;
    if (other.resource.Get() == nullptr) return true;
    // Failed ends the wait as well, so a file that cannot load does not hold the swap back;
    // IsCurrentLoaded tells the two apart afterwards.
    const ResourceLoadState state = other.resource.Get()->GetLoadState();
    return state == kResourceLoadLoaded || state == kResourceLoadFailed;
}

bool ChrAsmResource::IsCurrentLoaded() const {
    const Buffer& current = m_buffers[m_current];
    return current.resource.Get() != nullptr && current.resource.Get()->GetLoadState() == kResourceLoadLoaded;
}

ChrAsmResource* ChrAsmResource::GetResidentData() const {
    ChrAsmResource* data = m_buffers[m_current].residentData;
    return data != nullptr && data->IsRequestReady() ? data : nullptr;
}

// Does not check readiness itself: the caller has to ask IsRequestReady first. If buffer 0 is
// current, afterwards 1 is current and 0 becomes the other one, draining; until Tick has emptied
// it, Request parks new ids.
void ChrAsmResource::Swap() {
    const zk_int32 old = m_current;
    m_current = m_other;
    m_other = old;
    m_buffers[old].releaseCountdown = kDrainTicks;
    m_inFlight = false;
}

void ChrAsmResource::Tick() {
    Buffer& other = m_buffers[m_other];
    if (other.releaseCountdown <= 0) return;
    // From a countdown of 2, the first Tick leaves 1 and the second releases. ReleaseBuffer sets
    // -1, so later ticks return early.
    if (--other.releaseCountdown == 0) ReleaseBuffer(other);
}

void ChrAsmResource::ReleaseBuffer(Buffer& buffer) {
    if (buffer.heapProvider != nullptr && buffer.subKind >= 0 && buffer.allocator != nullptr) {
        ResourceObject* resource = buffer.resource.Get();
        // A count of 1 is this buffer's own reference. If others hold the resource, only that
        // reference is dropped and the heap stays lent, as the resource still lives on it.
        if (resource == nullptr || resource->GetUseCount() <= 1) {
            // Nobody else uses it: it goes, and with it the lent heap it lives on (so it must be
            // out of the manager before the heap is handed back).
            if (resource != nullptr) {
                // The extra reference keeps the object alive through Unload, Unregister and the
                // Assign that drops the buffer's own; it is given up before the heap goes back.
                resource->AddReference();
                resource->Unload();
                if (LiveResourceManager* manager = resource->GetManager()) manager->Unregister(resource);
                buffer.resource.Assign(nullptr);
                resource->Release();
            }
            buffer.heapProvider->ReleaseEquipHeap(buffer.subKind, buffer.allocator);
        } else {
            buffer.resource.Assign(nullptr);
        }
    }
    // Clearing the loan keeps a second call, such as the destructor's ReleaseAll after an explicit
    // one, from handing the heap back twice.
    buffer.heapProvider = nullptr;
    buffer.allocator = nullptr;
    buffer.subKind = -1;
    buffer.resource.Assign(nullptr);
    buffer.releaseCountdown = -1;
    buffer.id = kUnusedId;
    buffer.variant = 0;
    buffer.row = nullptr;
    buffer.residentData = nullptr;
}

void ChrAsmResource::ReleaseAll() {
    // Both buffers go at once, the current one included, with no drain, so nothing may still be
    // drawing from them.
    for (Buffer& buffer : m_buffers) ReleaseBuffer(buffer);
    m_pendingId = -1;
    m_pendingVariant = 0;
    m_pending = false;
    m_inFlight = false;
    m_current = 0;
    m_other = 1;
}
