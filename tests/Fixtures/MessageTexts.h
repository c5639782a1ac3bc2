// A real message repository over FMG files written from the texts a test sets, made the current
// one for the fixture's life (the current message language; no button glyphs swapped); the
// repository that was current before comes back after. Each Set writes its category's file again
// and reloads the categories, so look-ups see every text set so far; texts not set read as the
// repository answers them (one space for id 0, the empty text when missing).
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "Fixtures/FmgFileSource.h"

namespace ZKTest {

class MessageTexts {
public:
    MessageTexts();
    ~MessageTexts();
    MessageTexts(const MessageTexts&) = delete;
    MessageTexts& operator=(const MessageTexts&) = delete;

    // Category 0-25 (23-25, the title's, are loaded as the title loads them).
    void Set(std::int32_t category, std::int32_t id, const std::u16string& text);
    // The map message file of an area (held in a map text slot from now on).
    void SetMapMessages(std::int32_t mapId, const std::map<std::int32_t, std::u16string>& texts);
    // The talk file of an area (held in a map text slot from now on, with its map messages). A
    // later Set loads the categories anew and lets the areas go: set the talk texts last.
    void SetTalkTexts(std::int32_t mapId, const std::map<std::int32_t, std::u16string>& texts);
    FeMessageRepository& GetRepository() { return m_repository; }

private:
    std::u16string Folder() const;

    FmgFileSource m_source;
    FeMessageRepository m_repository;
    FeMessageRepository* m_previous;
    std::map<std::int32_t, std::map<std::int32_t, std::u16string>> m_texts;
};

// Creates and destroys a repository under the platform language given, so the message language
// (and every path that follows it) becomes that language's, as at the game's start. A repository
// made by CreateMessageRepository before is replaced. The platform runs for the call when it does
// not already; "english" gives back the default.
void SetMessageLanguage(const std::string& platformLanguage);

}  // namespace ZKTest
