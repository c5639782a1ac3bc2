/*
 * Turns a (category, id) pair into text through the current message repository and builds strings
 * from it, with an argument or number put in where needed. Formatting goes through a fixed stack
 * buffer first, then into a string on the given heap.
 */
#include "Title/Source/Game/FrontEnd/Text/FeTextId.h"

#include "Title/Source/Game/FrontEnd/Text/FeMessageRepository.h"
#include "Title/Source/Game/FrontEnd/Text/FeTextFormat.h"

namespace FeTextIdDetail {

// Enough for any message the menus show; longer results are cut.
constexpr zk_size_t kFormatCapacity = 1024;
// A 64-bit number takes at most 20 units with its sign, plus the terminator.
constexpr zk_size_t kNumberCapacity = 22;

ZKKR::ZKAllocator* Heap(ZKKR::ZKAllocator* heap) { return heap != nullptr ? heap : ZKTX::GetStringSystemAllocator(); }

zk_size_t Length(const zk_wchar* text) {
    zk_size_t length = 0;
    if (text != nullptr)
        while (text[length] != 0) ++length;
    return length;
}

ZKTX::ZKWString Make(const zk_wchar* text, zk_size_t length, ZKKR::ZKAllocator* heap) {
    return ZKTX::ZKWString(length, text, 1, Heap(heap));
}

}  // namespace FeTextIdDetail

// Null, empty, and texts made only of ordinary and ideographic spaces count as blank, which covers
// the single space the repository gives for id 0.
bool IsBlankText(const zk_wchar* text) {
    if (text == nullptr) return true;
    for (; *text != 0; ++text) {
        if (*text != u' ' && *text != u'\u3000') return false;
    }
    return true;
}

const zk_wchar* FeTextId::GetText() const { return GetMessageText(category, id); }

bool FeTextId::IsBlank() const { return IsBlankText(GetText()); }

FeTextId FeTextId::WithFallback(zk_int32 category, zk_int32 id) {
    const FeTextId pair{category, id};
    // Drops the last digit: a blank 1234 falls back to 1230. The fallback is not tested, so it may
    // be blank too.
    return pair.IsBlank() ? FeTextId{category, id / 10 * 10} : pair;
}

ZKTX::ZKWString FeTextId::ToString(ZKKR::ZKAllocator* heap) const {
    const zk_wchar* text = GetText();
    return FeTextIdDetail::Make(text, FeTextIdDetail::Length(text), heap);
}

// The message itself is the format; results over 1023 units are cut.
ZKTX::ZKWString FeTextId::Format(const zk_wchar* argument, ZKKR::ZKAllocator* heap) const {
    zk_wchar buffer[FeTextIdDetail::kFormatCapacity];
    const zk_size_t length = FormatTextWithString(buffer, FeTextIdDetail::kFormatCapacity, GetText(), argument);
    return FeTextIdDetail::Make(buffer, length, heap);
}

ZKTX::ZKWString FeTextId::FormatNumber(zk_int64 number, ZKKR::ZKAllocator* heap) const {
    zk_wchar digits[FeTextIdDetail::kNumberCapacity];
    FormatTextWithNumber(digits, FeTextIdDetail::kNumberCapacity, u"%I64d", number);
    // The number goes in as a string, so the message needs a %s; a %d in it would be copied
    // unchanged.
    return Format(digits, heap);
}

ZKTX::ZKWString NumberText(const zk_wchar* format, zk_int64 number, ZKKR::ZKAllocator* heap) {
    zk_wchar buffer[FeTextIdDetail::kFormatCapacity];
    const zk_size_t length = FormatTextWithNumber(buffer, FeTextIdDetail::kFormatCapacity, format, number);
    return FeTextIdDetail::Make(buffer, length, heap);
}

ZKTX::ZKWString ConcatText(const zk_wchar* first, const zk_wchar* second, ZKKR::ZKAllocator* heap) {
    ZKTX::ZKWString result = FeTextIdDetail::Make(first, FeTextIdDetail::Length(first), heap);
    if (second != nullptr) result.append(second, FeTextIdDetail::Length(second));
    return result;
}

// Changes the string in place, first match only. An empty or null pattern does nothing, and a null
// replacement deletes the match.
void ReplaceFirst(ZKTX::ZKWString& text, const zk_wchar* pattern, const zk_wchar* replacement) {
    const zk_size_t patternLength = FeTextIdDetail::Length(pattern);
    if (patternLength == 0) return;
    const zk_size_t at = text.find(pattern, 0, patternLength);
    if (at == ZKTX::ZKWString::npos) return;
    text.replace(at, patternLength, replacement != nullptr ? replacement : u"", FeTextIdDetail::Length(replacement));
}
