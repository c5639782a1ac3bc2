/*
 * Loads equipment models once for shared use and indexes the cloth data of a common binder by part
 * group and model id. RequestCommonCloth has to come before InsertCommonCloth, which looks at the
 * binder once and, if it has loaded, fills the buckets and takes the manager's own reference.
 * GetResidentWeapon maps a weapon to its resident model id and reuses a resident already made for
 * it. The buckets hold bare pointers into the binder's data, so dropping the binder unlinks its
 * entries first. Live managers sit in a static list, searched by instance id.
 */
#include "Title/Source/Game/Character/Model/Asm/ChrAsmResidentResManager.h"

#include <cstring>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Text/ZKBasicString.h"
#include "Framework/Source/Resource/CommonbndFileCap.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Source/Game/Character/Model/Asm/ChrAsmCommonResData.h"
#include "Title/Source/Physics/Data/HavokPhysicsData.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Graphics/AppModel/AppFlverModelResourceObject.h"
#include "Title/Source/Graphics/AppModel/AppResourceManager.h"

namespace ChrAsmResidentResManagerDetail {

constexpr zk_uint32 kWeaponTypeIdAt = 16;
constexpr zk_uint32 kTypeResidentByteAt = 54;
// Model ids, not weapon ids: ResidentModelIdOf compares them with the model id in the weapon's row
// and then answers with the weapon id.
constexpr zk_int32 kSharedModelWeapons[] = {2850, 2890, 3240, 3900, 5230};

zk_int32 ReadI32(const void* row, zk_uint32 at) {
    zk_int32 value = 0;
    std::memcpy(&value, static_cast<const zk_uint8*>(row) + at, sizeof(value));
    return value;
}

const CharacterManager* CharactersOr(const CharacterManager* characters) {
    if (characters != nullptr) return characters;
    GameWorld* game = GetGameWorld();
    return game != nullptr ? game->GetCharacterManager() : nullptr;
}

AppResourceManager* Resources() {
    GameWorld* game = GetGameWorld();
    return game != nullptr ? game->GetResourceManager() : nullptr;
}

// The cloth data of the common binder, when the character module's loader read it.
const ChrAsmCommonResData* DataOf(ResourceObject* common) {
    CommonbndFileCap* binder = common != nullptr ? dynamic_cast<CommonbndFileCap*>(common) : nullptr;
    return binder != nullptr ? dynamic_cast<const ChrAsmCommonResData*>(binder->GetData()) : nullptr;
}

}  // namespace ChrAsmResidentResManagerDetail

// ---- ChrAsmResidentResource

void ChrAsmResidentResource::Setup(zk_int32 kind, zk_int32 valueA, zk_int32 valueB, ZKKR::ZKAllocator* allocator) {
    m_resourceKind = kind;
    m_valueA = valueA;
    m_valueB = valueB;
    m_allocator = allocator;
    ChrAsmResourceOwner owner;
    // RowOf picks the weapon table only when the base kind is kKindWeapon, so a weapon by model
    // registers as a weapon there, while m_resourceKind keeps the real kind for Load.
    Init(owner, kind == kKindWeaponByModel ? kKindWeapon : kind, -1, true);
}

void ChrAsmResidentResource::Load(zk_int32 id) {
    using namespace ChrAsmResidentResManagerDetail;
    // The request stays in the current half: it is what every character reads.
    Buffer& half = m_buffers[m_current];
    // After a failure half.id is kNoModelId, not the id asked for, so another Load of that id asks
    // for the file again.
    if (half.id == id) return;
    m_loadId = id;
    half.row = nullptr;
    ZKTX::ZKWString name;
    bool named = false;
    switch (m_resourceKind) {
        case kKindWeapon:
        case kKindProtector:
            half.row = RowOf(id);
            named = FormatPartName(m_resourceKind, id, 0, half.row, 0, name);
            break;
        case kKindFacePart:
        case kKindAccessory:
            named = FormatPartName(m_resourceKind, id, 0, nullptr, 0, name);
            break;
        case kKindWeaponByModel:
            half.row = RowOf(id);
            if (half.row != nullptr) {
                // Category 3 gives the SD prefix and the rest WP, with the model id padded to four
                // digits: category 3 and model 2890 make SD_2890_M_A, category 0 and model 150
                // make WP_0150_M_A.
                name.format(u"%s_%04d_M_A", half.row[kWeaponCategoryAt] == 3 ? u"SD" : u"WP",
                            ReadI32(half.row, kWeaponModelIdAt));
                named = true;
            }
            break;
        default:
            break;
    }
    // Name lookup finds the inherited member Resources here before the namespace helper, so an
    // owner's resource manager would be preferred; Setup leaves the owner at its defaults.
    AppResourceManager* resources = Resources();
    AppFlverModelResourceObject* resource =
        named && resources != nullptr
            ? resources->GetAppFlverModelResourceObject(name.c_str(), m_allocator, kFileFlags, true, false)
            : nullptr;
    if (resource == nullptr) {
        half.id = kNoModelId;
        half.resource.Assign(nullptr);
        m_inFlight = false;
        return;
    }
    half.id = id;
    half.resource.Assign(resource);
    m_inFlight = true;
}

