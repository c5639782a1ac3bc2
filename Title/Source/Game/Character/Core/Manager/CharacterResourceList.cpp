/*
 * Keeps one reference-counted entry per character id and carries its resources from request to
 * use. AddEntry issues the load requests, and each Update then moves referenced entries at most
 * one state further until their data is bound and they are ready. An entry with its own animation
 * binder also waits for the resident character's entry, whose container takes that binder. Entries
 * leave when neither references nor characters hold them, and their bindings are undone before
 * their requests are released. Init must have created the loader before new entries can be added.
 */
#include "Title/Source/Game/Character/Core/Manager/CharacterResourceList.h"

#include <new>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "Framework/Source/Resource/TextureContainer.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/Manager/ChrResObjectTable.h"
#include "Title/Source/Game/Character/Core/Manager/ChrTextureManager.h"
#include "Title/Source/Game/World/GameFrameRecord.h"
#include "Title/Source/Game/Sound/SoundManager.h"
#include "Title/Source/Graphics/AppModel/AppFlverModelData.h"
#include "Title/Source/Graphics/Model/FlverModelData.h"
#include "Title/Source/Graphics/Morpheme/MorphemeResource.h"

namespace CharacterResourceListDetail {

// Each kind goes with one id of the entry: model with kind0Id, morpheme with kind1Id, sound with
// kind2Id and time act with kind3Id. Request and release must use the same pair.
constexpr zk_int32 kKindModel = kChrResModel;
constexpr zk_int32 kKindMorpheme = kChrResMorpheme;
constexpr zk_int32 kKindSound = kChrResSound;
constexpr zk_int32 kKindTimeAct = kChrResTimeAct;

CharacterResourceEntry* ResidentOf(const CharacterResourceEntry* entry) {
    // Null for the resident itself, so an entry is never made to wait for, or lend a binder to,
    // itself.
    if (entry->list == nullptr || entry->id == entry->list->GetResidentId()) return nullptr;
    return entry->list->FindEntry(entry->list->GetResidentId());
}

// The entry's loader must be set. Every request made here needs a matching Release, which
// ResetEntry issues.
void Request(CharacterResourceEntry* entry, zk_int32 kind, zk_int32 id, zk_uint8 flag) {
    ChrResObjectTable::RequestRecord request;
    request.allocator = entry->allocator;
    request.kind = kind;
    request.typeNumber = id;
    request.priority = entry->priority;
    request.flag = flag;
    entry->loader->Request(request);
}

// The resident character's animation container, which other entries lend their borrowed
// animation binders to.
MorphemeResource* ContainerOf(const CharacterResourceEntry* resident) {
    // The item is there only after the resident's own Bind found its binder, so callers must
    // expect null.
    return resident->sharedItem != nullptr ? resident->sharedItem->GetResource() : nullptr;
}

// Once per entry, and not while the sound manager is missing or busy: the sound bank is
// requested when the entry has one.
void ReadyStep(CharacterResourceEntry* entry) {
    if (entry->readyStepDone != 0) return;
    const Sound::SoundManager* sound = Sound::GetSoundManager();
    // Returns without marking the step done, so the next step of the entry tries again.
    if (sound == nullptr || sound->IsBankReleasePending()) return;
    if (entry->kind2Id != 0 && entry->loader != nullptr) {
        Request(entry, kKindSound, entry->kind2Id, 0);
        // Remembered so that ResetEntry releases the sound bank only if it was really requested.
        entry->kind2Requested = 1;
    }
    entry->readyStepDone = 1;
}

void ReleaseShared(CharacterResourceEntry* entry) {
    // Clearing the pointer makes a second call harmless to the count; DestroyEntry depends on
    // this, as Unbind has usually released the item already.
    if (entry->sharedItem != nullptr) entry->sharedItem->Unref();
    entry->sharedItem = nullptr;
}

// Fetches the loaded objects from the loader and stores them in the entry. Only the morpheme
// binder gets a reference here; the other pointers are borrowed and stay valid through the entry's
// requests, so Unbind must drop them before those are released.
void Bind(CharacterResourceEntry* entry) {
    ChrResObjectTable* table = entry->loader;
    entry->modelData = table->GetModel(entry->kind0Id);
    // The motion control poses the bones of the model's skeleton; a model that failed to load
    // leaves the character without one.
    Flver::FlverModelData* flver = entry->modelData != nullptr ? entry->modelData->GetFlver(0) : nullptr;
    entry->skeleton = flver != nullptr ? flver->GetSkeleton() : nullptr;
    entry->textures = table->GetTextures(entry->kind0Id);
    // Registration was chosen when the entry was added. The second bit, set below, records that it
    // took place.
    if ((entry->stateByte & CharacterResourceEntry::kRegisterTexturesBit) != 0) {
        // Marked only when a registry took them: a release without attachments here would take
        // another entry's attachments of the same names from a registry installed later.
        ChrTextureManager* registry = GetChrTextureManager();
        if (registry != nullptr) {
            if (entry->textures != nullptr)
                for (zk_uint32 i = 0; i < entry->textures->GetTextureCount(); ++i)
                    registry->AttachData(entry->textures->GetTexture(i), entry->textures->GetTextureName(i));
            entry->stateByte |= CharacterResourceEntry::kTexturesRegisteredBit;
        }
    }
    MorphemeBinderData* shared = table->GetMorphemeBinder(entry->kind1Id);
    if (shared != entry->sharedItem) {
        // The new item is referenced before the old one is let go. When both are the same item the
        // block is skipped and the count stays as it is.
        if (shared != nullptr) shared->AddRef();
        ReleaseShared(entry);
        entry->sharedItem = shared;
    }
    // The network definition lives in the character's own binder and goes with it.
    entry->networkBundle = entry->sharedItem != nullptr ? entry->sharedItem->GetBundle() : nullptr;
    entry->animBinderData = table->GetMorphemeAnimBinder(entry->kind1Id);
    entry->timeActs[0] = table->GetTimeActPlayer(entry->kind3Id);
    entry->timeActs[1] = table->GetTimeActSfx(entry->kind3Id);
    entry->timeActs[2] = table->GetTimeActSound(entry->kind3Id);
}

// Takes back the textures the entry handed in, if it did; the container is still loaded, since the
// entry's requests are released only after this.
void UnregisterTextures(CharacterResourceEntry* entry, ChrTextureManager* registry) {
    // The bit makes this a one-time action: after ReleaseTextures has run, the later Unbind finds
    // it cleared and doesn't release the same names again.
    if ((entry->stateByte & CharacterResourceEntry::kTexturesRegisteredBit) == 0) return;
    if (registry != nullptr && entry->textures != nullptr)
        for (zk_uint32 i = 0; i < entry->textures->GetTextureCount(); ++i)
            registry->ReleaseData(entry->textures->GetTextureName(i));
    entry->stateByte &= static_cast<zk_uint8>(~CharacterResourceEntry::kTexturesRegisteredBit);
}

// Undoes Bind in an order that matters: textures are handed back while the container still gives
// their names, and the animation binder leaves the resident's container before the pointer to it
// is cleared.
void Unbind(CharacterResourceEntry* entry) {
    UnregisterTextures(entry, GetChrTextureManager());
    if (entry->animBinderData != nullptr) {
        CharacterResourceEntry* resident = ResidentOf(entry);
        // A resident that isn't ready is left alone, matching StepEntry, which adds binders to a
        // ready resident only.
        if (resident != nullptr && resident->GetState() == CharacterResourceEntry::kReady)
            if (MorphemeResource* container = ContainerOf(resident))
                container->RemoveAnimBinder(entry->animBinderData);
    }
    entry->animBinderData = nullptr;
    entry->modelData = nullptr;
    entry->skeleton = nullptr;
    entry->textures = nullptr;
    entry->networkBundle = nullptr;
    ReleaseShared(entry);
    for (TimeActData*& data : entry->timeActs) data = nullptr;
}

}  // namespace CharacterResourceListDetail

