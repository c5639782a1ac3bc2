// The front-end manager's message texts: the repository it makes at initialisation and destroys
// at finalisation.
#include "Title/Source/Game/FrontEnd/FeManager.h"

#include "Title/Source/Game/FrontEnd/Text/FeFileServiceTextSource.h"
#include "Title/Source/Game/FrontEnd/Text/FeMessageRepository.h"

namespace FeManagerTexts {
FeTextFileSource* FileServiceSource() {
    static FeFileServiceTextSource source;
    return &source;
}
}  // namespace FeManagerTexts

void FeManager::CreateMessageTexts(ZKKR::ZKAllocator* fileAllocator, ZKKR::ZKAllocator* ownAllocator) {
    // The repository lives on the launch heap, which it must not outlive: without one there are
    // no texts rather than texts on a heap nobody gives back.
    if (ownAllocator == nullptr || m_messageRepository != nullptr) return;
    FeTextFileSource* source = m_textSource != nullptr ? m_textSource : FeManagerTexts::FileServiceSource();
    m_messageRepository = CreateMessageRepository(fileAllocator, ownAllocator, source, false);
}

void FeManager::DestroyMessageTexts() {
    // Another holder may have replaced ours (and destroyed it as it did): then nothing is ours.
    if (m_messageRepository != nullptr && FeMessageRepository::Current() == m_messageRepository)
        DestroyMessageRepository();
    m_messageRepository = nullptr;
}

FeMessageRepository* FeManager::GetMessageRepository() const {
    return m_messageRepository != nullptr && FeMessageRepository::Current() == m_messageRepository
               ? m_messageRepository
               : nullptr;
}
