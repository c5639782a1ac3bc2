// Composes a player message from arbitrary template data (as an online peer sends it) over a fixed
// set of sentence templates, words and conjunctions, into buffers of three sizes: the output must
// stay within its capacity, be terminated and zeroed behind the text. The seeds come from
// tools/MakeMessageTextCorpus ("compose").
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "Fixtures/MessageTexts.h"
#include "Title/Source/Game/FrontEnd/Text/FeMessageComposer.h"

namespace MessageComposeFuzzTarget {

ZKTest::MessageTexts& Texts() {
    static ZKTest::MessageTexts* texts = [] {
        auto* made = new ZKTest::MessageTexts();
        made->Set(FeComposedMessage::kSentenceCategory, 10, u"<?> ahead");
        made->Set(FeComposedMessage::kSentenceCategory, 11, u"Try <?> and <?>");
        made->Set(FeComposedMessage::kSentenceCategory, 12, u"no tag at all");
        made->Set(FeComposedMessage::kSentenceCategory, 13, u"<unclosed");
        made->Set(FeComposedMessage::kSentenceCategory, 14, std::u16string(200, u'<'));
        made->Set(FeComposedMessage::kWordCategory, 1, u"enemy");
        made->Set(FeComposedMessage::kWordCategory, 2, std::u16string(300, u'w'));
        made->Set(FeComposedMessage::kWordCategory, 0xFFFF, u"last");
        made->Set(FeComposedMessage::kConjunctionCategory, 1, u"therefore");
        made->Set(FeComposedMessage::kConjunctionCategory, 2, u"");
        return made;
    }();
    return *texts;
}

void Check(const std::vector<zk_wchar>& out, std::size_t capacity) {
    std::size_t length = 0;
    while (length < capacity && out[length] != 0) ++length;
    if (length >= capacity) std::abort();
    for (std::size_t i = length; i < capacity; ++i) {
        if (out[i] != 0) std::abort();
    }
    for (std::size_t i = capacity; i < out.size(); ++i) {
        if (out[i] != 0x5555) std::abort();
    }
}

}  // namespace MessageComposeFuzzTarget

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using MessageComposeFuzzTarget::Check;
    MessageComposeFuzzTarget::Texts();
    for (std::size_t capacity : {std::size_t{1}, std::size_t{9}, std::size_t{90}}) {
        std::vector<zk_wchar> out(capacity + 4, 0x5555);
        const bool composed = ComposeMessageText(out.data(), capacity, data, size);
        if (!composed && out[0] != 0) std::abort();
        if (composed) Check(out, capacity);
    }
    return 0;
}
