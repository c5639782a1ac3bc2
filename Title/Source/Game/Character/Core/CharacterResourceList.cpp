/*
 * Keeps a linked list of reference-counted resource entries, one per id, and drives each from its
 * first load requests to ready. AddEntry issues the requests through one loader the list owns,
 * Update moves each referenced entry at most one state forward and then steps the loader, and
 * ReleaseEntry tears an entry down with its last reference. Entries other than the resident one
 * may have to wait for the resident entry before they finish. Init must succeed before an entry
 * can be added.
 */
#include "Title/Source/Game/Character/Core/CharacterResourceList.h"

#include <new>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "Title/Source/Game/World/GameManager.h"
#include "Title/Source/Game/Character/Core/ChrResourceStandIns.h"
#include "Title/Source/Game/Sound/SoundStandIn.h"

namespace CharacterResourceListDetail {

// The kind and the id together name a resource to the loader. Request, IsResourceReady and
// CancelResource must be given the same pair, or a request is never seen as ready or never
// cancelled.
constexpr zk_int32 kKindModel = 0;
constexpr zk_int32 kKindMotion = 1;
constexpr zk_int32 kKindExtraMotion = 2;
constexpr zk_int32 kKindCharacter = 3;

// Gives null in three cases: the entry has no list, the entry is itself the resident one, or the
// resident id is not in the list. Callers therefore never attach an entry to itself.
CharacterResourceEntry* ResidentOf(const CharacterResourceEntry* entry) {
    if (entry->list == nullptr || entry->id == entry->list->GetResidentId()) return nullptr;
    return entry->list->FindEntry(entry->list->GetResidentId());
}

// Allocator and priority are read from the entry, so both must be filled in before the first
// request.
void Request(CharacterResourceEntry* entry, zk_int32 kind, zk_int32 id, zk_uint8 flag) {
    entry->loader->RequestResource(entry->allocator, kind, id, entry->priority, flag);
}

// Once per entry, and not while the sound manager is missing or busy: the extra motion set is
// requested when the entry has one.
void ReadyStep(CharacterResourceEntry* entry) {
    // StepEntry calls this from the binding state onwards, and on every update once ready, so a
    // busy sound manager only delays the request.
    if (entry->readyStepDone != 0) return;
    const Sound::SoundManagerStandIn* sound = Sound::GetSoundManagerStandIn();
    if (sound == nullptr || sound->IsBusy()) return;
    if (entry->kind2Id != 0 && entry->loader != nullptr) {
        Request(entry, kKindExtraMotion, entry->kind2Id, 0);
        entry->kind2Requested = 1;
    }
    // Set even when there was no extra set to request, which ends the retries. Whether a request
    // was really made is kept apart in kind2Requested, and ResetEntry cancels by that.
    entry->readyStepDone = 1;
}

// The pointer is cleared after the release, so the second call during teardown, from DestroyEntry
// after Unbind, does not give the reference back twice.
void ReleaseShared(CharacterResourceEntry* entry) {
    if (entry->sharedItem != nullptr) entry->sharedItem->Release();
    entry->sharedItem = nullptr;
}

void Bind(CharacterResourceEntry* entry) {
    ChrResourceLoader* loader = entry->loader;
    entry->boundValue = loader->GetBoundValue(entry->kind0Id);
    entry->textureCount = 0;
    entry->textureList = loader->GetTextureList(entry->kind0Id, &entry->textureCount);
    if ((entry->stateByte & CharacterResourceEntry::kRegisterTexturesBit) != 0) {
        if (ChrTextureManager* textures = GetChrTextureManager())
            for (zk_int32 i = 0; i < entry->textureCount; ++i)
                textures->RegisterTexture(entry->textureList[i]);
        entry->stateByte |= CharacterResourceEntry::kTexturesRegisteredBit;
    }
    ChrResourceSharedItem* shared = loader->GetSharedItem(entry->kind1Id);
    // If the loader hands back the item already held, the existing reference is kept. Otherwise
    // the new item is referenced before the old one is let go.
    if (shared != entry->sharedItem) {
        if (shared != nullptr) shared->AddReference();
        ReleaseShared(entry);
        entry->sharedItem = shared;
    }
    entry->binderData = loader->GetBinderData(entry->kind1Id);
    loader->GetCharacterItems(entry->kind3Id, entry->kind3Items);
}

// Takes back the textures the entry registered, if it did.
void UnregisterTextures(CharacterResourceEntry* entry, ChrTextureManager* textures) {
    // The bit makes this safe to repeat: after ReleaseTextures has run, the later Unbind skips the
    // entry. The texture list must still be set here, which is why Unbind clears it afterwards.
    if ((entry->stateByte & CharacterResourceEntry::kTexturesRegisteredBit) == 0) return;
    if (textures != nullptr)
        for (zk_int32 i = 0; i < entry->textureCount; ++i) textures->UnregisterTexture(entry->textureList[i]);
    entry->stateByte &= static_cast<zk_uint8>(~CharacterResourceEntry::kTexturesRegisteredBit);
}

// Both undo steps need the values that are cleared below: the texture list for unregistering and
// the binder data for detaching. If the resident entry is gone or not ready, the detach is
// skipped.
void Unbind(CharacterResourceEntry* entry) {
    UnregisterTextures(entry, GetChrTextureManager());
    if (entry->binderData != nullptr) {
        CharacterResourceEntry* resident = ResidentOf(entry);
        if (resident != nullptr && resident->GetState() == CharacterResourceEntry::kReady &&
            resident->sharedItem != nullptr)
            resident->sharedItem->Detach(entry->binderData);
    }
    entry->binderData = nullptr;
    entry->boundValue = 0;
    entry->textureList = nullptr;
    entry->textureCount = 0;
    ReleaseShared(entry);
    for (void*& item : entry->kind3Items) item = nullptr;
}

}  // namespace CharacterResourceListDetail

