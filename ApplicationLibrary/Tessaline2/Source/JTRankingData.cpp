/*
 * Keeps the values of ranking scores and converts them between integer, double, text and binary
 * form. A score written through the output class becomes one Variant at the end of its list; the
 * input class walks such a list with a cursor, and each typed read converts the current Variant to
 * the type asked for, whatever type it was stored as. Two collections hold copies of these
 * entries. Variant takes no lock, so the classes around it guard their lists with a mutex of their
 * own. Allocations mostly run inside a transaction point, which turns a shortage of memory into a
 * false result to be logged or returned.
 */
#include "ApplicationLibrary/Tessaline2/Source/JTRankingData.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include "ApplicationLibrary/Tessaline2/Source/JTLibrary.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"

namespace ZKJTD {

namespace VariantDetail {

// At most this many characters of a text take part in a number.
constexpr zk_uint32 kNumberCharacters = 16;

// The six ASCII white-space characters, tested directly, so the answer does not depend on a
// locale.
bool IsBlank(zk_wchar c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\v' || c == u'\f'; }

// The first characters of the text (at most 16) as narrow text, for the number readers.
zk_uint32 Prefix(const ZKTX::ZKWString* text, char* out) {
    // The output buffer must hold kNumberCharacters + 1 characters, here 17, because the
    // terminator comes on top. A null text answers 0 and leaves the buffer unwritten, so callers
    // must go by the returned length and not by the terminator.
    zk_uint32 count = 0;
    if (text == nullptr) return 0;
    while (count < text->size() && count < kNumberCharacters) {
        const zk_wchar c = (*text)[count];
        // Only the characters of a number matter; anything else ends it anyway.
        out[count] = c < 0x80 ? static_cast<char>(c) : '\x7f';
        ++count;
    }
    out[count] = '\0';
    return count;
}

// The decimal integer at the start of the text, saturated to 64 bits; 0 when there is none.
zk_int64 ParseInteger(const ZKTX::ZKWString* text) {
    // Leading blanks and the sign count toward the 16 characters, and digits beyond them are
    // dropped. For example, two blanks followed by -42pt give -42: the blanks are skipped, the
    // sign is noted, 42 is collected and the p ends the loop.
    char buffer[kNumberCharacters + 1];
    const zk_uint32 length = Prefix(text, buffer);
    zk_uint32 at = 0;
    while (at < length && IsBlank(static_cast<zk_wchar>(buffer[at]))) ++at;
    bool negative = false;
    if (at < length && (buffer[at] == '+' || buffer[at] == '-')) negative = buffer[at++] == '-';
    zk_int64 value = 0;
    for (; at < length && buffer[at] >= '0' && buffer[at] <= '9'; ++at) value = value * 10 + (buffer[at] - '0');
    return negative ? -value : value;  // 16 characters cannot overflow 64 bits
}

// The decimal number (with fraction and exponent) at the start of the text; 0 when there is none.
zk_float64 ParseDouble(const ZKTX::ZKWString* text) {
    // Blanks and the sign are consumed by hand because std::from_chars skips no white space and
    // does not accept a leading plus. A blank followed by +2.5e1x therefore reaches it as 2.5e1x
    // and gives 25.0, the x being left unread.
    char buffer[kNumberCharacters + 1];
    const zk_uint32 length = Prefix(text, buffer);
    zk_uint32 at = 0;
    while (at < length && IsBlank(static_cast<zk_wchar>(buffer[at]))) ++at;
    bool negative = false;
    if (at < length && (buffer[at] == '+' || buffer[at] == '-')) negative = buffer[at++] == '-';
    zk_float64 value = 0.0;
    const std::from_chars_result parsed =
        std::from_chars(buffer + at, buffer + length, value, std::chars_format::general);
    if (parsed.ec != std::errc()) {
        if (parsed.ec != std::errc::result_out_of_range) return 0.0;
    }
    return negative ? -value : value;
}

// The floor of the double within the integer type's range; NaN gives 0.
template <class Integer>
Integer Floor(zk_float64 value) {
    // NaN needs a test of its own, since its comparisons below would both be false and it would
    // reach the cast.
    if (std::isnan(value)) return 0;
    const zk_float64 floored = std::floor(value);
    // Both limits are tested before the cast, because casting a double outside the integer's range
    // is undefined. The upper test uses >= since the largest 64-bit integer rounds up to 2^63 as a
    // double, which no longer fits. For 32 bits, -2.5 gives -3 and 3e9 gives 2147483647.
    if (floored <= static_cast<zk_float64>(std::numeric_limits<Integer>::min()))
        return std::numeric_limits<Integer>::min();
    if (floored >= static_cast<zk_float64>(std::numeric_limits<Integer>::max()))
        return std::numeric_limits<Integer>::max();
    return static_cast<Integer>(floored);
}

// Clamps instead of cutting off the high bits: 3000000000 becomes 2147483647, not a negative
// number.
zk_int32 Saturate32(zk_int64 value) {
    if (value < std::numeric_limits<zk_int32>::min()) return std::numeric_limits<zk_int32>::min();
    if (value > std::numeric_limits<zk_int32>::max()) return std::numeric_limits<zk_int32>::max();
    return static_cast<zk_int32>(value);
}

// Shifts instead of copying memory, so the byte order is the same on any processor. The value
// 0x01020304 with size 4 is stored as 04 03 02 01. The size must not exceed 8, the width of the
// value.
void StoreLittleEndian(zk_uint64 value, zk_uint32 size, zk_uint8* out) {
    for (zk_uint32 i = 0; i < size; ++i) out[i] = static_cast<zk_uint8>(value >> (8 * i));
}

// Copies the bytes into buffer (at most capacity) and answers the full size.
zk_uint32 CopyOut(const zk_uint8* bytes, zk_uint32 size, void* buffer, zk_uint32 capacity) {
    // A null buffer turns the call into a pure size query. With a buffer the answer is still the
    // full size, so a result larger than the capacity tells the caller that the data was cut.
    if (buffer != nullptr && size != 0) std::memcpy(buffer, bytes, size < capacity ? size : capacity);
    return size;
}

}  // namespace VariantDetail

// ---- Variant ------------------------------------------------------------------------------------

Variant::Variant() : m_kind(KIND_EMPTY) { m_value.int64Value = 0; }

// The whole 8-byte integer member is zeroed first, so the part not covered by the 32-bit value has
// a defined content.
Variant::Variant(zk_int32 value) : m_kind(KIND_INT32) {
    m_value.int64Value = 0;
    m_value.int32Value = value;
}

// Joins two halves into one 64-bit value. The high half passes through unsigned types so that no
// negative number is shifted; high 1 and low 2 give 4294967298, high -1 and low 0xFFFFFFFE give
// -2.
Variant::Variant(zk_int32 high, zk_uint32 low) : m_kind(KIND_INT64) {
    m_value.int64Value = static_cast<zk_int64>((static_cast<zk_uint64>(static_cast<zk_uint32>(high)) << 32) | low);
}

Variant::Variant(zk_float64 value) : m_kind(KIND_DOUBLE) { m_value.doubleValue = value; }

// The kind is string from the start, even when no memory is found; the text pointer is then null.
// Code that uses the pointer must therefore test it, and the readers below treat null as an empty
// text. A null argument is different: it yields a real, empty string object.
Variant::Variant(const zk_wchar* text) : m_kind(KIND_STRING) {
    m_value.text = new (GetLibraryAllocator()) ZKTX::ZKWString(GetLibraryAllocator());
    if (m_value.text == nullptr) {
        LogOutOfMemory(__FILE__, __LINE__);
        return;
    }
    if (text != nullptr && !ZKKR::TransactionPoint([&] { m_value.text->assign(text); })) {
        ZKKR::DeleteObject(m_value.text, GetLibraryAllocator());
        m_value.text = nullptr;
        LogOutOfMemory(__FILE__, __LINE__);
    }
}

// Starts out empty and becomes binary only once the block exists, so a binary Variant has a
// non-null block even for size 0, for which one byte is allocated. A null data pointer with a size
// gives a block of zeros.
Variant::Variant(const void* data, zk_uint32 size) : m_kind(KIND_EMPTY) {
    m_value.int64Value = 0;
    void* block = GetLibraryAllocator()->AllocateAligned(size != 0 ? size : 1, 16);
    if (block == nullptr) {
        LogOutOfMemory(__FILE__, __LINE__);
        return;
    }
    if (data != nullptr && size != 0) std::memcpy(block, data, size);
    else if (size != 0) std::memset(block, 0, size);
    m_kind = KIND_BINARY;
    m_value.binary.size = size;
    m_value.binary.data = static_cast<zk_uint8*>(block);
}

Variant::Variant(const Variant& other) : m_kind(KIND_EMPTY) {
    m_value.int64Value = 0;
    CopyFrom(other);
}

Variant& Variant::operator=(const Variant& other) {
    // Without this test a self-assignment would free the text or block in Clear and then try to
    // copy from it.
    if (this == &other) return *this;
    Clear();
    CopyFrom(other);
    return *this;
}

Variant::~Variant() { Clear(); }

// Splits the value into the two halves that the constructor above joins again, so all 64 bits
// survive, sign included.
Variant Variant::FromInt64(zk_int64 value) {
    const zk_uint64 bits = static_cast<zk_uint64>(value);
    return Variant(static_cast<zk_int32>(static_cast<zk_uint32>(bits >> 32)), static_cast<zk_uint32>(bits));
}

// Overwrites the kind and value without freeing anything, so this object must own nothing on
// entry. The copy constructor ensures that by starting empty, the assignment by calling Clear
// first.
void Variant::CopyFrom(const Variant& other) {
    switch (other.m_kind) {
        case KIND_INT32:
        case KIND_INT64:
        case KIND_DOUBLE:
            m_kind = other.m_kind;
            m_value = other.m_value;
            break;
        case KIND_STRING: {
            const ZKTX::ZKWString text = other.ToString();
            // The deep copy is built in a temporary and its pointer is then taken over. Marking
            // the temporary empty afterwards is essential: its destructor would otherwise free the
            // text that this object now holds.
            Variant copy(text.c_str());
            m_kind = KIND_STRING;
            m_value.text = copy.m_value.text;
            copy.m_kind = KIND_EMPTY;
            break;
        }
        case KIND_BINARY: {
            Variant copy(other.m_value.binary.data, other.m_value.binary.size);
            // The kind comes from the temporary and not from the source: if its block could not be
            // allocated, the temporary is empty, and so this object becomes empty too instead of
            // claiming a block it lacks.
            m_kind = copy.m_kind;
            m_value = copy.m_value;
            copy.m_kind = KIND_EMPTY;
            break;
        }
        default:
            m_kind = KIND_EMPTY;
            m_value.int64Value = 0;
            break;
    }
}

// Frees what the kind says is owned and returns to the empty state, so a second call does nothing.
// The kind must always match the active member of the value, since it alone decides which pointer
// is freed.
void Variant::Clear() {
    if (m_kind == KIND_STRING && m_value.text != nullptr) ZKKR::DeleteObject(m_value.text, GetLibraryAllocator());
    if (m_kind == KIND_BINARY && m_value.binary.data != nullptr) GetLibraryAllocator()->Free(m_value.binary.data);
    m_kind = KIND_EMPTY;
    m_value.int64Value = 0;
}

// The source kind decides how a value that is too large is treated. A 64-bit integer keeps its low
// 32 bits, so 4294967298 gives 2, while the same digits held as text are clamped to 2147483647.
// Doubles are rounded down and clamped. Binary and empty values give 0.
zk_int32 Variant::ToInt32() const {
    switch (m_kind) {
        case KIND_INT32:
            return m_value.int32Value;
        case KIND_INT64:
            return static_cast<zk_int32>(static_cast<zk_uint32>(static_cast<zk_uint64>(m_value.int64Value)));
        case KIND_DOUBLE:
            return VariantDetail::Floor<zk_int32>(m_value.doubleValue);
        case KIND_STRING:
            return VariantDetail::Saturate32(VariantDetail::ParseInteger(m_value.text));
        default:
            return 0;
    }
}

zk_int64 Variant::ToInt64() const {
    switch (m_kind) {
        case KIND_INT32:
            return m_value.int32Value;
        case KIND_INT64:
            return m_value.int64Value;
        case KIND_DOUBLE:
            return VariantDetail::Floor<zk_int64>(m_value.doubleValue);
        case KIND_STRING:
            return VariantDetail::ParseInteger(m_value.text);
        default:
            return 0;
    }
}

// A 64-bit integer above 2^53 in magnitude may be rounded here, as a double has only 53 bits of
// precision.
zk_float64 Variant::ToDouble() const {
    switch (m_kind) {
        case KIND_INT32:
            return m_value.int32Value;
        case KIND_INT64:
            return static_cast<zk_float64>(m_value.int64Value);
        case KIND_DOUBLE:
            return m_value.doubleValue;
        case KIND_STRING:
            return VariantDetail::ParseDouble(m_value.text);
        default:
            return 0.0;
    }
}

// Binary and empty values give an empty text. The casts to long and long long make the arguments
// match the format codes, since the width of long differs between platforms.
ZKTX::ZKWString Variant::ToString() const {
    ZKTX::ZKWString text(GetLibraryAllocator());
    switch (m_kind) {
        case KIND_INT32:
            text.format(u"%ld", static_cast<long>(m_value.int32Value));
            break;
        case KIND_INT64:
            text.format(u"%lld", static_cast<long long>(m_value.int64Value));
            break;
        case KIND_DOUBLE:
            text.format(u"%lf", m_value.doubleValue);
            break;
        case KIND_STRING:
            if (m_value.text != nullptr) ZKKR::TransactionPoint([&] { text.assign(*m_value.text); });
            break;
        default:
            break;
    }
    return text;
}

// The answer depends on the kind. Numbers and texts report their full size even when the buffer is
// smaller. A binary block reports its full size only for a null buffer, and otherwise the number
// of bytes copied. ReadBinary relies on this difference.
zk_uint32 Variant::ToBinary(void* buffer, zk_uint32 capacity) const {
    zk_uint8 bytes[8];
    switch (m_kind) {
        case KIND_INT32:
            VariantDetail::StoreLittleEndian(static_cast<zk_uint32>(m_value.int32Value), 4, bytes);
            return VariantDetail::CopyOut(bytes, 4, buffer, capacity);
        case KIND_INT64:
            VariantDetail::StoreLittleEndian(static_cast<zk_uint64>(m_value.int64Value), 8, bytes);
            return VariantDetail::CopyOut(bytes, 8, buffer, capacity);
        case KIND_DOUBLE: {
            zk_uint64 bits;
            // The bit pattern is taken by memcpy, the defined way to view a double as an integer.
            // The value 1.0 is written as six zero bytes followed by F0 3F.
            std::memcpy(&bits, &m_value.doubleValue, sizeof(bits));
            VariantDetail::StoreLittleEndian(bits, 8, bytes);
            return VariantDetail::CopyOut(bytes, 8, buffer, capacity);
        }
        case KIND_STRING: {
            if (m_value.text == nullptr) return 0;
            const zk_uint32 units = static_cast<zk_uint32>(m_value.text->size());
            if (buffer != nullptr) {
                zk_uint8* out = static_cast<zk_uint8*>(buffer);
                // Units are written low byte first, and an odd capacity ends in half a unit. For
                // the text abc and capacity 5 the bytes are 61 00 62 00 63, and the answer is
                // still 6.
                for (zk_uint32 i = 0; i < units && 2 * i < capacity; ++i) {
                    const zk_uint16 unit = static_cast<zk_uint16>((*m_value.text)[i]);
                    out[2 * i] = static_cast<zk_uint8>(unit);
                    if (2 * i + 1 < capacity) out[2 * i + 1] = static_cast<zk_uint8>(unit >> 8);
                }
            }
            return units * 2;
        }
        case KIND_BINARY: {
            if (buffer == nullptr) return m_value.binary.size;
            const zk_uint32 copied = m_value.binary.size < capacity ? m_value.binary.size : capacity;
            if (copied != 0) std::memcpy(buffer, m_value.binary.data, copied);
            return copied;
        }
        default:
            return 0;
    }
}

// ---- Property -----------------------------------------------------------------------------------

RankingProperty::RankingProperty(const zk_wchar* platformName)
    : m_strings(GetLibraryAllocator()), m_types(GetLibraryAllocator()), m_platformName(GetLibraryAllocator()) {
    if (platformName != nullptr) m_platformName = platformName;
    struct Entry {
        const zk_wchar* name;
        zk_uint32 code;
    };
    static constexpr Entry kTypes[] = {{u"I32", kTypeInt32},
                                       {u"I64", kTypeInt64},
                                       {u"F64", kTypeDouble},
                                       {u"STR", kTypeString},
                                       {u"BIN", kTypeBinary}};
    for (const Entry& entry : kTypes) {
        // Each type is added in its own transaction, so a shortage of memory loses that one entry
        // and the loop goes on with the next.
        const bool added = ZKKR::TransactionPoint([&] {
            NamedType type{ZKTX::ZKWString(GetLibraryAllocator()), entry.code};
            type.name = entry.name;
            m_types.push_back(type);
        });
        if (!added) LogOutOfMemory(__FILE__, __LINE__);
    }
}

RankingProperty::~RankingProperty() {
    {
        ZKKR::ScopedLock lock(m_mutex);
        m_strings.clear();
    }
    Log(ZKJT::LOG_LEVEL_ERROR, u"ランキングのプロパティ情報を解放しました");
}

// A linear search through the table filled by the constructor; a null or unregistered name answers
// 0.
zk_uint32 RankingProperty::GetTypeCode(const zk_wchar* name) const {
    if (name == nullptr) return 0;
    ZKKR::ScopedLock lock(m_mutex);
    for (const NamedType& type : m_types)
        if (type.name == name) return type.code;
    return 0;
}

zk_uint32 RankingProperty::GetTypeCount() const {
    ZKKR::ScopedLock lock(m_mutex);
    return static_cast<zk_uint32>(m_types.size());
}

zk_uint32 RankingProperty::GetStringCount() const {
    ZKKR::ScopedLock lock(m_mutex);
    return static_cast<zk_uint32>(m_strings.size());
}

// ---- Score output -------------------------------------------------------------------------------

RankingScoreOutput::RankingScoreOutput()
    : m_characterId(0),
      m_rankingName(GetLibraryAllocator()),
      m_scores(GetLibraryAllocator()),
      m_reserved(0),
      m_attachedText(GetLibraryAllocator()) {}

// Delegates to the default constructor first, because the assignment locks this object's mutex and
// swaps with its members, which must already be built.
RankingScoreOutput::RankingScoreOutput(const RankingScoreOutput& other) : RankingScoreOutput() { *this = other; }

RankingScoreOutput& RankingScoreOutput::operator=(const RankingScoreOutput& other) {
    if (this == &other) return *this;
    // The source is copied into locals under its own lock, and the locals are moved in under this
    // object's lock. The two locks are never held together, so two threads assigning a pair of
    // objects to each other cannot deadlock.
    ZKJT::JTPlayerDataHandle player;
    zk_int32 characterId;
    ZKTX::ZKWString name(GetLibraryAllocator());
    LibraryVector<Variant> scores(GetLibraryAllocator());
    zk_uint32 reserved;
    ZKTX::ZKWString attached(GetLibraryAllocator());
    {
        ZKKR::ScopedLock lock(other.m_mutex);
        player = other.m_player;
        characterId = other.m_characterId;
        reserved = other.m_reserved;
        // Text copies throw only inside a transaction; outside one a failure would panic.
        if (!ZKKR::TransactionPoint([&] {
                name = other.m_rankingName;
                attached = other.m_attachedText;
                scores = other.m_scores;
            }))
            LogOutOfMemory(__FILE__, __LINE__);
    }
    ZKKR::ScopedLock lock(m_mutex);
    m_player = player;
    m_characterId = characterId;
    m_reserved = reserved;
    // Swapping needs no allocation. The locals then hold the old contents and, being declared
    // before the lock, are destroyed after it is released, so the old texts and scores are freed
    // outside it.
    m_rankingName.swap(name);
    m_attachedText.swap(attached);
    m_scores.swap(scores);
    return *this;
}

RankingScoreOutput::~RankingScoreOutput() {}

// The returned handle is built before the lock is released and holds its own reference, so it
// stays valid when another thread sets a different player.
ZKJT::JTPlayerDataHandle RankingScoreOutput::GetPlayer() const {
    ZKKR::ScopedLock lock(m_mutex);
    return m_player;
}

zk_int32 RankingScoreOutput::GetCharacterId() const {
    ZKKR::ScopedLock lock(m_mutex);
    return m_characterId;
}

ZKTX::ZKWString RankingScoreOutput::GetRankingName() const {
    ZKKR::ScopedLock lock(m_mutex);
    return m_rankingName;
}

// The order of the writes is the order of the scores; nothing but the Variant's kind records which
// write call was used.
bool RankingScoreOutput::Append(const Variant& value) {
    ZKKR::ScopedLock lock(m_mutex);
    if (ZKKR::TransactionPoint([&] { m_scores.push_back(value); })) return true;
    Log(ZKJT::LOG_LEVEL_ERROR, u"メモリ不足のためスコア値を書き込めません。");
    return false;
}

bool RankingScoreOutput::WriteBinary(const void* data, zk_uint32 size) { return Append(Variant(data, size)); }
bool RankingScoreOutput::WriteString(const zk_wchar* text) { return Append(Variant(text)); }
bool RankingScoreOutput::WriteDouble(zk_float64 value) { return Append(Variant(value)); }
bool RankingScoreOutput::WriteInt32(zk_int32 value) { return Append(Variant(value)); }
bool RankingScoreOutput::WriteInt64(zk_int64 value) { return Append(Variant::FromInt64(value)); }

void RankingScoreOutput::SetAttachedText(const zk_wchar* text) {
    ZKKR::ScopedLock lock(m_mutex);
    if (!ZKKR::TransactionPoint([&] { m_attachedText = text != nullptr ? text : u""; }))
        LogOutOfMemory(__FILE__, __LINE__);
}

void RankingScoreOutput::SetPlayer(const ZKJT::JTPlayerDataHandle& player) {
    ZKKR::ScopedLock lock(m_mutex);
    m_player = player;
}

void RankingScoreOutput::SetCharacterId(zk_int32 characterId) {
    ZKKR::ScopedLock lock(m_mutex);
    m_characterId = characterId;
}

void RankingScoreOutput::SetRankingName(const ZKTX::ZKWString& name) {
    ZKKR::ScopedLock lock(m_mutex);
    if (!ZKKR::TransactionPoint([&] { m_rankingName = name; })) LogOutOfMemory(__FILE__, __LINE__);
}

// Hands out a copy, so the caller can walk the scores without the lock while other threads go on
// appending.
LibraryVector<Variant> RankingScoreOutput::GetScores() const {
    ZKKR::ScopedLock lock(m_mutex);
    LibraryVector<Variant> scores(GetLibraryAllocator());
    if (!ZKKR::TransactionPoint([&] { scores = m_scores; })) LogOutOfMemory(__FILE__, __LINE__);
    return scores;
}

ZKTX::ZKWString RankingScoreOutput::GetAttachedText() const {
    ZKKR::ScopedLock lock(m_mutex);
    return m_attachedText;
}

// ---- Score input --------------------------------------------------------------------------------

RankingScoreInput::RankingScoreInput()
    : m_characterId(0),
      m_rankingName(GetLibraryAllocator()),
      m_number1(0),
      m_number2(0),
      m_scores(GetLibraryAllocator()),
      m_cursor(0),
      m_attachedText(GetLibraryAllocator()) {}

RankingScoreInput::RankingScoreInput(const RankingScoreInput& other) : RankingScoreInput() { CopyFields(other); }

RankingScoreInput& RankingScoreInput::operator=(const RankingScoreInput& other) {
    if (this != &other) CopyFields(other);
    return *this;
}

// Copies through locals like the output class, holding one lock at a time. The cursor is copied as
// well, so the copy goes on reading where the source stood.
void RankingScoreInput::CopyFields(const RankingScoreInput& other) {
    ZKJT::JTPlayerDataHandle player;
    zk_int32 characterId, number1, number2, cursor;
    ZKTX::ZKWString name(GetLibraryAllocator());
    ZKTX::ZKWString attached(GetLibraryAllocator());
    LibraryVector<Variant> scores(GetLibraryAllocator());
    bool scoresCopied;
    {
        ZKKR::ScopedLock lock(other.m_mutex);
        player = other.m_player;
        characterId = other.m_characterId;
        number1 = other.m_number1;
        number2 = other.m_number2;
        cursor = other.m_cursor;
        if (!ZKKR::TransactionPoint([&] {
                name = other.m_rankingName;
                attached = other.m_attachedText;
            }))
            LogOutOfMemory(__FILE__, __LINE__);
        // A transaction separate from the one for the texts, so that a failure there does not keep
        // the scores from being copied. Its result is kept because it decides below whether the
        // score list is replaced.
        scoresCopied = ZKKR::TransactionPoint([&] {
            scores.reserve(other.m_scores.size());
            scores.assign(other.m_scores.begin(), other.m_scores.end());
        });
        if (!scoresCopied) LogOutOfMemory(__FILE__, __LINE__);
    }
    ZKKR::ScopedLock lock(m_mutex);
    m_player = player;
    m_characterId = characterId;
    m_number1 = number1;
    m_number2 = number2;
    m_cursor = cursor;
    m_rankingName.swap(name);
    m_attachedText.swap(attached);
    // Scores that could not be copied stay as they were.
    if (scoresCopied) m_scores.swap(scores);
}

RankingScoreInput::~RankingScoreInput() {}

ZKJT::JTPlayerDataHandle RankingScoreInput::GetPlayer() const {
    ZKKR::ScopedLock lock(m_mutex);
    return m_player;
}

zk_int32 RankingScoreInput::GetCharacterId() const {
    ZKKR::ScopedLock lock(m_mutex);
    return m_characterId;
}

ZKTX::ZKWString RankingScoreInput::GetRankingName() const {
    ZKKR::ScopedLock lock(m_mutex);
    return m_rankingName;
}

// Zero stands for no number. GetNumber1 takes the lock itself, so none is taken here.
bool RankingScoreInput::HasNumber1() const { return GetNumber1() != 0; }

zk_int32 RankingScoreInput::GetNumber1() const {
    ZKKR::ScopedLock lock(m_mutex);
    return m_number1;
}

zk_int32 RankingScoreInput::GetNumber2() const {
    ZKKR::ScopedLock lock(m_mutex);
    return m_number2;
}

// An empty list is at its end at once. Asking this before a read avoids the error line that
// Current logs when nothing is left.
bool RankingScoreInput::IsEnd() const {
    ZKKR::ScopedLock lock(m_mutex);
    return m_cursor >= static_cast<zk_int64>(m_scores.size());
}

// Expects the caller to hold the mutex and takes none itself. The pointer leads into the score
// list and must not be used after the lock is released, since AddScore may move the elements.
const Variant* RankingScoreInput::Current() const {
    if (m_cursor < 0 || m_cursor >= static_cast<zk_int64>(m_scores.size())) {
        Log(ZKJT::LOG_LEVEL_ERROR, u"読み出し可能なスコアーがありません");
        return nullptr;
    }
    return &m_scores[static_cast<size_t>(m_cursor)];
}

// A null buffer only asks for the size: the cursor stays, so the same score can then be fetched
// with a buffer of the right length. With a buffer the cursor moves on even if the data was cut,
// and for a binary block the size reported is the number of bytes copied.
bool RankingScoreInput::ReadBinary(void* buffer, zk_uint32 capacity, zk_uint32* size) {
    ZKKR::ScopedLock lock(m_mutex);
    const Variant* value = Current();
    if (value == nullptr) return false;
    // The full size, even when a block is cut to the buffer.
    const zk_uint32 full = value->ToBinary(nullptr, 0);
    if (buffer != nullptr) {
        const zk_uint32 copied = value->ToBinary(buffer, capacity);
        if (size != nullptr) *size = value->GetKind() == Variant::KIND_BINARY ? copied : full;
        ++m_cursor;
    } else if (size != nullptr) {
        *size = full;
    }
    return true;
}

// The shared body of the four typed reads below; the conversion is passed as a pointer to a
// Variant member. The conversion itself reports no failure: a score holding the text 12x read as
// an integer gives 12, a binary one 0. A null result still moves the cursor, which skips one
// score, unlike a null buffer in ReadBinary.
template <class R>
bool RankingScoreInput::ReadConverted(R* result, R (Variant::*convert)() const) {
    ZKKR::ScopedLock lock(m_mutex);
    const Variant* value = Current();
    if (value == nullptr) return false;
    if (result != nullptr) *result = (value->*convert)();
    ++m_cursor;
    return true;
}

bool RankingScoreInput::ReadString(ZKTX::ZKWString* text) { return ReadConverted(text, &Variant::ToString); }

bool RankingScoreInput::ReadDouble(zk_float64* result) { return ReadConverted(result, &Variant::ToDouble); }

bool RankingScoreInput::ReadInt64(zk_int64* result) { return ReadConverted(result, &Variant::ToInt64); }

bool RankingScoreInput::ReadInt32(zk_int32* result) { return ReadConverted(result, &Variant::ToInt32); }

void RankingScoreInput::Rewind() {
    ZKKR::ScopedLock lock(m_mutex);
    m_cursor = 0;
}

// The sum is formed in 64 bits so that a large count cannot overflow, and the cursor is kept
// between 0 and the number of scores. True means only that the target lay beyond the end. With 5
// scores and the cursor at 3, a count of 2 gives 5 and false, 3 gives 5 and true, and -4 gives 0
// and false.
bool RankingScoreInput::Skip(zk_int32 count) {
    ZKKR::ScopedLock lock(m_mutex);
    const zk_int64 target = static_cast<zk_int64>(m_cursor) + count;
    const zk_int64 end = static_cast<zk_int64>(m_scores.size());
    if (target < 0) {
        m_cursor = 0;
        return false;
    }
    if (target > end) {
        m_cursor = static_cast<zk_int32>(end);
        return true;
    }
    m_cursor = static_cast<zk_int32>(target);
    return false;
}

ZKTX::ZKWString RankingScoreInput::GetAttachedText() const {
    ZKKR::ScopedLock lock(m_mutex);
    return m_attachedText;
}

void RankingScoreInput::SetPlayer(const ZKJT::JTPlayerDataHandle& player) {
    ZKKR::ScopedLock lock(m_mutex);
    m_player = player;
}

void RankingScoreInput::SetCharacterId(zk_int32 characterId) {
    ZKKR::ScopedLock lock(m_mutex);
    m_characterId = characterId;
}

void RankingScoreInput::SetRankingName(const ZKTX::ZKWString& name) {
    ZKKR::ScopedLock lock(m_mutex);
    if (!ZKKR::TransactionPoint([&] { m_rankingName = name; })) LogOutOfMemory(__FILE__, __LINE__);
}

void RankingScoreInput::SetNumbers(zk_int32 number1, zk_int32 number2) {
    ZKKR::ScopedLock lock(m_mutex);
    m_number1 = number1;
    m_number2 = number2;
}

void RankingScoreInput::SetAttachedText(const zk_wchar* text) {
    ZKKR::ScopedLock lock(m_mutex);
    if (!ZKKR::TransactionPoint([&] { m_attachedText = text != nullptr ? text : u""; }))
        LogOutOfMemory(__FILE__, __LINE__);
}

// The cursor is left alone, so an input already read to its end can be read again from the added
// score.
bool RankingScoreInput::AddScore(const Variant& value) {
    ZKKR::ScopedLock lock(m_mutex);
    if (ZKKR::TransactionPoint([&] { m_scores.push_back(value); })) return true;
    LogOutOfMemory(__FILE__, __LINE__);
    return false;
}

zk_int32 RankingScoreInput::GetCursor() const {
    ZKKR::ScopedLock lock(m_mutex);
    return m_cursor;
}

zk_uint32 RankingScoreInput::GetScoreCount() const {
    ZKKR::ScopedLock lock(m_mutex);
    return static_cast<zk_uint32>(m_scores.size());
}

// ---- Collections --------------------------------------------------------------------------------

RankingScoreInputCollection::RankingScoreInputCollection()
    : m_entries(GetLibraryAllocator()), m_rankingName(GetLibraryAllocator()), m_number(0) {}

RankingScoreInputCollection::RankingScoreInputCollection(const RankingScoreInputCollection& other)
    : RankingScoreInputCollection() {
    // Only the source is locked, since no other thread can know an object still under
    // construction. If memory runs out the entries are cleared, so a partly filled list is never
    // left behind.
    ZKKR::ScopedLock lock(other.m_mutex);
    if (!ZKKR::TransactionPoint([&] {
            m_entries.reserve(other.m_entries.size());
            m_entries.assign(other.m_entries.begin(), other.m_entries.end());
            m_rankingName = other.m_rankingName;
        })) {
        m_entries.clear();
        LogOutOfMemory(__FILE__, __LINE__);
    }
    m_number = other.m_number;
}

RankingScoreInputCollection::~RankingScoreInputCollection() {}

// Prepares the collection for another ranking: the old entries go and the number returns to 0, all
// under one lock, so no other thread sees old entries under the new name.
void RankingScoreInputCollection::Reset(const ZKTX::ZKWString& rankingName) {
    ZKKR::ScopedLock lock(m_mutex);
    m_entries.clear();
    if (!ZKKR::TransactionPoint([&] { m_rankingName = rankingName; })) LogOutOfMemory(__FILE__, __LINE__);
    m_number = 0;
}

bool RankingScoreInputCollection::Add(const RankingScoreInput& entry) {
    ZKKR::ScopedLock lock(m_mutex);
    if (ZKKR::TransactionPoint([&] { m_entries.push_back(entry); })) return true;
    LogOutOfMemory(__FILE__, __LINE__);
    return false;
}

zk_uint32 RankingScoreInputCollection::GetCount() const {
    ZKKR::ScopedLock lock(m_mutex);
    return static_cast<zk_uint32>(m_entries.size());
}

// An index past the end gives a default-built entry without scores instead of an error. The result
// is a copy with its own cursor, so reading from it does not move the stored entry's cursor.
RankingScoreInput RankingScoreInputCollection::GetEntry(zk_uint32 index) const {
    ZKKR::ScopedLock lock(m_mutex);
    return index < m_entries.size() ? m_entries[index] : RankingScoreInput();
}

ZKTX::ZKWString RankingScoreInputCollection::GetRankingName() const {
    ZKKR::ScopedLock lock(m_mutex);
    return m_rankingName;
}

zk_int32 RankingScoreInputCollection::GetNumber() const {
    ZKKR::ScopedLock lock(m_mutex);
    return m_number;
}

RankingScoreOutputCollection::RankingScoreOutputCollection() : m_entries(GetLibraryAllocator()) {}

// Stores a copy, so later writes to the caller's entry do not reach the collection. A shortage of
// memory is reported only through the false result; nothing is logged here.
bool RankingScoreOutputCollection::Add(const RankingScoreOutput& entry) {
    ZKKR::ScopedLock lock(m_mutex);
    return ZKKR::TransactionPoint([&] { m_entries.push_back(entry); });
}

void RankingScoreOutputCollection::Clear() {
    ZKKR::ScopedLock lock(m_mutex);
    m_entries.clear();
}

zk_uint32 RankingScoreOutputCollection::GetCount() const {
    ZKKR::ScopedLock lock(m_mutex);
    return static_cast<zk_uint32>(m_entries.size());
}

// The list, which must not be null, receives pointers to the stored entries themselves, not
// copies. The collection keeps ownership, and the pointers must not be used after Clear or after
// the collection is destroyed. The list is emptied first, so its earlier contents are lost even
// when false is returned for lack of memory.
bool RankingScoreOutputCollection::ListEntries(LibraryVector<ZKJT::JTScoreOutput*>* list) {
    ZKKR::ScopedLock lock(m_mutex);
    list->clear();
    return ZKKR::TransactionPoint([&] {
        list->reserve(m_entries.size());
        for (RankingScoreOutput& entry : m_entries) list->push_back(&entry);
    });
}

}  // namespace ZKJTD
