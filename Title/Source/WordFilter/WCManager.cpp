/*
 * Loads lexicons and rules from streams, checks them and keeps them in one store made on first
 * use. A load runs in a fixed order: OpenForm consumes the leading bytes and settles form and byte
 * order, the object is created, its content comes in line by line through LineReader or through an
 * archive serializer, and the finished object is appended. Until the append a Made holds the
 * object, so a failed load destroys it and leaves the lists as they were. Text input is checked as
 * its lines are read, archive input once the whole object is there.
 */
#include "Title/Source/WordFilter/WCManager.h"

#include <charconv>
#include <cstdio>
#include <mutex>
#include <new>
#include <string>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Kernel/ZKStdAllocator.h"
#include "ClassLibrary/IO/ZKEndianInputStreamReader.h"
#include "ClassLibrary/Serialize/Archive/ZKSerializeRoutines.h"
#include "Title/Source/WordFilter/WCLexicon.h"
#include "Title/Source/WordFilter/WCRule.h"

namespace WordChecker {
namespace detail {

// The store itself; the free functions of WordChecker act on its one instance.
class WCManager {
public:
    static WCManager& Instance();

    ~WCManager() {
        ClearLexicons();
        ClearRules();
    }
    // Each object is returned to the allocator looked up from the object itself, not to
    // objectAllocator, which may have been set to another heap since the object was loaded.
    // Pointers obtained from FindLexicon dangle after this.
    void ClearLexicons() {
        for (WCLexicon* lexicon : lexicons) ZKKR::DeleteObject(lexicon, ZKKR::GetAllocatorOf(lexicon));
        lexicons.clear();
    }
    void ClearRules() {
        // The cast to void* gives the address of the complete object rather than of its WCRule
        // part, and the allocator is looked up by that address.
        for (WCRule* rule : rules) ZKKR::DeleteObject(rule, ZKKR::GetAllocatorOf(dynamic_cast<void*>(rule)));
        rules.clear();
    }

    std::vector<WCLexicon*> lexicons;
    std::vector<WCRule*> rules;
    // Null in any of these three means the default heap. It is kept as null here and resolved by
    // OrSystemHeap at the time of use.
    ZKKR::ZKAllocator* objectAllocator = nullptr;
    ZKKR::ZKAllocator* archiveAllocator = nullptr;
    ZKKR::ZKAllocator* ruleAllocator = nullptr;
};

namespace WCManagerDetail {

// The instance lives from its first use to process exit; a use after that reports itself and gets
// a new instance, which is never destroyed.
struct InstanceSlot {
    WCManager* instance = nullptr;
    bool dead = false;
    ~InstanceSlot() {
        delete instance;
        instance = nullptr;
        dead = true;
    }
};
InstanceSlot g_slot;
WCManager* g_revived = nullptr;
std::mutex g_singletonMutex;

// Turns an unset allocator into the default heap, so callers can use the result in placement new
// without a test of their own.
ZKKR::ZKAllocator* OrSystemHeap(ZKKR::ZKAllocator* allocator) {
    return allocator != nullptr ? allocator : ZKKR::GetDefaultHeap();
}

// The text forms' lines: UTF-16 units (in either byte order) or bytes up to a line feed, which is
// consumed and not kept. A line stops after max units and the rest continues as the next line.
class LineReader {
public:
    LineReader(ZKIO::ZKReader* reader, bool littleUnits) : m_reader(reader), m_little(littleUnits) {}

    // Becomes true when a read falls short, not when the last byte has been taken. A stream that
    // ends in a line feed therefore yields one more, empty line before this is true, and callers
    // must accept that line.
    bool AtEnd() const { return m_atEnd; }

    ZKTX::ZKWString ReadWide(zk_uint32 max) {
        ZKTX::ZKWString line;
        while (line.size() < max) {
            zk_uint8 bytes[2];
            // A short read ends the line but keeps the units gathered so far, so a last line
            // without a line feed is still returned. A single leftover byte is not a unit and is
            // dropped.
            if (m_reader->Read(bytes, 2) != 2) {
                m_atEnd = true;
                break;
            }
            // The unit is put together from single bytes, so the reader's own byte order plays no
            // part. Bytes 41 00 give U+0041 with little units and U+4100 with big ones.
            const zk_wchar unit = m_little ? static_cast<zk_wchar>(bytes[0] | (bytes[1] << 8))
                                           : static_cast<zk_wchar>((bytes[0] << 8) | bytes[1]);
            if (unit == u'\n') break;
            line.push_back(unit);
        }
        return line;
    }

