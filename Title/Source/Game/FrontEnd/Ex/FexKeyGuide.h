// The two help texts of a help bar (left and right), built from message texts. Appending to the
// left text joins key prompts: a prompt whose leading run of button glyphs (U+2460-U+2473) the
// text already shows is left out, so each button is named once. O(text lengths) per append; main
// thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Text/ZKBasicString.h"
#include "Title/Source/Game/FrontEnd/Text/FeTextId.h"

namespace FrontendEx {

struct FexKeyGuideKey;

class FexKeyGuide {
public:
    static constexpr zk_wchar kFirstGlyph = 0x2460;
    static constexpr zk_wchar kLastGlyph = 0x2473;
    static constexpr zk_int32 kMaxKeys = 32;

    FexKeyGuide() = default;
    // Each text from its id (a blank id gives the empty text).
    FexKeyGuide(const FeTextId& first, const FeTextId& second);
    // The first text empty, the second the id's text.
    explicit FexKeyGuide(const FeTextId& second);

    // Appends the id's text to the first text; nothing for a blank id.
    void AddText(const FeTextId& id);
    // The same for a text: an empty first text takes it; otherwise it is appended after one space
    // unless the first text already holds its leading glyph run (a text without glyphs counts
    // as held).
    void AddText(const zk_wchar* text);
    // Messages 10000, 19998, 10015 and 10014 of category 0.
    void AddText10000() { AddText(FeTextId{0, 10000}); }
    void AddText19998() { AddText(FeTextId{0, 19998}); }
    void AddText10015() { AddText(FeTextId{0, 10015}); }
    void AddText10014() { AddText(FeTextId{0, 10014}); }
    // The label of every key (up to 32; null keys are skipped).
    void AddKeyLabels(const FexKeyGuideKey* const* keys, zk_int32 count);

    const ZKTX::ZKWString& GetFirst() const { return m_first; }
    const ZKTX::ZKWString& GetSecond() const { return m_second; }

private:
    // On the system heap: a guide lives longer than the frame's temporary heap.
    ZKTX::ZKWString m_first{ZKTX::GetStringSystemAllocator()};
    ZKTX::ZKWString m_second{ZKTX::GetStringSystemAllocator()};
};

}  // namespace FrontendEx
