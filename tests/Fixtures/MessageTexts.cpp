/*
 * Keeps a live message repository in step with the texts a test sets: each setter writes an FMG
 * image into the source's file map, then makes the repository load again. The constructor makes
 * this repository the current one and the destructor takes it out.
 */
#include "Fixtures/MessageTexts.h"

#include "Fixtures/FmgWriter.h"
#include "Platform/Steam/SteamTesting.h"

namespace ZKTest {

// m_previous is read before SetCurrent below, so it holds the repository to give back.
MessageTexts::MessageTexts() : m_repository(nullptr, &m_source), m_previous(FeMessageRepository::Current()) {
    m_repository.LoadAll(GetMessageLanguage(), false);
    FeMessageRepository::SetCurrent(&m_repository);
}

MessageTexts::~MessageTexts() {
    // If another repository was made current meanwhile, it is left in place.
    if (FeMessageRepository::Current() == &m_repository) FeMessageRepository::SetCurrent(m_previous);
}

std::u16string MessageTexts::Folder() const { return LanguageFolderOf(m_repository.GetLanguage()); }

void MessageTexts::Set(std::int32_t category, std::int32_t id, const std::u16string& text) {
    const zk_wchar* name = MessageCategoryName(category);
    if (name == nullptr) return;
    // The file is written whole, so the category's earlier texts must be kept and written with the
    // new one.
    std::map<std::int32_t, std::u16string>& texts = m_texts[category];
    texts[id] = text;
    m_source.files[u"menu:/Text/" + Folder() + u"/" + name + u".fmg"] = WriteFmg(texts);
    m_repository.LoadAll(m_repository.GetLanguage(), false);
    m_repository.LoadTitleTexts();
}

void MessageTexts::SetMapMessages(std::int32_t mapId, const std::map<std::int32_t, std::u16string>& texts) {
    zk_wchar area[13];
    FormatMapAreaName(mapId, area);
    m_source.files[u"map:/Menu/Text/" + Folder() + u"/bloodmes/" + area + u".fmg"] = WriteFmg(texts);
    m_repository.ReleaseMapTexts(mapId);
    m_repository.LoadMapTexts(mapId);
}

void MessageTexts::SetTalkTexts(std::int32_t mapId, const std::map<std::int32_t, std::u16string>& texts) {
    zk_wchar area[13];
    FormatMapAreaName(mapId, area);
    m_source.files[u"map:/Menu/Text/" + Folder() + u"/talk/" + area + u".fmg"] = WriteFmg(texts);
    m_repository.ReleaseMapTexts(mapId);
    m_repository.LoadMapTexts(mapId);
}

void SetMessageLanguage(const std::string& platformLanguage) {
    // Remembered so that the call shuts down only a platform it started itself.
    const bool running = plat::steam::testing::GetState().initialized;
    if (!running) SteamAPI_Init();
    plat::steam::testing::SetGameLanguage(platformLanguage);
    CreateMessageRepository(nullptr, nullptr, nullptr, false);
    DestroyMessageRepository();
    if (!running) SteamAPI_Shutdown();
}

}  // namespace ZKTest