    ZKTX::ZKWString ReadNarrow(zk_uint32 max) {
        std::string bytes;
        while (bytes.size() < max) {
            char byte = 0;
            if (m_reader->Read(&byte, 1) != 1) {
                m_atEnd = true;
                break;
            }
            if (byte == '\n') break;
            bytes.push_back(byte);
        }
        ZKTX::ZKWString line;
        // Conversion waits until the whole line is collected, because one character may take
        // several bytes. The limit of ReadNarrow therefore counts bytes, not converted units.
        if (!bytes.empty()) line.appendConverted(bytes.data(), static_cast<zk_int32>(bytes.size()));
        return line;
    }

    ZKTX::ZKWString Read(bool narrow) { return narrow ? ReadNarrow(kLineUnits) : ReadWide(kLineUnits); }

    static constexpr zk_uint32 kLineUnits = 128;
    static constexpr zk_uint32 kHeaderUnits = 16;

private:
    ZKIO::ZKReader* m_reader;
    bool m_little;
    bool m_atEnd = false;
};

bool Contains(const ZKTX::ZKWString& line, const char16_t* text) { return line.find(text) != ZKTX::ZKWString::npos; }

// The value after the first "=", when the line holds key.
bool ValueOf(ZKTX::ZKWString& line, const char16_t* key, ZKTX::ZKWString& value) {
    // The caller's line is changed here, and blanks inside the value go too: "name = My List"
    // gives the value "MyList".
    StripBlanks(line);
    // The key may stand anywhere in the line, and the value starts after the first "=" wherever
    // the key is. An empty value still counts as found, so a caller that needs text must test for
    // it.
    if (!Contains(line, key)) return false;
    const zk_size_t equals = line.find(u'=');
    if (equals == ZKTX::ZKWString::npos) return false;
    value.assign(line.begin() + static_cast<std::ptrdiff_t>(equals + 1), line.end());
    return true;
}

// The ASCII form of a number's text; false for any other unit.
bool Narrow(const ZKTX::ZKWString& text, std::string& out) {
    out.clear();
    for (zk_wchar unit : text) {
        // Full-width digits fail here instead of being cut down to some unrelated ASCII character
        // by the cast.
        if (unit == 0 || unit > 0x7F) return false;
        out.push_back(static_cast<char>(unit));
    }
    return !out.empty();
}

// A word the checker could never finish masking: empty, or only mask characters, which it would
// find again after every masking.
bool IsUnmaskable(const ZKTX::ZKWString& word) { return word.find_first_not_of(u'*') == ZKTX::ZKWString::npos; }

bool IsValidEntry(zk_int32 id, zk_float32 score, zk_int32 language) {
    // A NaN score fails both comparisons and is refused. The bounds 0 and 1 are themselves valid,
    // and the two languages are the values ReadLanguageLine produces.
    return id > 0 && score >= 0.0f && score <= 1.0f && (language == 0 || language == 1);
}

// Applies to an archived lexicon the limits that the text form enforces line by line. One
// unmaskable word refuses the whole lexicon.
bool IsValidLexicon(const WCLexicon& lexicon) {
    if (!IsValidEntry(lexicon.id, lexicon.score, lexicon.language)) return false;
    for (const ZKTX::ZKWString& word : lexicon.words)
        if (IsUnmaskable(word)) return false;
    return true;
}

// The four field lines every text form starts with.
template <class Entry>
bool ReadFieldLines(LineReader& lines, bool narrow, Entry& entry) {
    // The && chain fixes the order in which lines are consumed: name, id, score, language. The
    // first bad line stops the reading, and a blank line between the fields counts as a bad line.
    return ReadNameLine(lines.Read(narrow), entry.name) && ReadIdLine(lines.Read(narrow), entry.id) &&
           ReadScoreLine(lines.Read(narrow), entry.score) && ReadLanguageLine(lines.Read(narrow), entry.language);
}

zk_int32 ReadTextLexicon(LineReader& lines, bool narrow, WCLexicon& lexicon) {
    if (!ReadFieldLines(lines, narrow, lexicon)) return kLoadMalformed;
    while (!lines.AtEnd()) {
        ZKTX::ZKWString word = lines.Read(narrow);
        StripBlanks(word);
        // Blank lines are passed over, which also covers the empty line after a final line feed
        // and the one after a word line of exactly 128 units.
        if (word.empty()) continue;
        if (IsUnmaskable(word)) return kLoadMalformed;
        // The line's string was made without naming an allocator, so the stored word is built
        // afresh on the lexicon's.
        ZKTX::ZKWString kept(lexicon.allocator);
        kept.assign(word.begin(), word.end());
        lexicon.words.push_back(std::move(kept));
    }
    return kLoadOk;
}

// The kind's own lines after the field lines: the first decides, later ones add.
bool ReadRuleLine(WCRule& rule, ZKTX::ZKWString line, bool first) {
    // Delete-character lines are taken before any stripping, since a space or U+3000 may itself be
    // a character to delete. The line limit does no harm here: the pieces of a long line are
    // appended one after another.
    if (rule.GetClassKind() == kRuleDeleteChar) {
        ReadDeleteLine(line, static_cast<WCDeleteCharRule&>(rule).chars);
        return true;
    }
    StripBlanks(line);
    if (line.empty()) return true;
    switch (rule.GetClassKind()) {
        case kRuleSkipReading: {
            // A second non-empty line is refused rather than replacing the count already read.
            if (!first) return false;
            std::string digits;
            zk_int32 count = 0;
            if (!Narrow(line, digits)) return false;
            const auto parsed = std::from_chars(digits.data(), digits.data() + digits.size(), count);
            // The whole line must be one positive number: "3" passes, while "3x" stops before its
            // end and "0" is out of range.
            if (parsed.ec != std::errc() || parsed.ptr != digits.data() + digits.size() || count <= 0) return false;
            static_cast<WCSkipReadingRule&>(rule).count = count;
            return true;
        }
        case kRuleExchange: {
            ZKTX::ZKWString from, to;
            if (!ReadExchangeLine(line, from, to)) return false;
            // AddPair leaves out a pair whose sides are equal, so a line such as "a<--->a" is
            // valid and adds nothing.
            static_cast<WCExchangeRule&>(rule).AddPair(from, to);
            return true;
        }
        default:
            // The remaining kinds take no lines of their own in the text forms, so any non-blank
            // line after the fields fails the load.
            return false;
    }
}

// The kind line comes before the four field lines because the class must be known before there is
// an object to fill. The rule is handed out through made as soon as it exists, so the caller can
// destroy it when a later line is bad.
zk_int32 ReadTextRule(LineReader& lines, bool narrow, WCRule*& made) {
    const zk_int32 kind = ParseRuleKind(lines.Read(narrow));
    if (kind < 0) return kLoadMalformed;
    WCManager& store = WCManager::Instance();
    made = CreateRule(kind, store.objectAllocator, store.ruleAllocator);
    if (made == nullptr) return kLoadListFailed;
    if (!ReadFieldLines(lines, narrow, *made)) return kLoadMalformed;
    // A count line decides; later non-empty lines of a skip-reading rule do not belong to it.
    bool first = true;
    while (!lines.AtEnd()) {
        ZKTX::ZKWString line = lines.Read(narrow);
        // The blank test works on a copy, because ReadRuleLine needs the line as read for
        // delete-character rules.
        ZKTX::ZKWString stripped = line;
        StripBlanks(stripped);
        if (!ReadRuleLine(*made, line, first)) return kLoadMalformed;
        // Blank lines do not use up the first place, so a count may follow them.
        if (!stripped.empty()) first = false;
    }
    return kLoadOk;
}

}  // namespace WCManagerDetail

WCManager& WCManager::Instance() {
    using namespace WCManagerDetail;
    // The lock covers finding or making the instance. The returned reference is used after it is
    // released, so the lists and allocators are not guarded by it.
    std::lock_guard<std::mutex> lock(g_singletonMutex);
    if (g_slot.instance != nullptr) return *g_slot.instance;
    if (!g_slot.dead) {
        g_slot.instance = new WCManager();
        return *g_slot.instance;
    }
    // After process exit began: a store of its own, which nothing is left to free.
    if (g_revived == nullptr) {
        std::fputs("Dead Reference Detected.\n", stderr);
        g_revived = new WCManager();
    }
    return *g_revived;
}

namespace WCManagerDetail {

enum class Form { Unknown, WideText, NarrowText, BinaryArchive, XmlArchive };

// Reads the leading bytes and the header line; reader is where the rest is read from (the stream's
// own reader, or swapped when the form is in the other byte order).
struct Opened {
    zk_int32 result = kLoadOk;
    Form form = Form::Unknown;
    // The byte order of the UTF-16 units in the stream, used by LineReader.
    bool littleUnits = true;
    // True when the stream's byte order differs from the reader's, in which case an archive has to
    // be read through a reader of the opposite order.
    bool swapped = false;
};

Opened OpenForm(ZKIO::ZKEndianInputStreamReader* reader) {
    Opened opened;
    if (reader == nullptr || reader->GetSource() == nullptr || !reader->IsOpen()) {
        opened.result = kLoadMalformed;
        return opened;
    }
    zk_uint8 bytes[2];
    if (reader->Read(bytes, 2) != 2) {
        opened.result = kLoadMalformed;
        return opened;
    }
    const bool readerLittle = reader->GetEndian() == ZKIO::kLittleEndian;
    // The two bytes are combined in the reader's own order, so a mark that reads as 0xFEFF agrees
    // with the reader and 0xFFFE means the stream is the other way round.
    const zk_uint16 value = readerLittle ? static_cast<zk_uint16>(bytes[0] | (bytes[1] << 8))
                                         : static_cast<zk_uint16>((bytes[0] << 8) | bytes[1]);
    switch (value) {
        case 0xFEFF:
        case 0xFFFE: {
            opened.swapped = value == 0xFFFE;
            // Little units result when exactly one of the two is true. A little-endian reader
            // meeting FE FF gets 0xFFFE, so swapped is true and the units are big; a big-endian
            // reader meeting FF FE also swaps and gets little units.
            opened.littleUnits = readerLittle != opened.swapped;
            LineReader header(reader, opened.littleUnits);
            const ZKTX::ZKWString line = header.ReadWide(LineReader::kHeaderUnits);
            // "TEXT" is tested first and wins if the header holds both words. The rest of a header
            // longer than 16 units would be taken as the next line.
            if (Contains(line, u"TEXT"))
                opened.form = Form::WideText;
            else if (Contains(line, u"XML"))
                opened.form = Form::XmlArchive;
            else
                opened.result = kLoadMalformed;
            return opened;
        }
        case 0xFFEF:
        case 0xEFFF:
            opened.swapped = value == 0xEFFF;
            opened.littleUnits = readerLittle != opened.swapped;
            // This form has no header line, so the stream now stands right behind the two bytes.
            opened.form = Form::BinaryArchive;
            return opened;
        // "T" (0x54) and "E" (0x45) give 0x4554 in little-endian order. Both are already consumed,
        // so the rest of the header is searched for "XT" alone.
        case 0x4554: {
            LineReader header(reader, true);
            const ZKTX::ZKWString line = header.ReadNarrow(LineReader::kHeaderUnits);
            if (Contains(line, u"XT"))
                opened.form = Form::NarrowText;
            else
                opened.result = kLoadUnknownForm;
            return opened;
        }
        default:
            opened.result = kLoadUnknownForm;
            return opened;
    }
}

// Loads object from the rest of the stream through an archive reader of the form's flavour.
template <class T>
zk_int32 LoadArchive(ZKIO::ZKReader* input, bool xml, T& object) {
    ZKSZ::ZKSerializer* serializer = ZKSZ::CreateSerializer(xml ? 1 : 0, input, OrSystemHeap(WCManager::Instance().archiveAllocator));
    if (serializer == nullptr) return kLoadArchiveFailed;
    const zk_int32 code = serializer->Serialize(object);
    ZKSZ::DestroySerializer(serializer);
    return code;
}

zk_int32 LoadRuleArchive(ZKIO::ZKReader* input, bool xml, WCRule& rule) {
    // Each cast relies on CreateRule having built the class that belongs to the kind. The switch
    // uses the class kind because the kind field is overwritten by the archive.
    switch (rule.GetClassKind()) {
        case kRulePlain: return LoadArchive(input, xml, static_cast<WCPlainRule&>(rule));
        case kRuleSkipReading: return LoadArchive(input, xml, static_cast<WCSkipReadingRule&>(rule));
        case kRuleExchange: return LoadArchive(input, xml, static_cast<WCExchangeRule&>(rule));
        case kRuleDeleteChar: return LoadArchive(input, xml, static_cast<WCDeleteCharRule&>(rule));
        case kRuleReverse: return LoadArchive(input, xml, static_cast<WCReverseRule&>(rule));
        case kRuleToLower: return LoadArchive(input, xml, static_cast<WCToLowerRule&>(rule));
        case kRuleAlternation: return LoadArchive(input, xml, static_cast<WCAlternationRule&>(rule));
        default: return kLoadMalformed;
    }
}

// Owns what a load made until the store takes it.
template <class T>
struct Made {
    T* object = nullptr;
    ~Made() {
        // The cast to void* finds the start of the complete object when T is a base such as
        // WCRule; it compiles for polymorphic types.
        if (object != nullptr) ZKKR::DeleteObject(object, ZKKR::GetAllocatorOf(dynamic_cast<void*>(object)));
    }
};

}  // namespace WCManagerDetail

// The loaders do not compare ids, so two lexicons may share one. The later one is then counted and
// kept but not returned here.
WCLexicon* FindLexicon(zk_int32 id) {
    for (WCLexicon* lexicon : WCManager::Instance().lexicons)
        if (lexicon->id == id) return lexicon;
    return nullptr;
}

WCRule* FindRule(zk_int32 id) {
    for (WCRule* rule : WCManager::Instance().rules)
        if (rule->id == id) return rule;
    return nullptr;
}

// The rule object goes on the first allocator, and the strings it holds go on the second. An
// unknown kind returns null, as a failed allocation does, so callers that need to tell them apart
// check the kind first.
WCRule* CreateRule(zk_int32 kind, ZKKR::ZKAllocator* objectAllocator, ZKKR::ZKAllocator* ruleAllocator) {
    ZKKR::ZKAllocator* heap = WCManagerDetail::OrSystemHeap(objectAllocator);
    ruleAllocator = WCManagerDetail::OrSystemHeap(ruleAllocator);
    switch (kind) {
        case kRulePlain: return new (heap) WCPlainRule(ruleAllocator);
        case kRuleSkipReading: return new (heap) WCSkipReadingRule(ruleAllocator);
        case kRuleExchange: return new (heap) WCExchangeRule(ruleAllocator);
        case kRuleDeleteChar: return new (heap) WCDeleteCharRule(ruleAllocator);
        case kRuleReverse: return new (heap) WCReverseRule(ruleAllocator);
        case kRuleToLower: return new (heap) WCToLowerRule(ruleAllocator);
        case kRuleAlternation: return new (heap) WCAlternationRule(ruleAllocator);
        default: return nullptr;
    }
}

void StripBlanks(ZKTX::ZKWString& line) {
    zk_size_t kept = 0;
    // Compacts in place: kept never runs ahead of the unit being read, so no unit is overwritten
    // before it is seen. "a b" becomes "ab" with kept at 2.
    for (zk_wchar unit : line)
        if (unit != u' ' && unit != u'\u3000' && unit != u'\t' && unit != u'\r') line[kept++] = unit;
    line.resize(kept);
}

zk_int32 ParseRuleKind(const ZKTX::ZKWString& line) {
    struct Code {
        const char16_t* text;
        zk_int32 kind;
    };
    static const Code kCodes[] = {{u"PLN", kRulePlain},     {u"EXC", kRuleExchange},    {u"ALT", kRuleAlternation},
                                  {u"DEL", kRuleDeleteChar}, {u"SKP", kRuleSkipReading}, {u"RVS", kRuleReverse},
                                  {u"LOW", kRuleToLower}};
    // Table order decides when a line holds several codes, not their position in the line: "LOW
    // PLN" is plain. Matching is case-sensitive and ignores whatever surrounds the code.
    for (const Code& code : kCodes)
        if (WCManagerDetail::Contains(line, code.text)) return code.kind;
    return -1;
}

bool ReadNameLine(ZKTX::ZKWString line, ZKTX::ZKWString& name) { return WCManagerDetail::ValueOf(line, u"name=", name); }

bool ReadIdLine(ZKTX::ZKWString line, zk_int32& id) {
    ZKTX::ZKWString value;
    std::string digits;
    if (!WCManagerDetail::ValueOf(line, u"id=", value) || !WCManagerDetail::Narrow(value, digits)) return false;
    zk_int32 parsed = 0;
    const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), parsed);
    // The end pointer must reach the last digit, so "12x" is refused, and a number too large for
    // the type reports an error. id is written on success alone and otherwise keeps its value.
    if (result.ec != std::errc() || result.ptr != digits.data() + digits.size() || parsed <= 0) return false;
    id = parsed;
    return true;
}

