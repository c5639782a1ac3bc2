// Every text of a message file used as a format, as the menus do: with a string argument and with
// a number, into buffers of three sizes. The output must stay within its capacity and be
// terminated. The seeds come from tools/MakeMessageTextCorpus ("format").
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Title/Source/Game/FrontEnd/Text/FeMessageFile.h"
#include "Title/Source/Game/FrontEnd/Text/FeTextFormat.h"

namespace MessageFormatFuzzTarget {

void Check(const std::vector<zk_wchar>& out, std::size_t capacity, std::size_t length) {
    if (length >= capacity || out[length] != 0) std::abort();
    for (std::size_t i = capacity; i < out.size(); ++i) {
        if (out[i] != 0x5555) std::abort();
    }
}

}  // namespace MessageFormatFuzzTarget

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using MessageFormatFuzzTarget::Check;
    if (size > (1u << 16)) return 0;
    std::vector<std::uint64_t> words(size / 8 + 1, 0);
    if (size != 0) std::memcpy(words.data(), data, size);
    FeMessageFile file;
    if (!file.Open(reinterpret_cast<zk_uint8*>(words.data()), size)) return 0;
    const zk_int32 count = file.CountTexts();
    for (zk_int32 n = 0; n < count && n < 128; ++n) {
        const zk_wchar* format = file.GetNthText(n);
        for (std::size_t capacity : {std::size_t{1}, std::size_t{9}, std::size_t{512}}) {
            std::vector<zk_wchar> out(capacity + 4, 0x5555);
            Check(out, capacity, FormatTextWithString(out.data(), capacity, format, u"ARGUMENT"));
            std::fill(out.begin(), out.end(), 0x5555);
            Check(out, capacity, FormatTextWithNumber(out.data(), capacity, format, -9000000000LL));
        }
    }
    return 0;
}
