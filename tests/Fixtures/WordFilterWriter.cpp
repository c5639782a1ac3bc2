/*
 * Turns a WordFilterEntry into file bytes as text, binary archive or XML archive, and feeds such
 * bytes to the word filter's loaders. The text path goes from the entry to a list of lines and
 * then to UTF-16 or 8-bit bytes. The archive path fills a lexicon or rule object, saves it and
 * puts a mark and header lines before the result. An empty kind means a lexicon; any other kind
 * picks the rule class and is also written as a line of its own. Loaded objects land in
 * WordChecker's shared store, which ResetWordFilterStore empties between tests.
 */
#include "Fixtures/WordFilterWriter.h"

#include <cstdio>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "ClassLibrary/IO/ZKEndianInputStreamReader.h"
#include "ClassLibrary/IO/ZKMemoryInputStream.h"
#include "ClassLibrary/Serialize/Archive/SerializeModule.h"
#include "Fixtures/BinaryArchiveIO.h"
#include "Fixtures/XmlArchiveIO.h"
#include "Title/Source/WordFilter/WCLexicon.h"
#include "Title/Source/WordFilter/WCManager.h"
#include "Title/Source/WordFilter/WCRule.h"
#include "Title/Source/WordFilter/WordFilterModule.h"

namespace ZKTest {

namespace WordFilterWriterDetail {

// Copies char by char without decoding, so it suits ASCII such as the number texts passed to it;
// where char is signed, a byte like 0xE9 would widen to 0xFFE9.
std::u16string Widen(const std::string& text) { return std::u16string(text.begin(), text.end()); }

std::u16string ScoreText(float score) {
    char text[32];
    // Nine significant digits are enough for a float to read back as the same value: 1.0f gives
    // "1" and 0.1f gives "0.100000001".
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(score));
    return Widen(text);
}

void PutUnit(std::vector<std::uint8_t>& bytes, char16_t unit, bool bigEndian) {
    // Splitting by value keeps the result independent of the host's byte order: 0x0041 is stored
    // as 41 00, or as 00 41 when bigEndian is set.
    const std::uint8_t low = static_cast<std::uint8_t>(unit & 0xFF), high = static_cast<std::uint8_t>(unit >> 8);
    bytes.push_back(bigEndian ? high : low);
    bytes.push_back(bigEndian ? low : high);
}

void PutLine(std::vector<std::uint8_t>& bytes, const std::u16string& line, bool bigEndian) {
    for (char16_t unit : line) PutUnit(bytes, unit, bigEndian);
    PutUnit(bytes, u'\r', bigEndian);
    PutUnit(bytes, u'\n', bigEndian);
}

// The entry as the store's objects, for the archive writers.
template <class T>
void Fill(const WordFilterEntry& entry, T& object) {
    // The cast relies on zk_wchar being a 16-bit unit like char16_t. Only a pointer is passed, so
    // a name ends at its first zero unit.
    object.name = reinterpret_cast<const zk_wchar*>(entry.name.c_str());
    object.id = entry.id;
    object.score = entry.score;
    object.language = entry.language;
}

template <class T>
std::vector<std::uint8_t> Save(T& object, bool xml, bool bigEndian) {
    // The byte order reaches the binary writer alone. A failed save becomes an empty vector, which
    // the callers test for; the error code goes no further.
    const SavedArchive saved = xml ? SaveXml(object, ZKKR::GetDefaultHeap())
                                   : SaveBinary(object, ZKKR::GetDefaultHeap(), 0, bigEndian);
    return saved.code == 0 ? saved.bytes : std::vector<std::uint8_t>();
}

std::vector<std::uint8_t> SaveEntry(const WordFilterEntry& entry, bool xml, bool bigEndian) {
    using namespace WordChecker::detail;
    if (entry.kind.empty()) {
        WCLexicon lexicon;
        Fill(entry, lexicon);
        for (const std::u16string& word : entry.lines) lexicon.words.emplace_back(word.c_str());
        return Save(lexicon, xml, bigEndian);
    }
    ZKTX::ZKWString code(entry.kind.c_str());
    // Save is a template on the object's own type, so each case builds and saves its concrete
    // rule. The plain, reverse, to-lower and alternation cases leave entry.lines out of the
    // archive, though the text form would write them.
    switch (ParseRuleKind(code)) {
        case kRulePlain: {
            WCPlainRule rule;
            Fill(entry, rule);
            return Save(rule, xml, bigEndian);
        }
        case kRuleSkipReading: {
            WCSkipReadingRule rule;
            Fill(entry, rule);
            // No lines means a count of 0. Otherwise the first line must begin with a number,
            // since std::stoi throws when it finds no digits; "12 x" would still give 12.
            rule.count = entry.lines.empty() ? 0 : std::stoi(std::string(entry.lines[0].begin(), entry.lines[0].end()));
            return Save(rule, xml, bigEndian);
        }
        case kRuleExchange: {
            WCExchangeRule rule;
            Fill(entry, rule);
            for (std::size_t i = 0; i + 1 < entry.lines.size(); i += 2)
                rule.pairs.emplace_back(ZKTX::ZKWString(entry.lines[i].c_str()), ZKTX::ZKWString(entry.lines[i + 1].c_str()));
            return Save(rule, xml, bigEndian);
        }
        case kRuleDeleteChar: {
            WCDeleteCharRule rule;
            Fill(entry, rule);
            // The lines run together, so "ab" and "c" become the three characters a, b, c and the
            // line boundaries are lost.
            for (const std::u16string& line : entry.lines) rule.chars.insert(rule.chars.end(), line.begin(), line.end());
            return Save(rule, xml, bigEndian);
        }
        case kRuleReverse: {
            WCReverseRule rule;
            Fill(entry, rule);
            return Save(rule, xml, bigEndian);
        }
        case kRuleToLower: {
            WCToLowerRule rule;
            Fill(entry, rule);
            return Save(rule, xml, bigEndian);
        }
        case kRuleAlternation: {
            WCAlternationRule rule;
            Fill(entry, rule);
            return Save(rule, xml, bigEndian);
        }
        default:
            // An unknown kind looks the same to the callers as a failed save.
            return {};
    }
}

zk_int32 Load(const std::vector<std::uint8_t>& bytes, bool rule, bool bigEndianReader) {
    ZKIO::ZKMemoryInputStream stream(bytes.data(), static_cast<zk_uint32>(bytes.size()));
    // The reader's order is the caller's choice and is not taken from the bytes, so a test can
    // pair a file with a reader of the other order.
    ZKIO::ZKEndianInputStreamReader reader(&stream, bigEndianReader ? ZKIO::kBigEndian : ZKIO::kLittleEndian);
    return rule ? WordChecker::LoadRule(&reader) : WordChecker::LoadLexicon(&reader);
}

}  // namespace WordFilterWriterDetail