bool ReadScoreLine(ZKTX::ZKWString line, zk_float32& score) {
    ZKTX::ZKWString value;
    std::string digits;
    // The key has no "=" of its own, unlike the other fields, so other text may stand between
    // "score" and the sign.
    if (!WCManagerDetail::ValueOf(line, u"score", value) || !WCManagerDetail::Narrow(value, digits)) return false;
    double parsed = 0.0;
    const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), parsed, std::chars_format::general);
    if (result.ec != std::errc() || result.ptr != digits.data() + digits.size()) return false;
    // Written as a negated range so that "nan", which from_chars accepts, fails as well. The check
    // is made on the double, before it is narrowed.
    if (!(parsed >= 0.0 && parsed <= 1.0)) return false;
    score = static_cast<zk_float32>(parsed);
    return true;
}

bool ReadLanguageLine(ZKTX::ZKWString line, zk_int32& language) {
    ZKTX::ZKWString value;
    if (!WCManagerDetail::ValueOf(line, u"language=", value)) return false;
    // Folds ASCII capitals so that "Japanese" and "ENGLISH" match; other units stay as they are.
    for (zk_wchar& unit : value)
        if (unit >= u'A' && unit <= u'Z') unit = static_cast<zk_wchar>(unit - u'A' + u'a');
    if (value == u"japanese") {
        language = 0;
        return true;
    }
    if (value == u"english") {
        language = 1;
        return true;
    }
    return false;
}