CharacterResourceList::CharacterResourceList(ZKKR::ZKAllocator* allocator) : m_allocator(allocator) {}

CharacterResourceList::~CharacterResourceList() {
    DestroyAll();
}

bool CharacterResourceList::Init() {
    // A repeated Init starts from an empty list and drops the earlier loader along with its
    // entries.
    DestroyAll();
    if (m_allocator == nullptr) return false;
    m_loader = new (m_allocator) ChrResObjectTable();
    if (m_loader == nullptr) return false;
    m_loader->Init(m_allocator);
    return true;
}

CharacterResourceEntry* CharacterResourceList::AddEntry(zk_int32 id, zk_int32 kind0Id, zk_int32 kind1Id,
                                                        zk_int32 kind3Id, ZKKR::ZKAllocator* allocator,
                                                        zk_uint8 priority, zk_uint8 loadFlag,
                                                        bool registerTextures) {
    using namespace CharacterResourceListDetail;
    if (id < 0) return nullptr;
    // For a known id only the count changes: the other arguments, priority and texture
    // registration included, keep the values of the first request.
    if (CharacterResourceEntry* existing = FindEntry(id)) {
        // The count is 8-bit: a request that would wrap it is refused rather than let the entry go
        // while its holders still use it.
        if (existing->referenceCount < 0xFF) ++existing->referenceCount;
        return existing;
    }
    if (m_allocator == nullptr || m_loader == nullptr) return nullptr;
    // The entry's memory comes from the list's own allocator, while the allocator argument is
    // passed on with the load requests. DestroyEntry frees with the former. The alignment is that
    // of the type, but at least 4.
    void* block = m_allocator->AllocateAligned(
        sizeof(CharacterResourceEntry),
        4 < alignof(CharacterResourceEntry) ? alignof(CharacterResourceEntry) : 4);
    if (block == nullptr) return nullptr;
    CharacterResourceEntry* entry = new (block) CharacterResourceEntry();
    entry->allocator = allocator;
    entry->loader = m_loader;
    entry->list = this;
    entry->id = id;
    entry->kind0Id = kind0Id;
    entry->kind1Id = kind1Id;
    // Rounds down to a multiple of ten: 2153 gives sound id 2150. Ids 0 to 9 give 0, which
    // ReadyStep takes as having no sound bank.
    entry->kind2Id = kind1Id - kind1Id % 10;
    entry->kind3Id = kind3Id;
    entry->priority = priority;
    // The issued bit is what later allows ResetEntry to release the three requests made below.
    entry->flagByte = static_cast<zk_uint8>((loadFlag != 0 ? CharacterResourceEntry::kLoadFlagBit : 0) |
                                            CharacterResourceEntry::kRequestsIssuedBit);
    if (registerTextures) entry->stateByte |= CharacterResourceEntry::kRegisterTexturesBit;
    const zk_uint8 flag = static_cast<zk_uint8>(loadFlag != 0 ? 1 : 0);
    Request(entry, kKindModel, kind0Id, flag);
    Request(entry, kKindMorpheme, kind1Id, flag);
    // The load flag applies to the model and the morpheme binder; the time act is requested with 0
    // whatever the caller passed.
    Request(entry, kKindTimeAct, kind3Id, 0);
    // Leaving kIdle matters for the cleanup too: ResetEntry returns at once for an idle entry and
    // would never release the requests.
    entry->SetState(CharacterResourceEntry::kRequested);
    entry->next = m_first;
    m_first = entry;
    ++m_count;
    entry->referenceCount = 1;
    return entry;
}