zk_int32 LoadWordFilterLexicon(const std::vector<std::uint8_t>& bytes, bool bigEndianReader) {
    return WordFilterWriterDetail::Load(bytes, false, bigEndianReader);
}

zk_int32 LoadWordFilterRule(const std::vector<std::uint8_t>& bytes, bool bigEndianReader) {
    return WordFilterWriterDetail::Load(bytes, true, bigEndianReader);
}

void ResetWordFilterStore() {
    // The store is emptied first, while the heaps the test had set are still in place; the
    // allocators go back to null afterwards.
    WordChecker::ClearLexicons();
    WordChecker::ClearRules();
    WordChecker::SetObjectAllocator(nullptr);
    WordChecker::SetArchiveAllocator(nullptr);
    WordChecker::SetRuleAllocator(nullptr);
}

void RegisterWordFilterClasses() {
    // Reflection and serialisation come first because the word filter's archive classes need both.
    ZKRF::RegisterReflectionModule();
    ZKSZ::RegisterSerializeModule();
    RegisterTitleWordFilterModule();
}

std::vector<std::u16string> WordFilterTextLines(const WordFilterEntry& entry) {
    std::vector<std::u16string> lines = {u"TEXT"};
    if (!entry.kind.empty()) lines.push_back(entry.kind);
    lines.push_back(u"name     = " + entry.name);
    lines.push_back(u"id       = " + WordFilterWriterDetail::Widen(std::to_string(entry.id)));
    lines.push_back(u"score    = " + WordFilterWriterDetail::ScoreText(entry.score));
    // Any language other than 0 is written as english, whereas the archive forms keep the number
    // itself.
    lines.push_back(entry.language == 0 ? u"language = japanese" : u"language = english");
    lines.insert(lines.end(), entry.lines.begin(), entry.lines.end());
    return lines;
}

