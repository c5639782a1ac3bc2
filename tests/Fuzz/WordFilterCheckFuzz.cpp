// The word filter's check over random lexicons, rules and texts. The input is UTF-16 little-endian
// units: the first chooses the level (low byte) and the rules (bit 8: to-lower, bit 9: delete);
// then the delete characters up to a 0xFFFF unit, the words (one per line) up to another, and the
// text. The masked text must keep its length, and masks only ever replace units; without rules it
// must be what masking the first occurrence of every word, pass after pass, gives.
// The seed corpus comes from tools/MakeWordFilterCorpus ("check").
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKPanic.h"
#include "Fixtures/WordFilterWriter.h"
#include "Title/Source/WordFilter/WCLexicon.h"
#include "Title/Source/WordFilter/WCManager.h"
#include "Title/Source/WordFilter/WordChecker.h"

namespace WordFilterCheckFuzz {
// The units up to the next 0xFFFF (consumed) or the end.
std::u16string TakePart(const std::u16string& units, std::size_t& at) {
    const std::size_t end = units.find(u'\xFFFF', at);
    const std::u16string part = units.substr(at, end == std::u16string::npos ? std::u16string::npos : end - at);
    at = end == std::u16string::npos ? units.size() : end + 1;
    return part;
}
// Full passes over every word until one finds nothing.
std::u16string MaskedByFullPasses(std::u16string text, const std::vector<std::u16string>& words) {
    for (bool hit = true; hit;) {
        hit = false;
        for (const std::u16string& word : words) {
            const std::size_t at = text.find(word);
            if (word.empty() || at == std::u16string::npos) continue;
            text.replace(at, word.size(), word.size(), u'*');
            hit = true;
        }
    }
    return text;
}
}  // namespace WordFilterCheckFuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2 || size > (1u << 14)) return 0;
    static const bool ready = [] {
        ZKKR::SetPanicMode(ZKKR::kPanicCoreDump);
        ZKTest::RegisterWordFilterClasses();
        return true;
    }();
    (void)ready;
    std::u16string units;
    for (std::size_t i = 0; i + 1 < size; i += 2) units.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
    const char16_t control = units[0];
    std::size_t at = 1;
    const std::u16string deleted = WordFilterCheckFuzz::TakePart(units, at);
    const std::u16string words = WordFilterCheckFuzz::TakePart(units, at);
    const std::u16string entered = units.substr(at);

    ZKTest::WordFilterEntry lexicon;
    std::vector<std::u16string> lines = {u"TEXT", u"name=FUZZ", u"id=1", u"score=0.5", u"language=english", words};
    const bool loaded = ZKTest::LoadWordFilterLexicon(ZKTest::WordFilterUtf16(lines, false, u"\n")) == 0;
    if (control & 0x100) {
        lexicon.kind = u"LOW";
        lexicon.id = 2;
        ZKTest::LoadWordFilterRule(ZKTest::WriteWordFilterText(lexicon));
    }
    if (control & 0x200) {
        lexicon.kind = u"DEL";
        lexicon.id = 3;
        lexicon.lines = {deleted};
        ZKTest::LoadWordFilterRule(ZKTest::WriteWordFilterBinary(lexicon));
    }
    WordChecker::Checker checker;
    checker.AddLexiconId(1);
    checker.AddRuleId(2);
    checker.AddRuleId(3);
    ZKTX::ZKWString text;
    text.assign(entered.begin(), entered.end());
    checker.Check(text, static_cast<float>(control & 0xFF) / 255.0f);
    if (text.size() != entered.size()) std::abort();
    for (std::size_t i = 0; i < text.size(); ++i)
        if (text[i] != entered[i] && text[i] != u'*') std::abort();
    const float level = static_cast<float>(control & 0xFF) / 255.0f;
    if (loaded && (control & 0x300) == 0 && level <= 0.5f) {
        std::vector<std::u16string> stored;
        for (const ZKTX::ZKWString& word : WordChecker::detail::FindLexicon(1)->words) stored.emplace_back(word.begin(), word.end());
        if (std::u16string(text.begin(), text.end()) != WordFilterCheckFuzz::MaskedByFullPasses(entered, stored)) std::abort();
    }
    WordChecker::ClearLexicons();
    WordChecker::ClearRules();
    return 0;
}