void CharacterResourceList::ReleaseEntry(zk_int32 id) {
    if (id < 0) return;
    CharacterResourceEntry* entry = FindEntry(id);
    // Without references the entry already waits for the next update: counting below 0 would
    // wrap the count and keep it forever.
    if (entry == nullptr || entry->referenceCount == 0) return;
    if (--entry->referenceCount != 0) return;
    // A character still made from the entry reads it until it is destroyed (its destruction may
    // wait for the character manager's next update): the entry then waits for an update after it.
    if (entry->usageCount > 0) return;
    // Out of the list first, because DestroyEntry frees the memory that holds the link to the next
    // entry.
    Unlink(entry);
    DestroyEntry(entry);
}

CharacterResourceEntry* CharacterResourceList::FindEntry(zk_int32 id) const {
    for (CharacterResourceEntry* entry = m_first; entry != nullptr; entry = entry->next)
        if (entry->id == id) return entry;
    return nullptr;
}

void CharacterResourceList::Update(const GameFrameRecord& frame, bool pendingEmpty) {
    // The entries go before the loader, so requests released by the sweep reach it before its own
    // update, and entries see what the loader had finished by its previous one.
    SweepEntries(true);
    (void)frame;
    if (m_loader != nullptr) m_loader->Update(pendingEmpty);
}