// Looks at the current half, where Load puts its request, while the base method looks at the other
// one. A failed load counts as ready, so true does not mean that a model is there.
bool ChrAsmResidentResource::IsRequestReady() const {
    const Buffer& half = m_buffers[m_current];
    if (!m_inFlight || IsNoModelId(half.id) || half.resource.Get() == nullptr) return true;
    const ResourceLoadState state = half.resource.Get()->GetLoadState();
    return state == kResourceLoadLoaded || state == kResourceLoadFailed;
}

// ---- ChrAsmResidentResManager

ChrAsmResidentResManager::ChrAsmResidentResManager(ZKKR::ZKAllocator* allocator, ZKKR::ZKAllocator* residentAllocator)
    : m_allocator(allocator),
      m_residentAllocator(residentAllocator != nullptr ? residentAllocator : allocator),
      m_instanceId(NextSerial()),
      m_commonSerial(NextSerial()),
      m_onDemand(allocator),
      m_created(allocator) {
    m_nextLive = s_firstLive;
    s_firstLive = this;
}

ChrAsmResidentResManager* ChrAsmResidentResManager::s_firstLive = nullptr;
zk_uint32 ChrAsmResidentResManager::s_lastSerial = 0;

// Instance ids and common serials draw on this one counter. The first manager built gets instance
// id 1 and common serial 2, in member declaration order; with no other manager built, its first
// DropCommon moves the serial to 3.
zk_uint32 ChrAsmResidentResManager::NextSerial() {
    // 0 stays "none" for the users when the counter wraps.
    if (++s_lastSerial == 0) ++s_lastSerial;
    return s_lastSerial;
}

ChrAsmResidentResManager* ChrAsmResidentResManager::FindLive(zk_uint32 instanceId) {
    if (instanceId == 0) return nullptr;
    for (ChrAsmResidentResManager* live = s_firstLive; live != nullptr; live = live->m_nextLive)
        if (live->m_instanceId == instanceId) return live;
    return nullptr;
}

ChrAsmResidentResManager::~ChrAsmResidentResManager() {
    for (ChrAsmResidentResManager** link = &s_firstLive; *link != nullptr; link = &(*link)->m_nextLive) {
        if (*link != this) continue;
        *link = m_nextLive;
        break;
    }
    DestroyResidents();
    // The nodes go before m_common lets go of the binder whose data they point into.
    for (ClothNode*& bucket : m_buckets) {
        while (bucket != nullptr) {
            ClothNode* next = bucket->next;
            m_allocator->Free(bucket);
            bucket = next;
        }
    }
    m_common.Assign(nullptr);
    m_onDemand.Destroy();
    m_created.Destroy();
}

void ChrAsmResidentResManager::RequestCommonCloth() {
    AppResourceManager* resources = ChrAsmResidentResManagerDetail::Resources();
    m_common.Assign(resources != nullptr ? resources->RequestCommonClothBinder() : nullptr);
    // The count of a handle released for good must not refuse the next binder's users.
    if (m_references < 0 && m_common.Get() != nullptr) m_references = 0;
}