std::vector<std::uint8_t> WordFilterUtf16(const std::vector<std::u16string>& lines, bool bigEndian,
                                          const std::u16string& lineBreak, bool lastBreak) {
    std::vector<std::uint8_t> bytes;
    // The mark is written even when there are no lines, so the result has at least two bytes.
    WordFilterWriterDetail::PutUnit(bytes, 0xFEFF, bigEndian);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        for (char16_t unit : lines[i]) WordFilterWriterDetail::PutUnit(bytes, unit, bigEndian);
        // Two lines get one break between them, and a second one at the end when lastBreak is set.
        if (i + 1 < lines.size() || lastBreak)
            for (char16_t unit : lineBreak) WordFilterWriterDetail::PutUnit(bytes, unit, bigEndian);
    }
    return bytes;
}

std::vector<std::uint8_t> WordFilterNarrow(const std::vector<std::u16string>& lines, const std::string& lineBreak) {
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        for (char16_t unit : lines[i]) bytes.push_back(static_cast<std::uint8_t>(unit));
        if (i + 1 < lines.size()) bytes.insert(bytes.end(), lineBreak.begin(), lineBreak.end());
    }
    return bytes;
}

std::vector<std::uint8_t> WriteWordFilterText(const WordFilterEntry& entry, bool bigEndian) {
    return WordFilterUtf16(WordFilterTextLines(entry), bigEndian, u"\r\n", true);
}

std::vector<std::uint8_t> WriteWordFilterNarrow(const WordFilterEntry& entry) {
    std::vector<std::uint8_t> bytes = WordFilterNarrow(WordFilterTextLines(entry));
    // WordFilterNarrow leaves the last line open, so the closing break is added here to end the
    // file as WriteWordFilterText does.
    bytes.insert(bytes.end(), {'\r', '\n'});
    return bytes;
}

std::vector<std::uint8_t> WriteWordFilterBinary(const WordFilterEntry& entry, bool bigEndian) {
    const std::vector<std::uint8_t> archive = WordFilterWriterDetail::SaveEntry(entry, false, bigEndian);
    // Tested before the mark is written, so that a failure gives an empty result and not a lone
    // mark.
    if (archive.empty()) return {};
    std::vector<std::uint8_t> bytes;
    // The mark comes out as EF FF, or FF EF when bigEndian is set; the kind line and the archive
    // follow in the same order.
    WordFilterWriterDetail::PutUnit(bytes, 0xFFEF, bigEndian);
    if (!entry.kind.empty()) WordFilterWriterDetail::PutLine(bytes, entry.kind, bigEndian);
    bytes.insert(bytes.end(), archive.begin(), archive.end());
    return bytes;
}

std::vector<std::uint8_t> WriteWordFilterXml(const WordFilterEntry& entry) {
    const std::vector<std::uint8_t> archive = WordFilterWriterDetail::SaveEntry(entry, true, false);
    if (archive.empty()) return {};
    std::vector<std::uint8_t> bytes;
    // The XML archive is UTF-16 little-endian, so the mark and header lines are fixed to that
    // order as well.
    WordFilterWriterDetail::PutUnit(bytes, 0xFEFF, false);
    WordFilterWriterDetail::PutLine(bytes, u"XML", false);
    if (!entry.kind.empty()) WordFilterWriterDetail::PutLine(bytes, entry.kind, false);
    bytes.insert(bytes.end(), archive.begin(), archive.end());
    return bytes;
}

}  // namespace ZKTest