// Removes what nobody holds without advancing the remaining entries, then lets the loader act on
// the releases.
void CharacterResourceList::PruneUnreferenced() {
    SweepEntries(false);
    LoaderStep();
}

void CharacterResourceList::SweepEntries(bool stepReferenced) {
    // One pass that holds the link to each entry, so removing one needs no second walk.
    CharacterResourceEntry** link = &m_first;
    while (CharacterResourceEntry* entry = *link) {
        // An entry with no references but with characters still made from it stays in the list,
        // yet is not stepped. It goes in the first sweep after its usage count has dropped to 0.
        if (entry->referenceCount != 0 || entry->usageCount > 0) {
            if (stepReferenced && entry->referenceCount != 0) StepEntry(entry);
            link = &entry->next;
            continue;
        }
        *link = entry->next;
        // The entry is unlinked before it is destroyed, since its cleanup searches the list for
        // the resident entry.
        entry->next = nullptr;
        --m_count;
        DestroyEntry(entry);
    }
}

// Takes the textures out of the registry while the entries stay in the list with their state and
// bindings unchanged.
void CharacterResourceList::ReleaseTextures() {
    ChrTextureManager* registry = GetChrTextureManager();
    for (CharacterResourceEntry* entry = m_first; entry != nullptr; entry = entry->next)
        CharacterResourceListDetail::UnregisterTextures(entry, registry);
    LoaderStep();
}

void CharacterResourceList::LoaderStep() {
    if (m_loader != nullptr) m_loader->Update(true);
}

void CharacterResourceList::DestroyAll() {
    // Reference and usage counts are ignored here, so no character may still read an entry when
    // this runs.
    while (m_first != nullptr) {
        CharacterResourceEntry* entry = m_first;
        Unlink(entry);
        DestroyEntry(entry);
    }
    // The loader goes last, because destroying an entry releases its requests through it.
    if (m_loader != nullptr) {
        m_loader->Clear();
        ZKKR::DeleteObject(m_loader, m_allocator);
        m_loader = nullptr;
    }
}

void CharacterResourceList::Unlink(CharacterResourceEntry* entry) {
    CharacterResourceEntry** link = &m_first;
    while (*link != nullptr && *link != entry) link = &(*link)->next;
    // An entry that isn't in the list leaves the count untouched.
    if (*link == nullptr) return;
    *link = entry->next;
    entry->next = nullptr;
    --m_count;
}

// The entry must already be unlinked. The explicit destructor call and Free mirror the placement
// new and allocation in AddEntry.
void CharacterResourceList::DestroyEntry(CharacterResourceEntry* entry) {
    ResetEntry(entry);
    // Covers an idle entry as well, for which ResetEntry returns before it unbinds anything.
    CharacterResourceListDetail::ReleaseShared(entry);
    entry->~CharacterResourceEntry();
    m_allocator->Free(entry);
}

