#include "ClassLibrary/Core/System/SettingsTable.h"

#include <charconv>
#include <cstring>
#include <string_view>

#include "ClassLibrary/Core/Kernel/ZKDynamicHeap.h"
#include "ClassLibrary/Core/Kernel/ZKHeapManager.h"
#include "ClassLibrary/IO/ZKInputStreamReader.h"
#include "ClassLibrary/IO/ZKMemoryInputStream.h"
#include "ClassLibrary/IO/ZKOutputStreamWriter.h"

namespace ZKSY {

namespace {

typedef ZKTX::ZKWString WString;
constexpr zk_size_t npos = WString::npos;

// The line buffer of Load: a line of at most 1023 bytes and its terminator.
constexpr zk_int32 kLineBufferSize = 1024;
// The scratch heap that holds Load's decoded line, so parsing never touches the shared heaps.
constexpr zk_size_t kScratchHeapSize = 8192;

bool IsBlank(zk_wchar c) { return c == 0x20 || c == 0x09 || c == 0x0D || c == 0x0B || c == 0x08 || c == 0x07; }

// The span of text[first, last) without blanks at either end.
void TrimSpan(const zk_wchar* text, zk_size_t& first, zk_size_t& last) {
    while (first < last && IsBlank(text[first])) ++first;
    while (last > first && IsBlank(text[last - 1])) --last;
}

zk_size_t WideLength(const zk_wchar* text) {
    zk_size_t length = 0;
    while (text[length] != 0) ++length;
    return length;
}

bool IsTrueText(const WString& value) {
    const std::u16string_view text(value.data(), value.size());
    return text == u"true" || text == u"TRUE" || text == u"yes" || text == u"YES";
}

bool IsNumberSpace(zk_wchar c) { return c == ' ' || (c >= 0x09 && c <= 0x0D); }

// Decimal integer as the C library reads it: leading white space, an optional sign, digits up to
// the first other character. Wraps on overflow rather than failing.
zk_int32 ParseInteger(const WString& text) {
    zk_size_t i = 0;
    while (i < text.size() && IsNumberSpace(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    zk_uint32 value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) value = value * 10u + (text[i] - '0');
    return static_cast<zk_int32>(negative ? 0u - value : value);
}

// A decimal floating-point number at the start of the text (after white space), read the same in
// every locale; 0 when there is none.
zk_float64 ParseReal(const WString& text) {
    zk_size_t i = 0;
    while (i < text.size() && IsNumberSpace(text[i])) ++i;
    char ascii[128];
    zk_size_t n = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    // Copy the characters a number can be made of; from_chars then takes the longest valid prefix.
    for (; i < text.size() && n < sizeof(ascii); ++i) {
        const zk_wchar c = text[i];
        if (!((c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-')) break;
        ascii[n++] = static_cast<char>(c);
    }
    double value = 0.0;
    const std::from_chars_result result = std::from_chars(ascii, ascii + n, value, std::chars_format::general);
    if (result.ec == std::errc::invalid_argument) return 0.0;
    // Out of range: from_chars leaves the value alone; the C library answers infinity.
    if (result.ec == std::errc::result_out_of_range) {
        value = 0.0;
        for (zk_size_t k = 0; k < n; ++k) {
            if (ascii[k] == 'e' || ascii[k] == 'E') {
                value = (k + 1 < n && ascii[k + 1] == '-') ? 0.0 : __builtin_huge_val();
                break;
            }
        }
    }
    return negative ? -value : value;
}

struct KeyRef {
    const zk_wchar* text;
    zk_size_t length;
};

}  // namespace

void TrimBlanks(WString& text) {
    zk_size_t first = 0;
    zk_size_t last = text.size();
    TrimSpan(text.data(), first, last);
    text.erase(last);
    text.erase(0, first);
}

// ---- Construction and entries -----------------------------------------------------------------

SettingsTable::SettingsTable(ZKKR::ZKAllocator* allocator) : m_allocator(allocator), m_entries(allocator) {}

SettingsTable::SettingsTable(const SettingsTable& other, ZKKR::ZKAllocator* allocator)
    : m_allocator(allocator), m_entries(allocator) {
    other.ForEach([this](const WString& key, const WString& value) {
        WString keyCopy(key.size(), key.data(), key.GetEncoding(), m_allocator);
        WString valueCopy(value.size(), value.data(), value.GetEncoding(), m_allocator);
        m_entries.insert(keyCopy, valueCopy);
    });
}

SettingsTable::~SettingsTable() {}

WString SettingsTable::MakeString(const zk_wchar* text) const {
    return WString(WideLength(text), text, ZKTX::CS_UTF16, m_allocator);
}

void SettingsTable::Set(const WString& key, const WString& value) {
    auto place = m_entries.find(key);
    if (place == m_entries.end()) {
        WString keyCopy(key.size(), key.data(), key.GetEncoding(), m_allocator);
        place = m_entries.insert(keyCopy, WString(m_allocator)).first;
    }
    place->second.assign(value.data(), value.size());
    place->second.SetEncoding(value.GetEncoding());
}

void SettingsTable::Set(const zk_wchar* key, const zk_wchar* value) { Set(MakeString(key), MakeString(value)); }

const WString* SettingsTable::Find(const zk_wchar* key) const { return Lookup(key); }

const WString* SettingsTable::Lookup(const zk_wchar* key) const {
    auto place = m_entries.find(MakeString(key));
    return place == m_entries.end() ? nullptr : &place->second;
}

bool SettingsTable::Contains(const zk_wchar* key) const { return Lookup(key) != nullptr; }

zk_uint32 SettingsTable::GetCount() const { return m_entries.size(); }

void SettingsTable::Clear() { m_entries.clear(); }

// ---- Reads ------------------------------------------------------------------------------------

WString SettingsTable::Get(const zk_wchar* key, const zk_wchar* defaultValue) const {
    const WString* stored = Lookup(key);
    WString result(m_allocator);
    if (stored != nullptr)
        result.assign(stored->data(), stored->size());
    else
        result.assign(defaultValue, WideLength(defaultValue));
    result.SetEncoding(ZKTX::CS_UTF16);
    ExpandReferences(result);
    return result;
}

zk_int32 SettingsTable::GetInt(const zk_wchar* key, zk_int32 defaultValue) const {
    if (!Contains(key)) return defaultValue;
    return ParseInteger(Get(key, u""));
}

bool SettingsTable::GetBool(const zk_wchar* key, bool defaultValue) const {
    if (!Contains(key)) return defaultValue;
    return IsTrueText(Get(key, u""));
}

zk_float32 SettingsTable::GetFloat(const zk_wchar* key, zk_float32 defaultValue) const {
    if (!Contains(key)) return defaultValue;
    return static_cast<zk_float32>(ParseReal(Get(key, u"")));
}

zk_float64 SettingsTable::GetDouble(const zk_wchar* key, zk_float64 defaultValue) const {
    if (!Contains(key)) return defaultValue;
    return ParseReal(Get(key, u""));
}

// ---- Reference expansion ------------------------------------------------------------------------

void SettingsTable::ExpandReferences(WString& text) const {
    ExpansionBudget budget = {0, kMaxReferenceLookups, kMaxExpansionWork};
    Expand(text, budget);
}

void SettingsTable::Expand(WString& text, ExpansionBudget& budget) const {
    zk_size_t position = 0;
    for (;;) {
        const zk_size_t start = text.find(u"${", position);
        if (start == npos) return;
        position = ExpandAt(text, start, budget);
        if (position == npos) return;
    }
}

zk_size_t SettingsTable::ExpandAt(WString& text, zk_size_t start, ExpansionBudget& budget) const {
    zk_size_t close = text.find(u'}', start + 2);
    if (close == npos) return npos;
    // An inner reference before the closing brace is expanded first; it may bring the brace that
    // closes this one.
    const zk_size_t inner = text.find(u"${", start + 2);
    if (inner != npos && inner < close) {
        // Nesting counts against the depth limit like a value's references do, so that a text of
        // many "${" in a row cannot recurse without end; too deep, the inner text stays as it is.
        if (budget.depth >= kMaxReferenceDepth) return close + 1;
        ++budget.depth;
        const zk_size_t after = ExpandAt(text, inner, budget);
        --budget.depth;
        if (after == npos) return npos;
        close = text.find(u'}', start + 2);
        if (close == npos) return npos;
    }
    // Beyond the depth limit, or with the look-ups or the copying of this read used up, the
    // reference stays text: a value that refers to itself would otherwise expand without end.
    const zk_int64 nameLength = static_cast<zk_int64>(close - start - 2);
    if (budget.depth >= kMaxReferenceDepth || budget.lookups <= 0 || budget.work < nameLength) return close + 1;
    --budget.lookups;
    budget.work -= nameLength;
    const WString name(close - start - 2, text.data() + start + 2, ZKTX::CS_UTF16, m_allocator);
    auto place = m_entries.find(name);
    if (place == m_entries.end() || place->second.empty()) return close + 1;
    const zk_int64 storedLength = static_cast<zk_int64>(place->second.size());
    if (budget.work < storedLength) return close + 1;
    budget.work -= storedLength;
    WString value(place->second.size(), place->second.data(), ZKTX::CS_UTF16, m_allocator);
    ++budget.depth;
    Expand(value, budget);
    --budget.depth;

    // A value that would take the text past the length limit leaves the reference, as an
    // unresolved one does; so does a replacement the remaining copying cannot pay for.
    const zk_size_t referenceLength = close + 1 - start;
    const zk_size_t tail = text.size() - (close + 1);
    if (value.size() > referenceLength && text.size() - referenceLength + value.size() > kMaxExpandedLength)
        return close + 1;
    const zk_int64 cost = static_cast<zk_int64>(value.size() + tail);
    if (budget.work < cost) return close + 1;
    budget.work -= cost;
    text.replace(start, referenceLength, value.data(), value.size());
    return start + value.size();
}

// ---- Properties text --------------------------------------------------------------------------

bool SettingsTable::Load(ZKIO::ZKInputStream* stream, zk_uint8 encoding, bool overwrite) {
    if (stream == nullptr) return false;

    // The decoded line lives on a private heap over a stack buffer, registered with the heap
    // manager for the length of the read so that releases find it.
    alignas(16) unsigned char scratchBuffer[kScratchHeapSize];
    ZKKR::ZKDynamicHeap<ZKKR::ZKRegularHeap, ZKKR::ZKDefaultHeapStrategy, ZKKR::ZKSingleThreadingPolicy> scratch(
        ZKKR::ZKHeapManager::NewHeapId());
    if (!ZKKR::HeapInitializeOnBlock(scratch, scratchBuffer, sizeof(scratchBuffer), 0)) return false;

    bool loaded = false;
    {
        WString line(scratch.GetAllocator());
        line.reserve(kLineBufferSize);
        ZKIO::ZKInputStreamReader reader(stream);
        char bytes[kLineBufferSize];
        bool firstLine = true;
        // A source that has ended is not asked again: some answer 0 rather than failing, which
        // would read as endless empty characters.
        while (reader.IsGood()) {
            // The reader stores up to count + 1 characters before its terminator.
            const zk_int32 count = reader.ReadUntil(bytes, kLineBufferSize - 2, '\n', true);
            if (count < 0) break;
            if (count == 0) continue;
            const char* text = bytes;
            zk_int32 length = count;
            if (firstLine) {
                firstLine = false;
                if (encoding == ZKTX::CS_UTF8 && length >= 3 && std::memcmp(text, "\xEF\xBB\xBF", 3) == 0) {
                    text += 3;
                    length -= 3;
                } else if (encoding == ZKTX::CS_UTF16 && length >= 2 && std::memcmp(text, "\xFE\xFF", 2) == 0) {
                    text += 2;
                    length -= 2;
                }
            }
            line.clear();
            line.SetEncoding(ZKTX::CS_UTF16);
            if (length > 0) line.appendConverted(text, length, encoding);

            // Comment lines, lines without "=" and empty lines carry nothing.
            if (line.empty() || line[0] == u'#') continue;
            zk_size_t end = line.find(u'#');
            if (end == npos) end = line.size();
            const zk_size_t equals = line.find(u'=');
            if (equals == npos || equals >= end) continue;
            zk_size_t keyFirst = 0;
            zk_size_t keyLast = equals;
            zk_size_t valueFirst = equals + 1;
            zk_size_t valueLast = end;
            TrimSpan(line.data(), keyFirst, keyLast);
            TrimSpan(line.data(), valueFirst, valueLast);

            const WString key(keyLast - keyFirst, line.data() + keyFirst, line.GetEncoding(), m_allocator);
            const WString value(valueLast - valueFirst, line.data() + valueFirst, line.GetEncoding(), m_allocator);
            auto place = m_entries.find(key);
            if (place == m_entries.end()) {
                m_entries.insert(key, value);
            } else if (overwrite) {
                place->second.assign(value.data(), value.size());
                place->second.SetEncoding(value.GetEncoding());
            }
            loaded = true;
        }
    }
    scratch.Release();
    return loaded;
}

bool SettingsTable::LoadFromText(const char* text, zk_uint32 length, zk_uint8 encoding, bool overwrite) {
    ZKIO::ZKMemoryInputStream stream(text, length);
    return Load(&stream, encoding, overwrite);
}

bool SettingsTable::Save(ZKIO::ZKOutputStream* stream, zk_uint8 encoding) const {
    ZKIO::ZKOutputStreamWriter writer(stream);
    static const zk_wchar kWideSeparator[] = u"\t = \t";
    if (encoding == ZKTX::CS_UTF16) {
        ForEach([&writer](const WString& key, const WString& value) {
            writer.Write(key.data(), static_cast<zk_uint32>(key.size()));
            writer.Write(kWideSeparator, 5);
            writer.Write(value.data(), static_cast<zk_uint32>(value.size()));
            writer.Write(u"\n", 1);
        });
        return true;
    }
    ZKTX::ZKString separator(m_allocator);
    separator.InsertConverted(0, kWideSeparator, 5, encoding);
    ForEach([&](const WString& key, const WString& value) {
        ZKTX::ZKString narrowKey(m_allocator);
        ZKTX::ZKString narrowValue(m_allocator);
        if (!key.empty()) narrowKey.InsertConverted(0, key.data(), static_cast<zk_int32>(key.size()), encoding);
        if (!value.empty())
            narrowValue.InsertConverted(0, value.data(), static_cast<zk_int32>(value.size()), encoding);
        writer.Write(narrowKey.data(), static_cast<zk_uint32>(narrowKey.size()));
        writer.Write(separator.data(), static_cast<zk_uint32>(separator.size()));
        writer.Write(narrowValue.data(), static_cast<zk_uint32>(narrowValue.size()));
        writer.Write("\n", 1);
    });
    return true;
}

}  // namespace ZKSY