CharacterResourceList::CharacterResourceList(ZKKR::ZKAllocator* allocator) : m_allocator(allocator) {}

CharacterResourceList::~CharacterResourceList() {
    DestroyAll();
}

// Starts from an empty list each time, so a repeated call drops all entries and the former loader
// first. Returns false without an allocator or when the block cannot be allocated, and AddEntry
// then has no loader and returns null.
bool CharacterResourceList::Init() {
    DestroyAll();
    if (m_allocator == nullptr) return false;
    void* block = m_allocator->AllocateAligned(sizeof(ChrResourceLoader), alignof(ChrResourceLoader));
    if (block == nullptr) return false;
    m_loader = new (block) ChrResourceLoader();
    return true;
}

CharacterResourceEntry* CharacterResourceList::AddEntry(zk_int32 id, zk_int32 kind0Id, zk_int32 kind1Id,
                                                        zk_int32 kind3Id, ZKKR::ZKAllocator* allocator,
                                                        zk_uint8 priority, zk_uint8 loadFlag,
                                                        bool registerTextures) {
    using namespace CharacterResourceListDetail;
    if (id < 0) return nullptr;
    // For an id already in the list, the other arguments are ignored: the resource ids, priority
    // and flags of the first call stay in force.
    if (CharacterResourceEntry* existing = FindEntry(id)) {
        // The count is 8-bit: a request that would wrap it is refused rather than let the entry go
        // while its holders still use it.
        if (existing->referenceCount < 0xFF) ++existing->referenceCount;
        return existing;
    }
    if (m_allocator == nullptr || m_loader == nullptr) return nullptr;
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
    // Rounds the motion id down to a multiple of ten: 1234 gives 1230, and 1230 stays 1230. An id
    // from 0 to 9 gives 0, which ReadyStep takes as no extra set.
    entry->kind2Id = kind1Id - kind1Id % 10;
    entry->kind3Id = kind3Id;
    entry->priority = priority;
    entry->flagByte = static_cast<zk_uint8>((loadFlag != 0 ? CharacterResourceEntry::kLoadFlagBit : 0) |
                                            CharacterResourceEntry::kRequestsIssuedBit);
    if (registerTextures) entry->stateByte |= CharacterResourceEntry::kRegisterTexturesBit;
    // Only the model and motion requests carry the load flag; the character request passes 0.
    const zk_uint8 flag = static_cast<zk_uint8>(loadFlag != 0 ? 1 : 0);
    Request(entry, kKindModel, kind0Id, flag);
    Request(entry, kKindMotion, kind1Id, flag);
    Request(entry, kKindCharacter, kind3Id, 0);
    entry->SetState(CharacterResourceEntry::kRequested);
    // New entries go to the front, so a sweep steps the latest one first.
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
    // Unlinked before it is destroyed, so that lookups made during the teardown cannot find the
    // dying entry.
    Unlink(entry);
    DestroyEntry(entry);
}

CharacterResourceEntry* CharacterResourceList::FindEntry(zk_int32 id) const {
    for (CharacterResourceEntry* entry = m_first; entry != nullptr; entry = entry->next)
        if (entry->id == id) return entry;
    return nullptr;
}

// Entries are stepped before the loader, so what the loader completes in this call is noticed by
// the entries at the next update.
void CharacterResourceList::Update(const GameFrameRecord& frame, bool pendingEmpty) {
    SweepEntries(true);
    if (m_loader != nullptr) m_loader->StepFrame(frame.frameTime, pendingEmpty ? 1 : 0);
}

// Removes entries without references but leaves the states of the others as they are.
void CharacterResourceList::PruneUnreferenced() {
    SweepEntries(false);
    LoaderStep();
}

void CharacterResourceList::SweepEntries(bool stepReferenced) {
    // One pass that holds the link to each entry, so removing one needs no second walk.
    CharacterResourceEntry** link = &m_first;
    while (CharacterResourceEntry* entry = *link) {
        if (entry->referenceCount != 0) {
            if (stepReferenced) StepEntry(entry);
            link = &entry->next;
            continue;
        }
        *link = entry->next;
        // The link stays where it is after a removal, because it already leads to the following
        // entry. It never points into the block being freed.
        entry->next = nullptr;
        --m_count;
        DestroyEntry(entry);
    }
}