// Makes at most one state change per call. If update n finds all three requests ready, the entry
// is kLoaded then, kBinding at n + 1, bound to its data at n + 2, and, with no wait for the
// resident, kReady at n + 4.
void CharacterResourceList::StepEntry(CharacterResourceEntry* entry) {
    using namespace CharacterResourceListDetail;
    if (entry->loader == nullptr) return;
    switch (entry->GetState()) {
        case CharacterResourceEntry::kRequested:
            // The sound bank is not among the conditions: it is requested later by ReadyStep, and
            // no state waits for it.
            if (entry->loader->IsReady(kKindModel, entry->kind0Id) &&
                entry->loader->IsReady(kKindMorpheme, entry->kind1Id) &&
                entry->loader->IsReady(kKindTimeAct, entry->kind3Id))
                entry->SetState(CharacterResourceEntry::kLoaded);
            return;
        case CharacterResourceEntry::kLoaded:
            entry->SetState(CharacterResourceEntry::kBinding);
            return;
        case CharacterResourceEntry::kBinding:
            Bind(entry);
            entry->SetState(CharacterResourceEntry::kWaitingForResident);
            ReadyStep(entry);
            return;
        case CharacterResourceEntry::kWaitingForResident:
            // The resident entry itself has nobody to wait for.
            if (entry->animBinderData != nullptr && entry->list != nullptr &&
                entry->id != entry->list->GetResidentId()) {
                CharacterResourceEntry* resident = ResidentOf(entry);
                // The state stays as it is, so the test repeats at each update; without a resident
                // entry in the list, this one keeps waiting.
                if (resident == nullptr || resident->GetState() != CharacterResourceEntry::kReady) return;
                if (MorphemeResource* container = ContainerOf(resident))
                    container->AddAnimBinder(entry->animBinderData);
            }
            // Reached without adding a binder too: when the entry has none, when it is the
            // resident, or when the resident has no container.
            entry->SetState(CharacterResourceEntry::kBound);
            ReadyStep(entry);
            return;
        case CharacterResourceEntry::kBound:
            entry->SetState(CharacterResourceEntry::kReady);
            ReadyStep(entry);
            return;
        case CharacterResourceEntry::kReady:
            // Still called here because the sound manager may have been missing or busy at every
            // earlier step.
            ReadyStep(entry);
            return;
        default:
            return;
    }
}

void CharacterResourceList::ResetEntry(CharacterResourceEntry* entry) {
    using namespace CharacterResourceListDetail;
    if (entry->GetState() == CharacterResourceEntry::kIdle) return;
    // Must come before the releases below, since the bound pointers refer to data that those
    // requests hold.
    Unbind(entry);
    if ((entry->flagByte & CharacterResourceEntry::kRequestsIssuedBit) != 0 && entry->loader != nullptr) {
        if (entry->kind2Requested != 0) entry->loader->Release(kKindSound, entry->kind2Id);
        entry->loader->Release(kKindTimeAct, entry->kind3Id);
        entry->loader->Release(kKindMorpheme, entry->kind1Id);
        entry->loader->Release(kKindModel, entry->kind0Id);
        // Cleared with the releases, so that each request is given back once only.
        entry->flagByte &= static_cast<zk_uint8>(~CharacterResourceEntry::kRequestsIssuedBit);
    }
    entry->SetState(CharacterResourceEntry::kIdle);
    entry->readyStepDone = 0;
    entry->kind2Requested = 0;
}

TimeActData* ChrResourceTimeActData(const CharacterCtrl* character, zk_int32 index) {
    // Index 0 is the player's time act, 1 the effects' and 2 the sound's. All three are null until
    // the entry has been bound, so a valid index can still give null.
    const CharacterResourceEntry* entry = character != nullptr ? character->GetResourceEntry() : nullptr;
    if (entry == nullptr || index < 0 || index >= 3) return nullptr;
    return entry->timeActs[index];
}
