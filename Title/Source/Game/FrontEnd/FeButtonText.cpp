/*
 * Looks texts up in the current message repository and puts them on layout fields. The setters
 * differ in who owns the shown characters: those that go through ShowCopy leave the field with its
 * own copy, while SetFittedButtonText and SetComposedText let the field refer to the caller's
 * buffer. Each of them checks the repository and its pointers first and answers 0 without touching
 * the field.
 */
#include "Title/Source/Game/FrontEnd/FeButtonText.h"

#include "Title/Source/Game/FrontEnd/FeTextUtility.h"
#include "Title/Source/Game/FrontEnd/Layout/FeComponentBase.h"
#include "Title/Source/Game/FrontEnd/Text/FeMessageComposer.h"
#include "Title/Source/Game/FrontEnd/Text/FeMessageRepository.h"

namespace FeButtonTextDetail {

constexpr zk_int32 kComposedCapacity = 180;

// Counts characters without the terminator, so ShowCopy adds 1 to it; the text must not be null.
zk_uint32 Length(const zk_wchar* text) {
    zk_uint32 n = 0;
    while (text[n] != 0) ++n;
    return n;
}

// The field keeps its own copy: repository texts go away with their file, and the composed
// buffers here live on the stack.
void ShowCopy(FeComponentBase& field, const zk_wchar* text) { field.SetTextCopy(text, Length(text) + 1); }

void Measure(const FeComponentBase& field, const zk_wchar* text, FeTagWidths* measure) {
    if (measure == nullptr) return;
    // These texts have no replaced tag, so there is no part before or through one and both widths
    // are 0.
    measure->before = 0.0f;
    measure->throughReplacement = 0.0f;
    measure->whole = measure->measure != nullptr
                         ? measure->measure(text, static_cast<zk_int32>(Length(text)), measure->context)
                         : field.MeasureTextWidth(text);
}

// A word that shows nothing leaves the tag to the placeholder.
bool IsBlank(const zk_wchar* text) {
    // A null text ends the loop at once and counts as blank, as does an empty one. Only the plain
    // space is skipped; any other character makes the word visible.
    for (; text != nullptr && *text != 0; ++text) {
        if (*text != u' ') return false;
    }
    return true;
}

}  // namespace FeButtonTextDetail

void SetButtonColorFromSet(const FeManager* manager, FeComponentBase* button, zk_int32 row) {
    if (button == nullptr) return;
    zk_uint8 rgba[4];
    GetColorSetRgba(manager, row, rgba);
    button->SetColour(rgba[0], rgba[1], rgba[2], rgba[3]);
}

zk_int32 SetButtonTextId(FeComponentBase* button, zk_int32 category, zk_int32 id, FeTagWidths* measure) {
    const FeMessageRepository* texts = FeMessageRepository::Current();
    if (texts == nullptr || button == nullptr) return 0;
    const zk_wchar* text = texts->GetText(category, id);
    FeButtonTextDetail::ShowCopy(*button, text);
    FeButtonTextDetail::Measure(*button, text, measure);
    return 1;
}

zk_int32 SetNthText(FeComponentBase* field, zk_int32 category, zk_int32 index, FeTagWidths* measure) {
    const FeMessageRepository* texts = FeMessageRepository::Current();
    if (texts == nullptr || field == nullptr) return 0;
    const zk_wchar* text = texts->GetNthTextOfCategory(category, index);
    // Past the category's end the look-up gives null, which Length would read through; the empty
    // text clears the field instead.
    if (text == nullptr) text = u"";
    FeButtonTextDetail::ShowCopy(*field, text);
    FeButtonTextDetail::Measure(*field, text, measure);
    return 1;
}

zk_int32 SetFittedButtonText(zk_wchar* out, zk_wchar* text, zk_int32 size, FeComponentBase* button, zk_int32 category,
                             zk_int32 id, zk_float32 width, const zk_wchar* replacement) {
    const FeMessageRepository* texts = FeMessageRepository::Current();
    if (texts == nullptr || button == nullptr || out == nullptr || text == nullptr || size <= 0) return 0;
    // Two buffers are needed because the replaced text is the input of the fit: text holds the
    // sentence with its tag filled in, and out receives the version cut to width.
    texts->ReplaceTag(text, static_cast<zk_size_t>(size), texts->GetText(category, id), replacement, nullptr);
    const zk_int32 result = FitTextToWidth(button, out, text, size, width);
    // A copy that filled the buffer is not terminated: the button shows it cut at its end.
    out[size - 1] = 0;
    button->SetTextReference(out);
    return result;
}

zk_int32 SetButtonTextComposed(FeComponentBase* button, const FeComposedMessage& message, zk_float32 width) {
    using FeButtonTextDetail::kComposedCapacity;
    const FeMessageRepository* texts = FeMessageRepository::Current();
    if (texts == nullptr || button == nullptr) return 0;
    zk_wchar composed[kComposedCapacity];
    ComposeThreePartText(*texts, message, composed, kComposedCapacity);
    zk_wchar shown[kComposedCapacity];
    // A width of 1 or less selects wrapping, so 0 can be passed for "use the button's own box",
    // while 1.5 already cuts to a single width.
    if (width > 1.0f) {
        FitTextToWidth(button, shown, composed, kComposedCapacity, width);
        shown[kComposedCapacity - 1] = 0;
    } else {
        WrapTextToButton(button, shown, kComposedCapacity, composed);
    }
    // Both buffers end with this call, so the button has to get a copy and not a reference.
    FeButtonTextDetail::ShowCopy(*button, shown);
    return static_cast<zk_int32>(FeButtonTextDetail::Length(shown));
}

zk_int32 SetComposedText(FeComponentBase* field, zk_wchar* buffer, zk_size_t size, zk_uint16 templateIndex,
                         zk_uint16 wordId, FeTagWidths* widths) {
    const FeMessageRepository* texts = FeMessageRepository::Current();
    if (texts == nullptr || field == nullptr || buffer == nullptr || size == 0) return 0;
    const zk_wchar* sentence = templateIndex != FeComposedMessage::kNoTemplate
                                   ? texts->GetNthTextOfCategory(FeComposedMessage::kSentenceCategory, templateIndex)
                                   : nullptr;
    const zk_wchar* word = wordId != 0 ? texts->GetText(FeComposedMessage::kWordCategory, wordId) : nullptr;
    // Null makes ReplaceTag use its placeholder, so a word of spaces ends up like word id 0
    // instead of leaving a gap in the sentence.
    if (FeButtonTextDetail::IsBlank(word)) word = nullptr;
    const zk_int32 length = texts->ReplaceTag(buffer, size, sentence != nullptr ? sentence : u"", word, widths);
    // No copy is made: the buffer must stay alive and unchanged for as long as the field shows it.
    field->SetTextReference(buffer);
    return length;
}