bool ReadExchangeLine(ZKTX::ZKWString line, ZKTX::ZKWString& from, ZKTX::ZKWString& to) {
    StripBlanks(line);
    static const char16_t kSeparator[] = u"<--->";
    const zk_size_t at = line.find(kSeparator);
    if (at == ZKTX::ZKWString::npos) return false;
    // The array size counts the terminator, hence the minus 1. In "ab<--->c" the separator is at 2
    // and after is 7, which leaves "c" as the second side.
    const zk_size_t after = at + (sizeof kSeparator / sizeof kSeparator[0] - 1);
    if (after >= line.size()) return false;
    from.assign(line.begin(), line.begin() + static_cast<std::ptrdiff_t>(at));
    to.assign(line.begin() + static_cast<std::ptrdiff_t>(after), line.end());
    return true;
}

void ReadDeleteLine(const ZKTX::ZKWString& line, std::vector<zk_wchar>& chars) {
    chars.insert(chars.end(), line.begin(), line.end());
}

}  // namespace detail

// A new allocator affects later loads. Objects already in the store still go back to the heap they
// came from.
void SetObjectAllocator(ZKKR::ZKAllocator* allocator) { detail::WCManager::Instance().objectAllocator = allocator; }
void SetArchiveAllocator(ZKKR::ZKAllocator* allocator) { detail::WCManager::Instance().archiveAllocator = allocator; }
void SetRuleAllocator(ZKKR::ZKAllocator* allocator) { detail::WCManager::Instance().ruleAllocator = allocator; }

