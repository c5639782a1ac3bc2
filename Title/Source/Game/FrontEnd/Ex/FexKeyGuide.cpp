/*
 * Builds the two texts of a help bar from message ids, adding key prompts to the first text and
 * leaving out those whose buttons it already shows. Adding by id or by key label ends in the
 * raw-text AddText, which makes that decision.
 */
#include "Title/Source/Game/FrontEnd/Ex/FexKeyGuide.h"

#include "Title/Source/Game/FrontEnd/Ex/FexKeyGuideKey.h"

namespace FrontendEx {

namespace FexKeyGuideText {

bool IsGlyph(zk_wchar c) { return c >= FexKeyGuide::kFirstGlyph && c <= FexKeyGuide::kLastGlyph; }

const zk_wchar* TextOf(const FeTextId& id) { return id.IsBlank() ? u"" : id.GetText(); }

}  // namespace FexKeyGuideText

FexKeyGuide::FexKeyGuide(const FeTextId& first, const FeTextId& second)
    : m_first(FexKeyGuideText::TextOf(first)), m_second(FexKeyGuideText::TextOf(second)) {}

FexKeyGuide::FexKeyGuide(const FeTextId& second) { m_second.append(second.GetText()); }

void FexKeyGuide::AddText(const FeTextId& id) {
    if (id.IsBlank()) return;
    AddText(id.GetText());
}

void FexKeyGuide::AddText(const zk_wchar* text) {
    if (text == nullptr) return;
    if (m_first.empty()) {
        m_first.append(text);
        return;
    }
    // Only the first glyph run of the new text is compared, and as one piece. With only U+2460
    // held, another prompt led by U+2460 is dropped, but one led by U+2460 U+2461 is added, since
    // that pair is not held.
    const std::u16string_view added(text);
    size_t start = 0;
    while (start < added.size() && !FexKeyGuideText::IsGlyph(added[start])) ++start;
    size_t end = start;
    while (end < added.size() && FexKeyGuideText::IsGlyph(added[end])) ++end;
    // An empty run is always held, so a text without glyphs joins only an empty guide.
    if (end == start) return;
    const std::u16string_view held(m_first.data(), m_first.size());
    if (held.find(added.substr(start, end - start)) != std::u16string_view::npos) return;
    m_first.push_back(u' ');
    m_first.append(text);
}

void FexKeyGuide::AddKeyLabels(const FexKeyGuideKey* const* keys, zk_int32 count) {
    if (keys == nullptr) return;
    if (count > kMaxKeys) count = kMaxKeys;
    for (zk_int32 i = 0; i < count; ++i)
        if (keys[i] != nullptr) AddText(keys[i]->label);
}

}  // namespace FrontendEx
