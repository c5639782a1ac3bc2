/*
 * Holds one session property, an id and operation with a value that is nothing, an integer, a
 * double or a text, and converts that value to whichever form a getter asks for. It also carries
 * lists of properties over a big-endian stream. WriteSessionProperties and ReadSessionProperties
 * must agree field by field on that encoding, and EncodedSize must count exactly what the writer
 * emits. Texts live on the library heap and each property owns its own, so copying, assigning and
 * destroying all go through Clear and CopyFrom.
 */
#include "ApplicationLibrary/Tessaline2/Source/JTSessionProperty.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "ApplicationLibrary/Tessaline2/Source/JTLibrary.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/IO/ZKEndianInputStreamReader.h"
#include "ClassLibrary/IO/ZKEndianOutputStreamWriter.h"
#include "ClassLibrary/IO/ZKInputStream.h"
#include "ClassLibrary/IO/ZKMemoryOutputStream.h"

namespace JTSessionPropertyDetail {

// Leading blanks, then an optional sign; answers the position of the first digit and the sign.
inline const char* SkipBlanksAndSign(const char* text, bool& negative) {
    // The text must be zero-terminated; the terminator matches no blank, so the loop ends there at
    // the latest.
    while (*text == ' ' || *text == '\t' || *text == '\n' || *text == '\r' || *text == '\v' || *text == '\f')
        ++text;
    negative = false;
    if (*text == '+' || *text == '-') {
        negative = *text == '-';
        ++text;
    }
    return text;
}

// Decimal digits after blanks and a sign; 0 when none. At most 16 characters come in, so the
// magnitude always fits 64 bits.
inline zk_int64 ParseInteger(const char* text) {
    bool negative = false;
    const char* cursor = SkipBlanksAndSign(text, negative);
    zk_int64 value = 0;
    // Stops at the first character that is not a digit, so "12ab" gives 12. For "-42" the value
    // goes 4, then 42, and is negated at the end.
    while (*cursor >= '0' && *cursor <= '9') {
        value = value * 10 + (*cursor - '0');
        ++cursor;
    }
    return negative ? -value : value;
}

// The same as a double, with a fraction and an exponent; locale-independent.
inline zk_float64 ParseDouble(const char* text) {
    bool negative = false;
    const char* cursor = SkipBlanksAndSign(text, negative);
    // The sign was taken above; the number itself may not carry another.
    if (*cursor == '+' || *cursor == '-') return 0.0;
    zk_float64 value = 0.0;
    const char* end = cursor + std::strlen(cursor);
    // from_chars neither skips blanks nor accepts a plus sign, which is why both are consumed
    // beforehand. It reads the longest valid start and ignores the rest, so "1.5abc" gives 1.5.
    const std::from_chars_result result = std::from_chars(cursor, end, value, std::chars_format::general);
    if (result.ec != std::errc() && result.ec != std::errc::result_out_of_range) return 0.0;
    return negative ? -value : value;
}

// The floor of a double as an integer in [low, high]: a value outside saturates and NaN gives 0, so a
// peer's double can never make the conversion undefined.
inline zk_int64 FloorClamped(zk_float64 value, zk_int64 low, zk_int64 high) {
    // NaN must be caught first: it compares false with everything, so it would pass both range
    // tests and reach the cast.
    if (std::isnan(value)) return 0;
    // Rounds towards minus infinity, where a plain cast would cut towards zero: -1.5 becomes -2,
    // not -1.
    const zk_float64 floored = std::floor(value);
    if (floored < static_cast<zk_float64>(low)) return low;
    // 2^63 itself is already out of range, and the 64-bit high rounds up to it as a double.
    if (floored >= 9223372036854775808.0 || floored > static_cast<zk_float64>(high)) return high;
    return static_cast<zk_int64>(floored);
}

// Appends, or logs, clears the list and answers false when it cannot grow.
inline bool AppendReadProperty(ZKJT::JTSessionPropertyList& list, const ZKJT::JTSessionProperty& property) {
    // The caller relies on the list being emptied on failure and returns at once without clearing
    // it itself.
    if (ZKKR::TransactionPoint([&] { list.push_back(property); })) return true;
    ZKJTD::Log(ZKJT::LOG_LEVEL_ERROR,
               u"メモリ不足のためストリームからセッションプロパティを読み込めません。");
    list.clear();
    return false;
}

// The bytes of the list's encoding; a string value counts its units and the terminator.
inline zk_uint64 EncodedSize(const ZKJT::JTSessionPropertyList& list) {
    // Starts with the one count byte. A list with an INT32 and the text "ab" takes 1 + (6 + 4) +
    // (6 + 2 * 3) = 23 bytes.
    zk_uint64 size = 1;
    for (const ZKJT::JTSessionProperty& property : list) {
        // The fixed part of each property: four bytes of id, one of type and one of operation. A
        // property without a value has nothing more.
        size += 6;
        switch (property.GetType()) {
            case ZKJT::JTSessionProperty::TYPE_INT32:
                size += 4;
                break;
            case ZKJT::JTSessionProperty::TYPE_INT64:
            case ZKJT::JTSessionProperty::TYPE_DOUBLE:
                size += 8;
                break;
            case ZKJT::JTSessionProperty::TYPE_STRING: {
                const ZKTX::ZKWString* text = property.GetText();
                size += 2 * ((text != nullptr ? text->size() : 0) + 1);
                break;
            }
            default:
                break;
        }
    }
    return size;
}

}  // namespace JTSessionPropertyDetail