void ChrAsmResidentResManager::InsertCommonCloth() {
    using namespace ChrAsmResidentResManagerDetail;
    // The flag means tried, not succeeded: a binder still loading at this call is not looked at
    // again until Unload clears the flag.
    if (m_clothInserted) return;
    ResourceObject* common = m_common.Get();
    if (common != nullptr && common->GetLoadState() == kResourceLoadLoaded) {
        if (const ChrAsmCommonResData* data = DataOf(common)) {
            InsertClothEntries(*data);
            m_ownReference = AddReference();
        }
    }
    m_clothInserted = true;
}

void ChrAsmResidentResManager::InsertClothEntries(const ChrAsmCommonResData& data) {
    for (zk_uint32 i = 0; i < data.GetEntryCount(); ++i) {
        const ClothCollidableEntry& entry = data.GetEntries()[i];
        if (entry.group >= ChrAsmCommonResData::kGroupCount) continue;
        ClothNode* node = static_cast<ClothNode*>(m_allocator->Allocate(sizeof(ClothNode)));
        if (node == nullptr) continue;
        node->modelId = entry.modelId;
        node->data = entry.data;
        // Newest first: if two entries share group and model id, the later one is what
        // FindClothData returns.
        node->next = m_buckets[entry.group];
        m_buckets[entry.group] = node;
    }
}

// Must run while the binder's data is still alive, since it reads the entries again to know what
// to unlink.
void ChrAsmResidentResManager::RemoveClothEntries(const ChrAsmCommonResData& data) {
    for (zk_uint32 i = 0; i < data.GetEntryCount(); ++i) {
        const ClothCollidableEntry& entry = data.GetEntries()[i];
        if (entry.group >= ChrAsmCommonResData::kGroupCount) continue;
        for (ClothNode** link = &m_buckets[entry.group]; *link != nullptr; link = &(*link)->next) {
            ClothNode* node = *link;
            // The data pointer has to match too, so nodes of the same model id that point to other
            // data stay linked.
            if (node->modelId != entry.modelId || node->data != entry.data) continue;
            *link = node->next;
            m_allocator->Free(node);
            // One node per entry. Going on would step past the node that just moved into *link, or
            // through null at the end of the chain.
            break;
        }
    }
}

HavokClothCollidableData* ChrAsmResidentResManager::FindClothData(zk_int32 group, zk_int32 modelId) const {
    if (group < 0 || group >= ChrAsmCommonResData::kGroupCount) return nullptr;
    for (const ClothNode* node = m_buckets[group]; node != nullptr; node = node->next)
        if (node->modelId == modelId) return node->data;
    return nullptr;
}

ChrAsmResidentResource* ChrAsmResidentResManager::MakeResident(zk_int32 kind, zk_int32 valueA, zk_int32 valueB,
                                                               zk_int32 id) {
    ChrAsmResidentResource* resident = new (m_residentAllocator) ChrAsmResidentResource();
    if (resident == nullptr) return nullptr;
    resident->Setup(kind, valueA, valueB, m_residentAllocator);
    resident->Load(id);
    return resident;
}

ChrAsmResidentResource* ChrAsmResidentResManager::CreateResident(zk_int32 kind, zk_int32 valueA, zk_int32 valueB,
                                                                 zk_int32 id) {
    ChrAsmResidentResource* resident = MakeResident(kind, valueA, valueB, id);
    if (resident != nullptr) m_created.push_back(resident);
    return resident;
}

void ChrAsmResidentResManager::CreateResidentResources() {
    // The set is made once; DestroyList empties m_created, so it can be made again after Unload or
    // DestroyResidents.
    if (!m_created.empty()) return;
    CreateResident(ChrAsmResource::kKindWeapon, 0, 0, kLanternId);
    // Both ends are included: 1000, 1010 and so on up to 1070 makes 8 arrow requests, 3000 to 3050
    // makes 6 for bolts, 15 with the lantern.
    for (zk_int32 id = kArrowFirst; id <= kArrowLast; id += kResidentStep)
        CreateResident(ChrAsmResource::kKindAccessory, 0, 0, id);
    for (zk_int32 id = kBoltFirst; id <= kBoltLast; id += kResidentStep)
        CreateResident(ChrAsmResource::kKindAccessory, 0, 0, id);
}

ChrAsmResidentResource* ChrAsmResidentResManager::FindResident(zk_int32 id) const {
    for (ChrAsmResidentResource* resident : m_onDemand)
        if (resident->GetLoadId() == id) return resident;
    return nullptr;
}