// A heap that runs out while a load builds its lists ends the load with 7 instead of stopping the
// program; the half-built object is then destroyed.
zk_int32 LoadLexicon(ZKIO::ZKEndianInputStreamReader* reader) {
    using namespace detail;
    using namespace detail::WCManagerDetail;
    const Opened opened = OpenForm(reader);
    if (opened.result != kLoadOk) return opened.result;
    WCManager& store = WCManager::Instance();
    ZKKR::ZKAllocator* heap = OrSystemHeap(store.objectAllocator);
    // Declared outside the transaction so that it outlives it: a half-built object is destroyed on
    // return, after the transaction has ended.
    Made<WCLexicon> made;
    zk_int32 result = kLoadOk;
    bool completed = false;
    try {
        completed = ZKKR::TransactionPoint([&] {
            made.object = new (heap) WCLexicon(heap);
            if (made.object == nullptr) {
                result = kLoadListFailed;
            } else if (opened.form == Form::WideText || opened.form == Form::NarrowText) {
                // The text forms need no swapped reader, because LineReader orders the bytes
                // itself.
                LineReader lines(reader, opened.littleUnits);
                result = ReadTextLexicon(lines, opened.form == Form::NarrowText, *made.object);
            } else {
                ZKIO::ZKEndianInputStreamReader swapped(*reader, reader->GetEndian() == ZKIO::kLittleEndian ? ZKIO::kBigEndian : ZKIO::kLittleEndian);
                result = LoadArchive(opened.swapped ? &swapped : reader, opened.form == Form::XmlArchive, *made.object);
                if (result == kLoadOk && !IsValidLexicon(*made.object)) result = kLoadMalformed;
            }
        });
    } catch (const std::bad_alloc&) {
        completed = false;
    }
    // Tested before result, which may still be kLoadOk when the heap ran out halfway.
    if (!completed) return kLoadListFailed;
    if (result != kLoadOk) return result;
    try {
        // The append is outside the transaction and can itself run out of memory. made still owns
        // the lexicon at that point, so it is destroyed and not leaked.
        store.lexicons.push_back(made.object);
    } catch (const std::bad_alloc&) {
        return kLoadListFailed;
    }
    // Gives up ownership once the list holds the pointer; otherwise the destructor of made would
    // free a lexicon that is in the store.
    made.object = nullptr;
    return kLoadOk;
}