namespace ZKJT {

JTSessionProperty::JTSessionProperty() : m_id(kNoPropertyID), m_type(TYPE_NONE), m_value{}, m_operation(0) {}

JTSessionProperty::JTSessionProperty(zk_uint32 id, zk_int32 value, zk_uint32 operation)
    : m_id(id), m_type(TYPE_INT32), m_value{}, m_operation(operation) {
    // Goes through unsigned so the upper half stays zero: -1 is stored as 0x00000000FFFFFFFF.
    // Getters must therefore cast back to 32 bits to recover the sign.
    m_value.integer = static_cast<zk_int64>(static_cast<zk_uint32>(value));
}

JTSessionProperty::JTSessionProperty(zk_uint32 id, zk_int64 value, zk_uint32 operation)
    : m_id(id), m_type(TYPE_INT64), m_value{}, m_operation(operation) {
    m_value.integer = value;
}

JTSessionProperty::JTSessionProperty(zk_uint32 id, zk_float64 value, zk_uint32 operation)
    : m_id(id), m_type(TYPE_DOUBLE), m_value{}, m_operation(operation) {
    m_value.real = value;
}

JTSessionProperty::JTSessionProperty(zk_uint32 id, const ZKTX::ZKWString& value, zk_uint32 operation)
    : m_id(id), m_type(TYPE_STRING), m_value{}, m_operation(operation) {
    ZKKR::ZKAllocator* heap = ZKJTD::GetLibraryAllocator();
    ZKTX::ZKWString* text = new (heap) ZKTX::ZKWString(heap);
    // Without memory the property stays TYPE_STRING with a null text. The code that reads the text
    // checks for this and treats it as empty, and copying such a property yields TYPE_NONE.
    if (text == nullptr) return;
    text->assignFrom(value);
    m_value.text = text;
}

// The members start out empty because CopyFrom overwrites the value without freeing what was
// there.
JTSessionProperty::JTSessionProperty(const JTSessionProperty& other)
    : m_id(kNoPropertyID), m_type(TYPE_NONE), m_value{}, m_operation(0) {
    CopyFrom(other);
}

JTSessionProperty& JTSessionProperty::operator=(const JTSessionProperty& other) {
    // Needed for correctness, not speed: Clear would free the very text that CopyFrom is about to
    // read.
    if (this == &other) return *this;
    Clear();
    CopyFrom(other);
    return *this;
}

JTSessionProperty::~JTSessionProperty() {
    Clear();
}

// Keeps the id and operation but carries no value; the reader uses it for TYPE_NONE entries, whose
// operation still has to survive the trip.
JTSessionProperty JTSessionProperty::MakeNone(zk_uint32 id, zk_uint32 operation) {
    JTSessionProperty property;
    property.m_id = id;
    property.m_operation = operation;
    return property;
}

void JTSessionProperty::Clear() {
    // The type decides whether the value is a text pointer, so it must still be the old type when
    // this runs. Id, type and operation are left alone, and zeroing the value makes a second call
    // harmless.
    if (m_type == TYPE_STRING && m_value.text != nullptr)
        ZKKR::DeleteObject(m_value.text, ZKJTD::GetLibraryAllocator());
    m_value = {};
}

// Expects a value that owns nothing, so an existing property must be cleared first.
void JTSessionProperty::CopyFrom(const JTSessionProperty& other) {
    m_id = other.m_id;
    m_type = other.m_type;
    m_operation = other.m_operation;
    m_value = {};
    // Numbers are copied as they are. A text needs its own copy, since sharing the pointer would
    // have both destructors delete it.
    if (other.m_type != TYPE_STRING) {
        m_value = other.m_value;
        return;
    }
    if (other.m_value.text == nullptr) {
        m_type = TYPE_NONE;
        return;
    }
    ZKKR::ZKAllocator* heap = ZKJTD::GetLibraryAllocator();
    ZKTX::ZKWString* text = new (heap) ZKTX::ZKWString(heap);
    if (text == nullptr) return;
    text->assignFrom(*other.m_value.text);
    m_value.text = text;
}

// Prepares a text for the number parsers; the buffer must hold 17 characters, 16 plus the
// terminator. Units outside ASCII become '?', which ends the number at that place instead of
// turning into a false digit. A null text gives an empty string, and so the number 0.
void JTSessionProperty::NarrowPrefix(char* out) const {
    std::size_t count = 0;
    if (m_value.text != nullptr) {
        const ZKTX::ZKWString& text = *m_value.text;
        for (; count < 16 && count < text.size() && text[count] != 0; ++count)
            out[count] = text[count] < 0x80 ? static_cast<char>(text[count]) : '?';
    }
    out[count] = 0;
}

// An INT64 is cut to its low 32 bits while doubles and texts saturate. The value 3000000000 held
// as an INT64 gives -1294967296, but held as a double or as text it gives 2147483647.
zk_int32 JTSessionProperty::GetInt32() const {
    switch (m_type) {
        case TYPE_INT32:
        case TYPE_INT64:
            return static_cast<zk_int32>(static_cast<zk_uint32>(m_value.integer));
        case TYPE_DOUBLE:
            return static_cast<zk_int32>(
                JTSessionPropertyDetail::FloorClamped(m_value.real, -0x7FFFFFFFll - 1, 0x7FFFFFFFll));
        case TYPE_STRING: {
            char prefix[17];
            NarrowPrefix(prefix);
            // Parsed as a 32-bit long: out-of-range texts saturate as the C parser's do.
            const zk_int64 value = JTSessionPropertyDetail::ParseInteger(prefix);
            if (value > 0x7FFFFFFFll) return 0x7FFFFFFF;
            // The lowest value is written as a subtraction because its magnitude does not fit a
            // signed 32-bit integer.
            if (value < -0x80000000ll) return static_cast<zk_int32>(-0x7FFFFFFF - 1);
            return static_cast<zk_int32>(value);
        }
        default:
            return 0;
    }
}

zk_int64 JTSessionProperty::GetInt64() const {
    switch (m_type) {
        case TYPE_INT32:
            // The inner casts drop the zero upper half and restore the sign, so a stored
            // 0x00000000FFFFFFFF comes back as -1 and not 4294967295.
            return static_cast<zk_int32>(static_cast<zk_uint32>(m_value.integer));
        case TYPE_INT64:
            return m_value.integer;
        case TYPE_DOUBLE:
            return JTSessionPropertyDetail::FloorClamped(m_value.real, -0x7FFFFFFFFFFFFFFFll - 1,
                                                         0x7FFFFFFFFFFFFFFFll);
        case TYPE_STRING: {
            char prefix[17];
            NarrowPrefix(prefix);
            // Only the first 16 characters count, blanks and sign included: "12345678901234567890"
            // gives 1234567890123456.
            return JTSessionPropertyDetail::ParseInteger(prefix);
        }
        default:
            return 0;
    }
}

zk_float64 JTSessionProperty::GetDouble() const {
    switch (m_type) {
        case TYPE_INT32:
            // The sign is restored before the conversion; converting the stored 64 bits directly
            // would turn negative values into large positive ones.
            return static_cast<zk_float64>(static_cast<zk_int32>(static_cast<zk_uint32>(m_value.integer)));
        case TYPE_INT64:
            return static_cast<zk_float64>(m_value.integer);
        case TYPE_DOUBLE:
            return m_value.real;
        case TYPE_STRING: {
            char prefix[17];
            NarrowPrefix(prefix);
            return JTSessionPropertyDetail::ParseDouble(prefix);
        }
        default:
            return 0.0;
    }
}

// Fills the caller's string and returns the same pointer, so a null comes straight back. Clearing
// first means that a property without a value, or with a null text, gives an empty string and not
// old contents.
ZKTX::ZKWString* JTSessionProperty::GetString(ZKTX::ZKWString* out) const {
    if (out == nullptr) return out;
    out->clear();
    switch (m_type) {
        case TYPE_INT32:
            out->format(u"%ld", static_cast<zk_int32>(static_cast<zk_uint32>(m_value.integer)));
            break;
        case TYPE_INT64:
            out->format(u"%lld", static_cast<long long>(m_value.integer));
            break;
        case TYPE_DOUBLE:
            out->format(u"%lf", m_value.real);
            break;
        case TYPE_STRING:
            if (m_value.text != nullptr) out->assignFrom(*m_value.text);
            break;
        default:
            break;
    }
    return out;
}

// Ties the list's storage to the library allocator, the same heap the property texts come from.
JTSessionPropertyList::JTSessionPropertyList()
    : ZKJTD::LibraryVector<JTSessionProperty>(ZKJTD::GetLibraryAllocator()) {}

}  // namespace ZKJT

