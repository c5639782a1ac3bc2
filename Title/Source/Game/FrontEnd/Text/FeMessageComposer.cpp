/*
 * Turns nine bytes of template data into a sentence using the message repository. The bytes are
 * read into indices, each template gets its word inserted in a local buffer, and the parts are
 * then joined and copied to the caller's buffer, cut to fit.
 */
#include "Title/Source/Game/FrontEnd/Text/FeMessageComposer.h"

#include <string>

#include "Title/Source/Game/FrontEnd/Text/FeMessageRepository.h"

namespace FeMessageComposerDetail {

// Each part fits the largest buffer a composed message is shown in.
constexpr zk_size_t kPartCapacity = 180;

// The low byte comes first: 0x34, 0x12 gives 0x1234.
zk_uint16 Read16(const zk_uint8* at) { return static_cast<zk_uint16>(at[0] | (at[1] << 8)); }

// The blank goes in only between two present parts, so "Hello", an empty part and "Bye" give
// "Hello Bye".
void AppendPart(std::u16string& joined, const zk_wchar* part) {
    if (part == nullptr || part[0] == 0) return;
    if (!joined.empty()) joined.push_back(u' ');
    joined.append(part);
}

}  // namespace FeMessageComposerDetail

bool FeComposedMessage::Read(const zk_uint8* data, zk_size_t size) {
    using FeMessageComposerDetail::Read16;
    // On failure the fields keep the values they had.
    if (data == nullptr || size < kTemplateDataSize) return false;
    templateA = Read16(data);
    templateB = Read16(data + 2);
    wordA = Read16(data + 4);
    wordB = Read16(data + 6);
    conjunction = data[8];
    return true;
}

zk_int32 InsertNameIntoTemplate(const FeMessageRepository& texts, zk_uint16 templateIndex, zk_uint16 wordId,
                                zk_wchar* out, zk_size_t capacity) {
    if (out == nullptr || capacity == 0) return 0;
    // Emptying the output first makes the early returns below leave a valid empty text;
    // ComposeThreePartText relies on this for its uninitialized part buffers.
    out[0] = 0;
    if (templateIndex == FeComposedMessage::kNoTemplate) return 0;
    const zk_wchar* sentence = texts.GetNthTextOfCategory(FeComposedMessage::kSentenceCategory, templateIndex);
    if (sentence == nullptr) return 0;
    return texts.ReplaceTag(out, capacity, sentence, texts.GetText(FeComposedMessage::kWordCategory, wordId),
                            nullptr);
}

zk_int32 ComposeThreePartText(const FeMessageRepository& texts, const FeComposedMessage& message, zk_wchar* out,
                              zk_size_t capacity) {
    using namespace FeMessageComposerDetail;
    zk_wchar partA[kPartCapacity];
    zk_wchar partB[kPartCapacity];
    InsertNameIntoTemplate(texts, message.templateA, message.wordA, partA, kPartCapacity);
    InsertNameIntoTemplate(texts, message.templateB, message.wordB, partB, kPartCapacity);
    std::u16string joined;
    AppendPart(joined, partA);
    // The conjunction is added even when one or both sentences are empty.
    AppendPart(joined, texts.GetNthTextOfCategory(FeComposedMessage::kConjunctionCategory, message.conjunction));
    AppendPart(joined, partB);
    if (out != nullptr && capacity > 0) {
        // With 10 joined units and a capacity of 8, 7 are kept and out[7] is zero. The loop writes
        // the whole capacity, so it must not exceed the real buffer size.
        const zk_size_t kept = joined.size() < capacity ? joined.size() : capacity - 1;
        for (zk_size_t i = 0; i < capacity; ++i) out[i] = i < kept ? joined[i] : 0;
    }
    // This counts the uncut text: in the same case it answers 11, so a value above the capacity
    // shows that the text was cut.
    return static_cast<zk_int32>(joined.size()) + 1;
}

bool ComposeMessageText(zk_wchar* out, zk_size_t capacity, const zk_uint8* data, zk_size_t size) {
    if (out == nullptr || capacity == 0) return false;
    out[0] = 0;
    const FeMessageRepository* texts = FeMessageRepository::Current();
    FeComposedMessage message;
    if (texts == nullptr || !message.Read(data, size)) return false;
    ComposeThreePartText(*texts, message, out, capacity);
    return true;
}