zk_int32 LoadRule(ZKIO::ZKEndianInputStreamReader* reader) {
    using namespace detail;
    using namespace detail::WCManagerDetail;
    const Opened opened = OpenForm(reader);
    if (opened.result != kLoadOk) return opened.result;
    WCManager& store = WCManager::Instance();
    Made<WCRule> made;
    zk_int32 result = kLoadOk;
    bool completed = false;
    try {
        completed = ZKKR::TransactionPoint([&] {
            if (opened.form == Form::WideText || opened.form == Form::NarrowText) {
                LineReader lines(reader, opened.littleUnits);
                // The text forms read their kind line inside ReadTextRule, so it must not be read
                // here too.
                result = ReadTextRule(lines, opened.form == Form::NarrowText, made.object);
                return;
            }
            ZKIO::ZKEndianInputStreamReader swapped(*reader, reader->GetEndian() == ZKIO::kLittleEndian ? ZKIO::kBigEndian : ZKIO::kLittleEndian);
            ZKIO::ZKReader* input = opened.swapped ? &swapped : static_cast<ZKIO::ZKReader*>(reader);
            // The kind line comes first, in the stream's UTF-16.
            LineReader lines(reader, opened.littleUnits);
            // Binary and XML streams both carry this line ahead of the archive data. Reading it
            // through its line feed leaves the stream at the start of the archive.
            const zk_int32 kind = ParseRuleKind(lines.ReadWide(LineReader::kLineUnits));
            if (kind < 0) {
                result = kLoadMalformed;
                return;
            }
            made.object = CreateRule(kind, store.objectAllocator, store.ruleAllocator);
            if (made.object == nullptr) {
                result = kLoadListFailed;
                return;
            }
            result = LoadRuleArchive(input, opened.form == Form::XmlArchive, *made.object);
            // The kind needs no check here, as the rule's own archive reading fails when it does
            // not match the class.
            if (result == kLoadOk && !IsValidEntry(made.object->id, made.object->score, made.object->language))
                result = kLoadMalformed;
        });
    } catch (const std::bad_alloc&) {
        completed = false;
    }
    if (!completed) return kLoadListFailed;
    if (result != kLoadOk) return result;
    try {
        store.rules.push_back(made.object);
    } catch (const std::bad_alloc&) {
        return kLoadListFailed;
    }
    made.object = nullptr;
    return kLoadOk;
}

void ClearLexicons() { detail::WCManager::Instance().ClearLexicons(); }
void ClearRules() { detail::WCManager::Instance().ClearRules(); }
zk_uint32 GetLexiconCount() { return static_cast<zk_uint32>(detail::WCManager::Instance().lexicons.size()); }
zk_uint32 GetRuleCount() { return static_cast<zk_uint32>(detail::WCManager::Instance().rules.size()); }

}  // namespace WordChecker