// The entries stay in the list with their other bindings; only their texture registrations are
// taken back.
void CharacterResourceList::ReleaseTextures() {
    ChrTextureManager* textures = GetChrTextureManager();
    for (CharacterResourceEntry* entry = m_first; entry != nullptr; entry = entry->next)
        CharacterResourceListDetail::UnregisterTextures(entry, textures);
    LoaderStep();
}

void CharacterResourceList::LoaderStep() {
    if (m_loader != nullptr) m_loader->StepFrame(0.0f, 1);
}

// Entries go before the loader, since resetting them cancels their requests through it. The
// explicit destructor call and Free match the placement new in Init.
void CharacterResourceList::DestroyAll() {
    while (m_first != nullptr) {
        CharacterResourceEntry* entry = m_first;
        Unlink(entry);
        DestroyEntry(entry);
    }
    if (m_loader != nullptr) {
        m_loader->CancelAll();
        m_loader->~ChrResourceLoader();
        m_allocator->Free(m_loader);
        m_loader = nullptr;
    }
}

// An entry that is not in the list changes neither the links nor the count.
void CharacterResourceList::Unlink(CharacterResourceEntry* entry) {
    CharacterResourceEntry** link = &m_first;
    while (*link != nullptr && *link != entry) link = &(*link)->next;
    if (*link == nullptr) return;
    *link = entry->next;
    entry->next = nullptr;
    --m_count;
}

// The entry must already be off the list. ResetEntry returns early for an idle entry, so the
// shared item is released here as well. The block goes back to the list's allocator, not to the
// entry's own, which serves the load requests.
void CharacterResourceList::DestroyEntry(CharacterResourceEntry* entry) {
    ResetEntry(entry);
    CharacterResourceListDetail::ReleaseShared(entry);
    entry->~CharacterResourceEntry();
    m_allocator->Free(entry);
}

// Moves at most one state per call. With everything loaded from the start, the first call gives
// loaded, the second binding, the third binds and waits, the fourth gives bound and the fifth
// ready.
void CharacterResourceList::StepEntry(CharacterResourceEntry* entry) {
    using namespace CharacterResourceListDetail;
    if (entry->loader == nullptr) return;
    switch (entry->GetState()) {
        case CharacterResourceEntry::kRequested:
            // All three main resources must be ready. The extra motion set is not waited for, as
            // it is requested only after binding.
            if (entry->loader->IsResourceReady(kKindModel, entry->kind0Id) &&
                entry->loader->IsResourceReady(kKindMotion, entry->kind1Id) &&
                entry->loader->IsResourceReady(kKindCharacter, entry->kind3Id))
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
            if (entry->binderData != nullptr && entry->list != nullptr &&
                entry->id != entry->list->GetResidentId()) {
                // While the resident entry is absent or not yet ready, the state stays unchanged
                // and the test is repeated at the next update. An entry without binder data passes
                // straight through.
                CharacterResourceEntry* resident = ResidentOf(entry);
                if (resident == nullptr || resident->GetState() != CharacterResourceEntry::kReady) return;
                if (resident->sharedItem != nullptr) resident->sharedItem->Attach(entry->binderData);
            }
            entry->SetState(CharacterResourceEntry::kBound);
            ReadyStep(entry);
            return;
        case CharacterResourceEntry::kBound:
            entry->SetState(CharacterResourceEntry::kReady);
            ReadyStep(entry);
            return;
        case CharacterResourceEntry::kReady:
            ReadyStep(entry);
            return;
        default:
            return;
    }
}

void CharacterResourceList::ResetEntry(CharacterResourceEntry* entry) {
    using namespace CharacterResourceListDetail;
    if (entry->GetState() == CharacterResourceEntry::kIdle) return;
    // What was bound came from the loader, so it is dropped before the requests behind it are
    // cancelled. The cancels then run in the reverse order of the requests.
    Unbind(entry);
    if ((entry->flagByte & CharacterResourceEntry::kRequestsIssuedBit) != 0 && entry->loader != nullptr) {
        if (entry->kind2Requested != 0) entry->loader->CancelResource(kKindExtraMotion, entry->kind2Id);
        entry->loader->CancelResource(kKindCharacter, entry->kind3Id);
        entry->loader->CancelResource(kKindMotion, entry->kind1Id);
        entry->loader->CancelResource(kKindModel, entry->kind0Id);
        entry->flagByte &= static_cast<zk_uint8>(~CharacterResourceEntry::kRequestsIssuedBit);
    }
    // Idle makes a second reset return at once.
    entry->SetState(CharacterResourceEntry::kIdle);
    entry->readyStepDone = 0;
    entry->kind2Requested = 0;
}
