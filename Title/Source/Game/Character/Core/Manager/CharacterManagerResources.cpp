// The character manager's requests for the resources of a character id, through its character
// resource list.
#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterResourceList.h"
#include "Framework/Source/Memory/AppMemoryManager.h"
#include "Title/Source/Game/Character/Motion/ChrMotionReads.h"

// Each successful request adds a reference to the entry, so it needs its own
// ReleaseCharacterResources call.
void CharacterManager::RequestCharacterResources(zk_int32 id, zk_uint8 priority) {
    using ChrMotionReads::RowI32;
    if (m_resourceList == nullptr) return;
    const void* row = GetChrParam(id);
    if (row == nullptr) return;
    const zk_int32 model = RowI32(row, 0);
    // A motion id of 215000 gives animation id 2150 and time act id 215000. With 0 the animation
    // falls back to the model id and the time act to the character id.
    const zk_int32 motion = RowI32(row, 4);
    m_resourceList->AddEntry(id, model, motion != 0 ? motion / 100 : model, motion != 0 ? motion : id,
                             GetHeapAllocator(kAppHeapString), priority, 0, GetChrModelParam(model) != nullptr);
}

void CharacterManager::ReleaseCharacterResources(zk_int32 id) {
    // Gives back one reference; the entry goes only when the last one is returned and no character
    // uses it.
    if (m_resourceList != nullptr && GetChrParam(id) != nullptr) m_resourceList->ReleaseEntry(id);
}

bool CharacterManager::IsCharacterReady(zk_int32 id) const {
    if (m_resourceList == nullptr || GetChrParam(id) == nullptr) return false;
    const CharacterResourceEntry* entry = m_resourceList->FindEntry(id);
    // False covers an unknown id, an id never requested and one still loading alike.
    return entry != nullptr && entry->GetState() == CharacterResourceEntry::kReady;
}

bool CharacterManager::AreResidentResourcesLoaded() const {
    // Unlike IsCharacterReady, this doesn't ask for a parameter row: the resident's entry alone
    // decides.
    const CharacterResourceEntry* entry =
        m_resourceList != nullptr ? m_resourceList->FindEntry(m_residentCharacterId) : nullptr;
    return entry != nullptr && entry->GetState() == CharacterResourceEntry::kReady;
}
