/*
 * Runs the life of the one preview character. A Create call claims a slot and returns a creation
 * job, the job leaves its character in the slot's product, Update moves it from there into a
 * 32-bit reference, and release, logout or destruction deletes it through that reference.
 * Characters are looked up again by reference before use, so one the game has already removed is
 * skipped. Only ReleasePreview, or a creation job that could not be made, frees a claimed slot.
 */
#include "Title/Source/Network/Server/NetSvrPreviewChrManager.h"

#include <new>

#include "Title/Source/Network/Server/NetSvrPreviewChrGame.h"

bool NetSvrPreviewChrManager::WaitFadeoutJob::Start() {
    // The character can vanish between making the job and starting it; no fade is started then,
    // and IsConditionMet holds at its first check.
    CharacterCtrl* character = m_game != nullptr ? m_game->FindCharacter(m_reference) : nullptr;
    if (character != nullptr) m_game->StartFadeOut(character);
    return NetJob::WaitUntilJob::Start();
}

bool NetSvrPreviewChrManager::WaitFadeoutJob::IsConditionMet() {
    CharacterCtrl* character = m_game != nullptr ? m_game->FindCharacter(m_reference) : nullptr;
    return character == nullptr || m_game->IsFadedOut(character);
}

NetSvrPreviewChrManager::NetSvrPreviewChrManager(ZKKR::ZKAllocator* allocator, INetSvrPreviewChrGame* game)
    : m_allocator(allocator), m_game(game) {}

NetSvrPreviewChrManager::~NetSvrPreviewChrManager() {
    if (IsSlot(m_current)) {
        TakeReady(m_slots[m_current]);
        DestroySlotCharacter(m_slots[m_current]);
    }
}

void NetSvrPreviewChrManager::TakeReady(Slot& slot) {
    // A slot that already has a reference takes nothing more, so Update can call this every frame.
    if (slot.reference != 0 || slot.product.GetState() != NetSvrPreviewChrProduct::kReady) return;
    CharacterCtrl* character = slot.product.Take();
    if (character == nullptr) return;
    slot.reference = m_game != nullptr ? m_game->ReferenceOf(character) : 0;
    // A character the game gives no reference could never be removed later: remove it now.
    if (slot.reference == 0 && m_game != nullptr) m_game->DeleteCharacter(character);
}

void NetSvrPreviewChrManager::DestroySlotCharacter(Slot& slot) {
    if (slot.reference == 0) return;
    CharacterCtrl* character = m_game != nullptr ? m_game->FindCharacter(slot.reference) : nullptr;
    if (character != nullptr) m_game->DeleteCharacter(character);
    slot.reference = 0;
}

INetSvrJob* NetSvrPreviewChrManager::CreateNetPreview(const NetSvrSignPlacement& placement,
                                                      const App_PlayerCharacterInfo& info, zk_uint8 creationByte) {
    // The slot is claimed before the job runs, so a second request is refused even while the first
    // character is still being made.
    if (m_current != kNoSlot) return nullptr;
    m_current = kNetSlot;
    // The job gets the address of this member, not of the caller's data, so info need not outlive
    // the call.
    m_netData = info;
    m_slots[kNetSlot].product.Reset(0);
    INetSvrJob* job =
        NewNetDisplayGhostJob(m_allocator, m_game, placement, creationByte, &m_netData, &m_slots[kNetSlot].product);
    if (job == nullptr) m_current = kNoSlot;
    return job;
}

INetSvrJob* NetSvrPreviewChrManager::CreateNpcPreview(const NetSvrSignPlacement& placement, zk_int32 paramId) {
    if (m_current != kNoSlot) return nullptr;
    m_current = kNpcSlot;
    m_slots[kNpcSlot].product.Reset(0);
    INetSvrJob* job = NewNpcDisplayGhostJob(m_allocator, m_game, placement, paramId, &m_slots[kNpcSlot].product);
    if (job == nullptr) m_current = kNoSlot;
    return job;
}

void NetSvrPreviewChrManager::Update(float) {
    if (IsSlot(m_current)) TakeReady(m_slots[m_current]);
}

void NetSvrPreviewChrManager::ReleasePreview() {
    if (!IsSlot(m_current)) return;
    // A character delivered but not yet taken is the slot's too.
    TakeReady(m_slots[m_current]);
    DestroySlotCharacter(m_slots[m_current]);
    m_current = kNoSlot;
}

// The slot stays claimed after a logout; ReleasePreview must still run before a new preview can be
// created.
void NetSvrPreviewChrManager::OnLogout() {
    if (!IsSlot(m_current)) return;
    TakeReady(m_slots[m_current]);
    DestroySlotCharacter(m_slots[m_current]);
}

INetSvrJob* NetSvrPreviewChrManager::CreateReleaseJob() {
    INetSvrJob* release = NewMethodCallJob(this, &NetSvrPreviewChrManager::ReleasePreview);
    if (!IsSlot(m_current) || m_game == nullptr) return release;
    // A character still waiting in the product has no reference yet, so it gets no fade: the
    // release job alone takes and deletes it.
    const zk_uint32 reference = m_slots[m_current].reference;
    if (reference == 0 || m_game->FindCharacter(reference) == nullptr) return release;
    void* block = NetSvrAllocateJobBlock(sizeof(WaitFadeoutJob));
    INetSvrJob* fade = block != nullptr ? new (block) WaitFadeoutJob(m_game, reference) : nullptr;
    // The fade is dropped when there is no release to follow it, because a fade by itself would
    // leave the slot claimed.
    if (fade == nullptr || release == nullptr) {
        DestroyJob(fade);
        return release;
    }
    return NewJobSequence2(fade, release);
}
