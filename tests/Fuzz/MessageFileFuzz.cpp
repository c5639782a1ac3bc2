// Message text files as the repository reads them: opened, searched for every id its groups name
// (and the ids around them), counted, walked in file order and glyph-swapped twice; the same bytes
// then go through the repository as a category file. The seeds come from tools/MakeMessageTextCorpus
// ("file").
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Fixtures/FmgFileSource.h"
#include "Title/Source/Game/FrontEnd/Text/FeMessageFile.h"
#include "Title/Source/Game/FrontEnd/Text/FeMessageRepository.h"

namespace MessageFileFuzzTarget {

zk_uint32 U32(const std::vector<std::uint64_t>& words, std::size_t at) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(words.data());
    return static_cast<zk_uint32>(bytes[at]) | static_cast<zk_uint32>(bytes[at + 1]) << 8 |
           static_cast<zk_uint32>(bytes[at + 2]) << 16 | static_cast<zk_uint32>(bytes[at + 3]) << 24;
}

std::size_t Length(const zk_wchar* text) {
    std::size_t length = 0;
    while (text[length] != 0) ++length;
    return length;
}

}  // namespace MessageFileFuzzTarget

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace MessageFileFuzzTarget;
    if (size > (1u << 16)) return 0;
    // An aligned copy, as the repository's blocks are.
    std::vector<std::uint64_t> words(size / 8 + 1, 0);
    if (size != 0) std::memcpy(words.data(), data, size);
    FeMessageFile file;
    if (file.Open(reinterpret_cast<zk_uint8*>(words.data()), size)) {
        const zk_uint32 groups = U32(words, 0x0C);
        for (zk_uint32 g = 0; g < groups && g < 64; ++g) {
            const zk_int32 first = static_cast<zk_int32>(U32(words, 0x1C + g * 12 + 4));
            const zk_int32 last = static_cast<zk_int32>(U32(words, 0x1C + g * 12 + 8));
            for (zk_int64 wide : {zk_int64{first} - 1, zk_int64{first}, zk_int64{last}, zk_int64{last} + 1}) {
                if (wide < INT32_MIN || wide > INT32_MAX) continue;
                const zk_int32 id = static_cast<zk_int32>(wide);
                const zk_wchar* text = file.FindText(id);
                if (text != file.FindTextLinear(id)) std::abort();
                if (text != nullptr) (void)Length(text);
                (void)file.TextAt(file.FindTextIndex(id));
            }
        }
        const zk_int32 count = file.CountTexts();
        for (zk_int32 n = 0; n <= count && n < 256; ++n) {
            const zk_wchar* text = file.GetNthText(n);
            if ((text == nullptr) != (n == count)) std::abort();
        }
        const std::vector<std::uint64_t> before = words;
        file.SwapButtonGlyphs();
        file.SwapButtonGlyphs();
        if (words != before) std::abort();
    }
    ZKTest::FmgFileSource source;
    source.files[u"menu:/Text/English/common.fmg"].assign(data, data + size);
    FeMessageRepository repository(nullptr, &source);
    repository.LoadAll(1, true);
    for (zk_int32 id = -2; id < 40; ++id) (void)Length(repository.GetText(0, id));
    (void)repository.CountTextsInCategory(0);
    return 0;
}
