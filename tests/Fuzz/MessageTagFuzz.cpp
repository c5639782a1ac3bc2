// Tag expansion and tag replacement over any text: the first byte picks the output capacity, the
// rest is UTF-16 text, with a 0xFFFF unit separating the replacement. The output must stay within
// its capacity and be terminated. The seeds come from tools/MakeMessageTextCorpus ("tags").
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Fixtures/FmgFileSource.h"
#include "Fixtures/FmgWriter.h"
#include "Title/Source/Game/FrontEnd/Text/FeMessageRepository.h"

namespace MessageTagFuzzTarget {

// The length is either counted by the caller or reported by the repository. It must stay below the
// capacity, since the terminator takes a unit too, and a zero found before it means the reported
// length overshot the real end.
void CheckTerminated(const zk_wchar* out, std::size_t capacity, std::size_t length) {
    if (length >= capacity) std::abort();
    for (std::size_t i = 0; i < length; ++i) {
        if (out[i] == 0) std::abort();
    }
    if (out[length] != 0) std::abort();
}

}  // namespace MessageTagFuzzTarget

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace MessageTagFuzzTarget;
    if (size < 1 || size > (1u << 14)) return 0;
    // The source and the repository are made once and shared by all inputs, so the load runs only
    // for the first one that gets here.
    static ZKTest::FmgFileSource* source = [] {
        auto* files = new ZKTest::FmgFileSource();
        files->files[u"menu:/Text/English/ItemName.fmg"] =
            ZKTest::WriteFmg({{1, u"Dagger"}, {2000, u"A long sword's name"}, {2147483647, u"Last"}});
        return files;
    }();
    static FeMessageRepository* repository = [] {
        auto* made = new FeMessageRepository(nullptr, source);
        made->LoadAll(1, false);
        return made;
    }();
    // Capacities run from 1 to 96: a first byte of 95 gives 96, and 96 gives 1, which has room for
    // the terminator alone.
    const std::size_t capacity = 1 + data[0] % 96;
    std::u16string text;
    std::u16string replacement;
    bool second = false;
    for (std::size_t at = 1; at + 1 < size; at += 2) {
        const char16_t unit = static_cast<char16_t>(data[at] | data[at + 1] << 8);
        // Both strings are handed on as zero-terminated, so a zero unit kept here would cut off
        // the rest.
        if (unit == 0) continue;
        if (unit == 0xFFFF && !second) {
            second = true;
            continue;
        }
        (second ? replacement : text).push_back(unit);
    }
    std::u16string out(capacity + 8, u'\xAAAA');
    repository->SetSubstitution(replacement.c_str());
    repository->ExpandTags(text.c_str(), out.data(), capacity);
    std::size_t length = 0;
    while (length < capacity && out[length] != 0) ++length;
    CheckTerminated(out.data(), capacity, length);
    for (std::size_t i = capacity; i < out.size(); ++i) {
        if (out[i] != u'\xAAAA') std::abort();
    }
    std::u16string replaced(capacity + 8, u'\xAAAA');
    // Without a separator the replacement is null, while a separator at the very end gives an
    // empty string. A negative return becomes huge in the cast below and fails the length test.
    const zk_int32 written = repository->ReplaceTag(replaced.data(), capacity, text.c_str(),
                                                    second ? replacement.c_str() : nullptr, nullptr);
    CheckTerminated(replaced.data(), capacity, static_cast<std::size_t>(written));
    for (std::size_t i = capacity; i < replaced.size(); ++i) {
        if (replaced[i] != u'\xAAAA') std::abort();
    }
    // The repository outlives this input and its strings, so the substitution must not stay set.
    repository->SetSubstitution(nullptr);
    return 0;
}
