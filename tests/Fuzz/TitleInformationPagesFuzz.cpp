// Feeds server information entries built from the bytes to the title's information page builder:
// per entry a title and a body, each an encoding byte, a 16-bit length and that many text bytes
// (any encoding byte, any length up to what is left, "#" runs, invalid sequences). Nothing reads
// past a page part, at most ten pages are made, every part is terminated within its capacity, and
// every part is the colour tag, text in which each "#" is doubled, and its closing text, so no
// entry ends the colour early or adds a tag of its own.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "Title/Source/Game/FrontEnd/Title/FeTitleOnlineSubStates.h"
#include "Title/Source/Game/Online/NetTitleConnectionStandIn.h"

namespace TitleInformationPagesFuzz {

struct Reader {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at = 0;
    bool Byte(std::uint8_t& out) {
        if (at >= size) return false;
        out = data[at++];
        return true;
    }
    std::string Text(std::size_t length) {
        if (length > size - at) length = size - at;
        std::string text(reinterpret_cast<const char*>(data + at), length);
        at += length;
        return text;
    }
};

bool ReadPart(Reader& reader, std::string& text, zk_uint8& encoding) {
    std::uint8_t lo = 0;
    std::uint8_t hi = 0;
    if (!reader.Byte(encoding) || !reader.Byte(lo) || !reader.Byte(hi)) return false;
    text = reader.Text(static_cast<std::size_t>(lo | hi << 8));
    return true;
}

void CheckPart(const zk_wchar* part, zk_int32 capacity, const std::u16string& closing) {
    zk_int32 length = 0;
    while (length < capacity && part[length] != 0) ++length;
    if (length >= capacity) std::abort();
    const std::u16string text(part, static_cast<size_t>(length));
    const std::u16string tag = u"#c[";
    if (text.compare(0, tag.size(), tag) != 0 || text.size() < 10 + closing.size() || text[9] != u']') std::abort();
    if (text.compare(text.size() - closing.size(), closing.size(), closing) != 0) std::abort();
    for (size_t i = 10; i < text.size() - closing.size(); ++i) {
        if (text[i] != u'#') continue;
        if (i + 1 >= text.size() - closing.size() || text[i + 1] != u'#') std::abort();
        ++i;
    }
}

}  // namespace TitleInformationPagesFuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace TitleInformationPagesFuzz;
    if (size > 65536) return 0;
    static FeTitleFlowServices* services = new FeTitleFlowServices();
    Reader reader{data, size};
    std::vector<NetInformationEntry> first;
    std::vector<NetInformationEntry> second;
    std::uint8_t split = 0;
    reader.Byte(split);
    for (zk_int32 i = 0; reader.at < reader.size && i < 32; ++i) {
        NetInformationEntry entry;
        if (!ReadPart(reader, entry.title, entry.titleEncoding)) break;
        if (!ReadPart(reader, entry.body, entry.bodyEncoding)) break;
        (i < (split & 0x0F) ? first : second).push_back(entry);
    }
    FeSubStateTitleInformation* information = new FeSubStateTitleInformation(44, true, {}, services);
    information->AddPages(first);
    information->AddPages(second);
    const zk_int32 expected = static_cast<zk_int32>(first.size() + second.size());
    if (information->GetPageCount() != (expected < 10 ? expected : 10)) std::abort();
    for (zk_int32 i = 0; i < information->GetPageCount(); ++i) {
        CheckPart(information->GetPage(i).title, FeSubStateTitleInformation::kTitleCapacity, u"#c\n");
        CheckPart(information->GetPage(i).body, FeSubStateTitleInformation::kBodyCapacity, u"#c\n\n");
    }
    delete information;
    return 0;
}
