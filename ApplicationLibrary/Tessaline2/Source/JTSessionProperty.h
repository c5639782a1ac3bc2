// Session properties: typed values named by a 32-bit id that say what a session is (slot count,
// migration, join in progress, the game's own values), kept in order in a property list that
// travels in session messages and in search data.
#pragma once

#include "ApplicationLibrary/Tessaline2/Source/JTRecords.h"
#include "ClassLibrary/Core/Text/ZKBasicString.h"

namespace ZKIO {
class ZKInputStream;
class ZKOutputStream;
}  // namespace ZKIO

namespace ZKJT {

// The ids the library reserves (top bit set); the game's own properties use ids without it.
enum PropertyID : zk_uint32 {
    kNoPropertyID = 0x80000000u,
    PropertyID_TotalSlotCount = 0x80000001u,
    PropertyID_MigrationEnabled = 0x80000006u,
    PropertyID_JoinInProgress = 0x80000009u,
    PropertyID_StartMuted = 0x8000000Cu,
};

// One property value: id, type, value and an operation code the library carries but never reads.
// A string value is owned, on the library allocator, and keeps its encoding byte. Not locked:
// the list that holds it is guarded by its owner.
class JTSessionProperty {
public:
    enum Type : zk_uint32 {
        TYPE_NONE = 0,
        TYPE_INT32 = 1,
        TYPE_INT64 = 2,
        TYPE_DOUBLE = 3,
        TYPE_STRING = 4,
    };

    JTSessionProperty();
    JTSessionProperty(zk_uint32 id, zk_int32 value, zk_uint32 operation);
    JTSessionProperty(zk_uint32 id, zk_int64 value, zk_uint32 operation);
    JTSessionProperty(zk_uint32 id, zk_float64 value, zk_uint32 operation);
    // Copies the text; when the copy cannot be allocated the value stays empty.
    JTSessionProperty(zk_uint32 id, const ZKTX::ZKWString& value, zk_uint32 operation);
    // A string property whose string is missing copies as type 0.
    JTSessionProperty(const JTSessionProperty& other);
    JTSessionProperty& operator=(const JTSessionProperty& other);
    ~JTSessionProperty();
    // A property of type 0 (no value) under the id and operation, as a peer may send one.
    static JTSessionProperty MakeNone(zk_uint32 id, zk_uint32 operation);

    // Frees an owned string and zeroes the value; id and type stay.
    void Clear();

    zk_uint32 GetID() const { return m_id; }
    zk_uint32 GetType() const { return m_type; }
    zk_uint32 GetOperation() const { return m_operation; }
    // Conversions between the types: a text is parsed from at most its first 16 characters
    // (leading blanks, a sign, digits; a fraction and an exponent for GetDouble), 0 when nothing
    // parses; a double converts to an integer by its floor.
    zk_int32 GetInt32() const;
    zk_int64 GetInt64() const;
    zk_float64 GetDouble() const;
    // "%ld", "%lld", "%lf" of the numbers; a copy of the text keeping its encoding; else empty.
    ZKTX::ZKWString* GetString(ZKTX::ZKWString* out) const;
    // The owned text of a string value, or null.
    const ZKTX::ZKWString* GetText() const { return m_type == TYPE_STRING ? m_value.text : nullptr; }

private:
    void CopyFrom(const JTSessionProperty& other);
    // The text of a string value narrowed to at most 16 characters (0 units end it).
    void NarrowPrefix(char* out) const;

    zk_uint32 m_id;
    zk_uint32 m_type;
    union {
        zk_int64 integer;  // types 1 (low word, high word 0) and 2
        zk_float64 real;
        ZKTX::ZKWString* text;
    } m_value;
    zk_uint32 m_operation;
};

// An ordered list of properties on the library allocator; at most 255 travel on the wire.
class JTSessionPropertyList : public ZKJTD::LibraryVector<JTSessionProperty> {
public:
    JTSessionPropertyList();
};

}  // namespace ZKJT

namespace ZKJTD {

// The most properties one list can carry on the wire (its count is one byte).
constexpr zk_uint32 kMaxWireProperties = 255;
// Received string values are bounded to this many UTF-16 units, the terminator included.
constexpr zk_uint32 kMaxPropertyTextUnits = 1024;

// Writes the list encoding (count, then id, type, operation byte and value of each, big-endian)
// into the stream: true when every byte reached it. The bytes are built in a scratch block as
// large as the stream's room, so a list that does not fit leaves the stream untouched. A list of
// more than 255 properties is refused.
bool WriteSessionProperties(ZKIO::ZKOutputStream& stream, const ZKJT::JTSessionPropertyList& list);
// Replaces the list with the properties read. Fails, with an empty list, when the data ends inside
// a property or a string value is unterminated or longer than the bound; an unknown type fails
// keeping the properties read before it. Never reads past the data.
bool ReadSessionProperties(ZKIO::ZKInputStream& stream, ZKJT::JTSessionPropertyList& list);
// Reads big-endian UTF-16 units up to a zero unit into text (the zero not stored). False when the
// data ends first or when no zero comes within maxUnits units (the zero counted); then the
// stream may have been read up to that point, never past its data.
bool ReadTerminatedText(ZKIO::ZKInputStream& stream, zk_uint32 maxUnits, ZKTX::ZKWString& text);

}  // namespace ZKJTD
