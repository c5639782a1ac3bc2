// The front-end manager's message texts: the repository it makes at initialisation and destroys
// at finalisation, and the language's two font sets beside it.
#include "Title/Source/Game/FrontEnd/FeManager.h"

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Core/Text/ZKBasicString.h"
#include "Framework/Source/Draw/System/AppFontRenderer.h"
#include "Framework/Source/Memory/AppMemoryManager.h"
#include "Framework/Source/Resource/AppResourceManager.h"
#include "Framework/Source/Resource/FontBinderFileResourceObject.h"
#include "Title/Source/Game/FrontEnd/Text/FeFileServiceTextSource.h"
#include "Title/Source/Game/FrontEnd/Text/FeMessageRepository.h"
#include "Title/Source/Game/World/Data/GameDataPath.h"

namespace FeManagerTexts {
FeTextFileSource* FileServiceSource() {
    static FeFileServiceTextSource source;
    return &source;
}
// Font binders read decompressed, their data on the alternative allocator.
constexpr zk_uint32 kFontReadFlags = 0x41;
}  // namespace FeManagerTexts

void FeManager::CreateMessageTexts(ZKKR::ZKAllocator* fileAllocator, ZKKR::ZKAllocator* ownAllocator) {
    // The repository lives on the launch heap, which it must not outlive: without one there are
    // no texts rather than texts on a heap nobody gives back.
    if (ownAllocator == nullptr || m_messageRepository != nullptr) return;
    FeTextFileSource* source = m_textSource != nullptr ? m_textSource : FeManagerTexts::FileServiceSource();
    m_messageRepository = CreateMessageRepository(fileAllocator, ownAllocator, source, false);
    if (m_messageRepository == nullptr || m_resources == nullptr) return;
    // The font sets follow the repository's language; the objects live on the system heap, the
    // fonts' data on the global heap.
    for (zk_int32 font = 0; font < kFontSetCount; ++font) {
        ZKTX::ZKWString path;
        if (!GameDataPath::FontBinder(font, path)) continue;
        m_fontSets[font].Assign(m_resources->GetFontBinderFileResourceObject(
            path.c_str(), kFontSetIds[font], GetSystemHeapAllocator(), GetGlobalHeapAllocator(),
            FeManagerTexts::kFontReadFlags));
    }
}

void FeManager::DestroyMessageTexts() {
    for (ResourceObjectRef& font : m_fontSets) font.Reset();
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

bool FeManager::LoadMapTexts(zk_int32 mapId) {
    FeMessageRepository* repository = GetMessageRepository();
    return repository != nullptr && repository->LoadMapTexts(mapId);
}

bool FeManager::ReleaseMapTexts(zk_int32 mapId) {
    FeMessageRepository* repository = GetMessageRepository();
    return repository != nullptr && repository->ReleaseMapTexts(mapId);
}

zk_uint32 FeManager::GetEventRequestWord(zk_int32 index) const {
    return index >= 0 && index < kEventRequestWordCount ? m_eventRequestWords[index] : 0;
}

void FeManager::SetEventRequestWord(zk_int32 index, zk_uint32 value) {
    if (index >= 0 && index < kEventRequestWordCount) m_eventRequestWords[index] = value;
}

void FeManager::ClearEventRequestWords() {
    for (zk_uint32& word : m_eventRequestWords) word = 0;
}

zk_int32 FeManager::GetFontSetCount() const {
    const AppFontRenderer* fonts = AppFontRenderer::GetInstalled();
    zk_int32 count = 0;
    for (zk_int32 font = 0; font < kFontSetCount; ++font) {
        const ResourceObject* binder = m_fontSets[font].Get();
        if (binder == nullptr || binder->GetLoadState() != kResourceLoadLoaded) continue;
        if (fonts != nullptr && fonts->Find(kFontSetIds[font]) != nullptr) ++count;
    }
    return count;
}