namespace ZKJTD {

// Encodes the list into a scratch buffer and hands it to the stream in one write, so a failed
// encoding leaves the stream untouched. An INT32 property with id 7, operation 0 and value 258
// ends in the bytes 00 00 01 02, and a list holding just that takes 11 bytes.
bool WriteSessionProperties(ZKIO::ZKOutputStream& stream, const ZKJT::JTSessionPropertyList& list) {
    Log(ZKJT::LOG_LEVEL_DEBUG, u"プロパティの書き込み");
    // The count travels in a single byte, so this limit has to stay within 255 for the cast
    // further down to keep the true number.
    if (list.size() > kMaxWireProperties) {
        Log(ZKJT::LOG_LEVEL_ERROR, u"プロパティ数が多すぎます：Count=%u",
            static_cast<zk_uint32>(list.size()));
        return false;
    }
    // The scratch never needs more than the list's encoding, whatever room a stream reports.
    const zk_uint64 needed = JTSessionPropertyDetail::EncodedSize(list);
    const zk_uint32 room =
        static_cast<zk_uint32>(needed < stream.GetWritableSize() ? needed : stream.GetWritableSize());
    ZKKR::ZKAllocator* heap = GetLibraryAllocator();
    void* scratch = room != 0 ? ZKKR::HeapNew(room, 16, heap) : nullptr;
    if (scratch == nullptr && room != 0) {
        LogOutOfMemory(__FILE__, __LINE__);
        return false;
    }
    // Even an empty list needs its count byte, so the room is zero only when the stream has none
    // left, and that counts as a failure.
    bool written = room != 0;
    zk_uint32 size = 0;
    if (written) {
        ZKIO::ZKMemoryOutputStream memory(scratch, room);
        ZKIO::ZKEndianOutputStreamWriter writer(&memory, ZKIO::kBigEndian);
        written = writer.Write(static_cast<zk_uint8>(list.size())) == 1;
        for (const ZKJT::JTSessionProperty& property : list) {
            if (!written) break;
            // Each write is checked against its full width. If the scratch was cut to a stream
            // with too little room, the first short write stops the loop and nothing is sent.
            written = writer.Write(property.GetID()) == 4 &&
                      writer.Write(static_cast<zk_uint8>(property.GetType())) == 1 &&
                      writer.Write(static_cast<zk_uint8>(property.GetOperation())) == 1;
            if (!written) break;
            switch (property.GetType()) {
                case ZKJT::JTSessionProperty::TYPE_INT32:
                    written = writer.Write(property.GetInt32()) == 4;
                    break;
                case ZKJT::JTSessionProperty::TYPE_INT64:
                    written = writer.Write(property.GetInt64()) == 8;
                    break;
                case ZKJT::JTSessionProperty::TYPE_DOUBLE:
                    written = writer.Write(property.GetDouble()) == 8;
                    break;
                case ZKJT::JTSessionProperty::TYPE_STRING: {
                    ZKTX::ZKWString text;
                    property.GetString(&text);
                    // The extra unit is the terminator, which the reader needs because no length
                    // is sent. EncodedSize counts it too.
                    const zk_uint32 units = static_cast<zk_uint32>(text.size()) + 1;
                    written = writer.Write(text.c_str(), units) == units * 2;
                    break;
                }
                default:
                    break;
            }
        }
        size = memory.GetSize();
    }
    if (!written) {
        Log(ZKJT::LOG_LEVEL_ERROR, u"書き込み失敗");
        ZKKR::HeapDelete(scratch, heap);
        return false;
    }
    const zk_uint32 copied = stream.Write(scratch, size);
    ZKKR::HeapDelete(scratch, heap);
    // A stream that takes fewer bytes than offered makes the call fail, though the bytes it did
    // take are already in it.
    return copied == size;
}

// Reads units up to a zero, which is consumed but not stored. The limit includes the terminator:
// with maxUnits 4, "abc" succeeds and "abcd" fails. On failure the text keeps the units read so
// far.
bool ReadTerminatedText(ZKIO::ZKInputStream& stream, zk_uint32 maxUnits, ZKTX::ZKWString& text) {
    text.clear();
    ZKIO::ZKEndianInputStreamReader reader(&stream, ZKIO::kBigEndian);
    for (zk_uint32 units = 0; units < maxUnits; ++units) {
        // The size is tested before each unit, so a text that breaks off early fails instead of
        // reading past the end.
        if (stream.GetRemainingSize() < 2) return false;
        const zk_wchar unit = static_cast<zk_wchar>(reader.ReadUInt16());
        if (unit == 0) return true;
        text.push_back(unit);
    }
    return false;
}

// Replaces the list's contents with the properties decoded from the stream. A count of zero is a
// valid, empty list. The stream is not rewound on failure, so the bytes read up to then stay
// consumed.
bool ReadSessionProperties(ZKIO::ZKInputStream& stream, ZKJT::JTSessionPropertyList& list) {
    bool (*const Append)(ZKJT::JTSessionPropertyList&, const ZKJT::JTSessionProperty&) =
        &JTSessionPropertyDetail::AppendReadProperty;
    Log(ZKJT::LOG_LEVEL_DEBUG, u"プロパティの読み込み");
    list.clear();
    ZKIO::ZKEndianInputStreamReader reader(&stream, ZKIO::kBigEndian);
    if (stream.GetRemainingSize() < 1) {
        Log(ZKJT::LOG_LEVEL_ERROR, u"　　　　　　　：サイズが足りません：Size=%u", 0u);
        return false;
    }
    const zk_uint32 count = reader.ReadUInt8();
    if (count == 0) return true;
    Log(ZKJT::LOG_LEVEL_DEBUG, u"　プロパティ数：%u", count);
    for (zk_uint32 index = 0; index < count; ++index) {
        // Covers the id, type and operation read just below; a list that announces more properties
        // than it carries stops here.
        if (stream.GetRemainingSize() < 6) {
            Log(ZKJT::LOG_LEVEL_ERROR, u"　　　　　　　：サイズが足りません：Size=%u",
                stream.GetRemainingSize());
            list.clear();
            return false;
        }
        const zk_uint32 id = reader.ReadUInt32();
        const zk_uint32 type = reader.ReadUInt8();
        const zk_uint32 operation = reader.ReadUInt8();
        // The value's size is checked once, before the switch, so the numeric cases can read
        // without a test of their own. Texts count as 0 here because ReadTerminatedText checks
        // each unit itself.
        const zk_uint32 need = type == 1 ? 4 : (type == 2 || type == 3) ? 8 : 0;
        if (stream.GetRemainingSize() < need) {
            Log(ZKJT::LOG_LEVEL_ERROR, u"　　　　　　　：サイズが足りません：Size=%u",
                stream.GetRemainingSize());
            list.clear();
            return false;
        }
        Log(ZKJT::LOG_LEVEL_DEBUG, u"　　プロパティ：ID=%u, Type=%u, Ope=%u", id, type, operation);
        switch (type) {
            case ZKJT::JTSessionProperty::TYPE_NONE:
                Log(ZKJT::LOG_LEVEL_DEBUG, u"　　　　　　　：Data=None");
                if (!Append(list, ZKJT::JTSessionProperty::MakeNone(id, operation))) return false;
                break;
            case ZKJT::JTSessionProperty::TYPE_INT32: {
                const zk_int32 value = reader.ReadInt32();
                Log(ZKJT::LOG_LEVEL_DEBUG, u"　　　　　　　：Data=%d", value);
                if (!Append(list, ZKJT::JTSessionProperty(id, value, operation))) return false;
                break;
            }
            case ZKJT::JTSessionProperty::TYPE_INT64: {
                const zk_int64 value = reader.ReadInt64();
                Log(ZKJT::LOG_LEVEL_DEBUG, u"　　　　　　　：Data=%I64d", value);
                if (!Append(list, ZKJT::JTSessionProperty(id, value, operation))) return false;
                break;
            }
            case ZKJT::JTSessionProperty::TYPE_DOUBLE: {
                const zk_float64 value = reader.ReadDouble();
                Log(ZKJT::LOG_LEVEL_DEBUG, u"　　　　　　　：Data=%lf", value);
                if (!Append(list, ZKJT::JTSessionProperty(id, value, operation))) return false;
                break;
            }
            case ZKJT::JTSessionProperty::TYPE_STRING: {
                ZKTX::ZKWString text;
                // Reads through a second reader on the same stream, so the next property continues
                // right after the terminator.
                if (!ReadTerminatedText(stream, kMaxPropertyTextUnits, text)) {
                    Log(ZKJT::LOG_LEVEL_ERROR, u"　　　　　　　：サイズが足りません：Size=%u",
                        stream.GetRemainingSize());
                    list.clear();
                    return false;
                }
                Log(ZKJT::LOG_LEVEL_DEBUG, u"　　　　　　　：Data=%s", text.c_str());
                if (!Append(list, ZKJT::JTSessionProperty(id, text, operation))) return false;
                break;
            }
            default:
                Log(ZKJT::LOG_LEVEL_ERROR, u"　　　　　　　：不明なタイプです：Type=%u", type);
                return false;
        }
    }
    return true;
}

}  // namespace ZKJTD
