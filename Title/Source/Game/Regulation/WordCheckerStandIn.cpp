/*
 * Provides a fake word-checker engine that logs the calls made to it and masks words by plain
 * substring search. ReadLexicons collects words, and CreateChecker hands them to a new checker.
 * GetRegistry gives the built-in fake until SetRegistry installs another, and a null there brings
 * the fake back, so callers get a non-null registry.
 */
#include "Title/Source/Game/Regulation/WordCheckerStandIn.h"

namespace WordChecker {

namespace WordCheckerStandInDetail {
RecordingRegistry g_default;
Registry* g_registry = &g_default;

class RecordingChecker : public Checker {
public:
    explicit RecordingChecker(const std::vector<std::u16string>& words) : m_words(words) {}
    zk_int32 Check(std::u16string& text, zk_float32 threshold) override {
        (void)threshold;
        zk_int32 masked = 0;
        for (const std::u16string& word : m_words) {
            if (word.empty()) continue;
            // The search resumes after the masked word, so matches do not overlap: with the word
            // "aa", "aaa" becomes "**a" and 2 is returned.
            for (zk_size_t at = text.find(word); at != std::u16string::npos; at = text.find(word, at + word.size())) {
                for (zk_size_t i = 0; i < word.size(); ++i) text[at + i] = u'*';
                masked += static_cast<zk_int32>(word.size());
            }
        }
        return masked;
    }
    zk_size_t GetWordCount() const override { return m_words.size(); }

private:
    std::vector<std::u16string> m_words;
};
}  // namespace WordCheckerStandInDetail

Registry* GetRegistry() { return WordCheckerStandInDetail::g_registry; }
void SetRegistry(Registry* registry) {
    WordCheckerStandInDetail::g_registry = registry != nullptr ? registry : &WordCheckerStandInDetail::g_default;
}

zk_int32 RecordingRegistry::ReadLexicons(const zk_uint8* bytes, zk_size_t size) {
    log.push_back("ReadLexicons " + std::to_string(size));
    std::u16string word;
    // The extra pass at i == size acts as a final line break, so a last word without one is kept:
    // "ab\r\ncd" gives "ab" and "cd". Blank lines add nothing.
    for (zk_size_t i = 0; i <= size; ++i) {
        if (i == size || bytes[i] == '\n') {
            if (!word.empty()) words.push_back(word);
            word.clear();
        } else if (bytes[i] != '\r') {
            word.push_back(static_cast<char16_t>(bytes[i]));
        }
    }
    return 0;
}

zk_int32 RecordingRegistry::ReadFilters(const zk_uint8* bytes, zk_size_t size) {
    log.push_back("ReadFilters " + std::to_string(size));
    lastFilter.assign(bytes, bytes + size);
    return 0;
}

Checker* RecordingRegistry::CreateChecker(zk_int32 lexiconId, zk_int32 filterId) {
    log.push_back("CreateChecker " + std::to_string(lexiconId) + " " + std::to_string(filterId));
    ++liveCheckers;
    // The checker copies the words, so a later Unload or ReadLexicons does not change it.
    return new WordCheckerStandInDetail::RecordingChecker(words);
}

void RecordingRegistry::DestroyChecker(Checker* checker) {
    if (checker == nullptr) return;
    log.push_back("DestroyChecker");
    --liveCheckers;
    delete checker;
}

void RecordingRegistry::Unload() {
    log.push_back("Unload");
    words.clear();
    lastFilter.clear();
}

}  // namespace WordChecker