ChrAsmResidentResource* ChrAsmResidentResManager::GetResidentWeapon(zk_int32 weaponId) {
    const zk_int32 id = ResidentModelIdOf(weaponId);
    if (id == -1) return nullptr;
    // Weapons whose type byte is 5 share kSharedModel: the first request makes the resident for
    // 3600000, and the next such weapon gets the same pointer.
    if (ChrAsmResidentResource* found = FindResident(id)) return found;
    ChrAsmResidentResource* resident = MakeResident(ChrAsmResidentResource::kKindWeaponByModel, 0, 0, id);
    if (resident != nullptr) m_onDemand.push_back(resident);
    return resident;
}

void ChrAsmResidentResManager::DestroyList(ZKUT::PODVector<ChrAsmResidentResource*>& list) {
    for (ChrAsmResidentResource* resident : list) {
        resident->ReleaseAll();
        // Needs the allocator that MakeResident used. Pointers handed out by GetResidentWeapon are
        // dead after this, so their users must have let go first.
        ZKKR::DeleteObject(resident, m_residentAllocator);
    }
    list.clear();
}

void ChrAsmResidentResManager::DestroyResidents() {
    DestroyList(m_onDemand);
    DestroyList(m_created);
}

void ChrAsmResidentResManager::Unload() {
    using namespace ChrAsmResidentResManagerDetail;
    if (!m_clothInserted) return;
    ResourceObject* common = m_common.Get();
    // Unlinked before the reference is given back, since Release may drop the binder and its data.
    if (const ChrAsmCommonResData* data = DataOf(common)) RemoveClothEntries(*data);
    DestroyList(m_created);
    m_clothInserted = false;
    // With one part still counted, the references go from 2 to 1 and the binder stays; when the
    // manager's was the last, Release drops it.
    if (m_ownReference) {
        m_ownReference = false;
        Release();
    }
}

void ChrAsmResidentResManager::DropCommon() {
    // The buckets point into the binder's data without holding it: they must not outlive it.
    if (const ChrAsmCommonResData* data = ChrAsmResidentResManagerDetail::DataOf(m_common.Get()))
        RemoveClothEntries(*data);
    m_common.Assign(nullptr);
    // The references taken on this handle went with it: a later handle is counted afresh, and
    // neither the manager's own nor an earlier user's release may reach its count.
    m_ownReference = false;
    m_references = 0;
    m_commonSerial = NextSerial();
}

void ChrAsmResidentResManager::ReleaseCommonResource() { DropCommon(); }

bool ChrAsmResidentResManager::AddReference() {
    if (m_common.Get() == nullptr || m_references < 0) return false;
    ++m_references;
    return true;
}

void ChrAsmResidentResManager::Release() {
    if (m_common.Get() == nullptr || m_references < 0) return;
    // A release with no reference taken is the last one too: the handle must not stay held with
    // every later release refused.
    if (--m_references <= 0) {
        DropCommon();
        // Set after DropCommon, which resets the count to 0 and would wipe out the mark.
        m_references = -1;
    }
}

zk_int32 ChrAsmResidentResManager::ResidentModelIdOf(zk_int32 weaponId, const CharacterManager* characters) {
    using namespace ChrAsmResidentResManagerDetail;
    const CharacterManager* manager = CharactersOr(characters);
    if (manager == nullptr) return -1;
    // The path is the weapon row, the type id at its byte 16, then byte 54 of the type row; a
    // missing row ends in -1, which GetResidentWeapon turns into null.
    const void* weapon = manager->GetWeaponParam(weaponId);
    if (weapon == nullptr) return -1;
    const void* type = manager->GetWeaponTypeParam(ReadI32(weapon, kWeaponTypeIdAt));
    if (type == nullptr) return -1;
    const zk_uint8 kind = static_cast<const zk_uint8*>(type)[kTypeResidentByteAt];
    if (kind == 5) return kSharedModel;
    if (kind == 23 || kind == 24 || kind == 25) return weaponId;
    // Reached only when the type byte decides nothing: with type byte 10, model 2890 returns the
    // weapon's own id and model 2891 returns -1.
    const zk_int32 model = ReadI32(weapon, ChrAsmResource::kWeaponModelIdAt);
    for (zk_int32 shared : kSharedModelWeapons)
        if (model == shared) return weaponId;
    return -1;
}
