// Stand-in for: word checker — the word-checker engine
// The word-checker engine as the word filter uses it: a registry that reads lexicon and filter
// definitions and makes checkers, and the checker that masks offending characters. Stand-in for
// the front end's engine until it lands: one interface and a recording fake, to be deleted then.
// The fake reads lexicon bytes as UTF-8 words, one per line, and masks each occurrence with '*'.
#pragma once

#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace WordChecker {

class Checker {
public:
    virtual ~Checker() = default;
    // Masks offending characters of text in place; the number masked (0: nothing).
    virtual zk_int32 Check(std::u16string& text, zk_float32 threshold) = 0;
    // The words of its lexicons.
    virtual zk_size_t GetWordCount() const = 0;
};

class Registry {
public:
    virtual ~Registry() = default;
    // 0 on success.
    virtual zk_int32 ReadLexicons(const zk_uint8* bytes, zk_size_t size) = 0;
    virtual zk_int32 ReadFilters(const zk_uint8* bytes, zk_size_t size) = 0;
    // A checker over the given lexicon and filter ids; null without memory.
    virtual Checker* CreateChecker(zk_int32 lexiconId, zk_int32 filterId) = 0;
    virtual void DestroyChecker(Checker* checker) = 0;
    // Destroys the filters and lexicons read so far.
    virtual void Unload() = 0;
};

// The process-wide registry (default: the recording fake).
Registry* GetRegistry();
void SetRegistry(Registry* registry);

class RecordingRegistry : public Registry {
public:
    zk_int32 ReadLexicons(const zk_uint8* bytes, zk_size_t size) override;
    zk_int32 ReadFilters(const zk_uint8* bytes, zk_size_t size) override;
    Checker* CreateChecker(zk_int32 lexiconId, zk_int32 filterId) override;
    void DestroyChecker(Checker* checker) override;
    void Unload() override;

    std::vector<std::string> log;
    std::vector<std::u16string> words;
    std::vector<zk_uint8> lastFilter;
    int liveCheckers = 0;
};

}  // namespace WordChecker
