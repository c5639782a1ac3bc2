// The data of ranking requests: typed score values, the platform's ranking description, one
// player's entry of a write (filled through the public score output) and of a read (read through
// the public score input with a cursor), and the collections a request works on.
#pragma once

#include "ApplicationLibrary/Tessaline2/Source/JTPlayerData.h"
#include "ApplicationLibrary/Tessaline2/Source/JTRecords.h"
#include "ClassLibrary/Core/Text/ZKBasicString.h"

namespace ZKJTD {

// One typed value. Text and binary values own their storage on the library allocator; a copy
// owns its own. A block that cannot be allocated leaves the value empty (with an error line); a
// text that cannot be allocated leaves a text value without text.
class Variant {
public:
    enum Kind : zk_uint32 {
        KIND_EMPTY = 0,
        KIND_INT32 = 1,
        KIND_INT64 = 2,
        KIND_DOUBLE = 3,
        KIND_STRING = 4,
        KIND_BINARY = 5,
    };

    Variant();
    explicit Variant(zk_int32 value);
    // A 64-bit integer from its two halves.
    Variant(zk_int32 high, zk_uint32 low);
    explicit Variant(zk_float64 value);
    // Null text gives an empty text.
    explicit Variant(const zk_wchar* text);
    Variant(const void* data, zk_uint32 size);
    Variant(const Variant& other);
    Variant& operator=(const Variant& other);
    ~Variant();

    static Variant FromInt64(zk_int64 value);

    // Frees the owned text or block; the value becomes empty.
    void Clear();

    zk_uint32 GetKind() const { return m_kind; }
    bool HasText() const { return m_kind == KIND_STRING && m_value.text != nullptr; }

    // Integers from the value; text contributes the decimal number at its start (leading blanks
    // skipped, at most its first 16 characters), doubles their floor (saturated to the range).
    zk_int32 ToInt32() const;
    zk_int64 ToInt64() const;
    zk_float64 ToDouble() const;
    // Integers in decimal, doubles with six decimals, a copy of a text; empty otherwise.
    ZKTX::ZKWString ToString() const;
    // The value's bytes (integers and doubles little-endian, text as UTF-16 units without
    // terminator, a block as it is). Copies at most capacity bytes when a buffer is given and
    // answers the full size, except for a block, which answers the size copied. 0 for an empty value.
    zk_uint32 ToBinary(void* buffer, zk_uint32 capacity) const;

private:
    void CopyFrom(const Variant& other);

    zk_uint32 m_kind;
    union {
        zk_int32 int32Value;
        zk_int64 int64Value;
        zk_float64 doubleValue;
        ZKTX::ZKWString* text;
        struct {
            zk_uint32 size;
            zk_uint8* data;
        } binary;
    } m_value;
};

// How the ranking manager describes its platform: the name and the value types it knows.
class RankingProperty {
public:
    // Type codes: the low digit is the Variant kind.
    static constexpr zk_uint32 kTypeInt32 = 0xF0000001u;
    static constexpr zk_uint32 kTypeInt64 = 0xF0000002u;
    static constexpr zk_uint32 kTypeDouble = 0xF0000003u;
    static constexpr zk_uint32 kTypeString = 0xF0000004u;
    static constexpr zk_uint32 kTypeBinary = 0xF0000005u;

    explicit RankingProperty(const zk_wchar* platformName);
    // Empties the string table and logs the release.
    ~RankingProperty();
    RankingProperty(const RankingProperty&) = delete;
    RankingProperty& operator=(const RankingProperty&) = delete;

    // The code of a type name ("I32", "I64", "F64", "STR", "BIN"); 0 for an unknown name.
    zk_uint32 GetTypeCode(const zk_wchar* name) const;
    zk_uint32 GetTypeCount() const;
    zk_uint32 GetStringCount() const;
    const ZKTX::ZKWString& GetPlatformName() const { return m_platformName; }

private:
    struct NamedText {
        ZKTX::ZKWString key;
        ZKTX::ZKWString value;
    };
    struct NamedType {
        ZKTX::ZKWString name;
        zk_uint32 code;
    };

    LibraryVector<NamedText> m_strings;
    LibraryVector<NamedType> m_types;
    ZKTX::ZKWString m_platformName;
    mutable ZKUT::ZKLifecycleAdapter<ZKKR::ZKPlainLightMutex> m_mutex;
};

}  // namespace ZKJTD

namespace ZKJT {

// One player's entry of a ranking write, as the caller's score writer fills it. Each write
// appends one value; false when memory runs out.
class JTScoreOutput {
public:
    virtual ~JTScoreOutput() {}
    virtual JTPlayerDataHandle GetPlayer() const = 0;
    virtual zk_int32 GetCharacterId() const = 0;
    virtual ZKTX::ZKWString GetRankingName() const = 0;
    virtual bool WriteBinary(const void* data, zk_uint32 size) = 0;
    virtual bool WriteString(const zk_wchar* text) = 0;
    virtual bool WriteDouble(zk_float64 value) = 0;
    virtual bool WriteInt32(zk_int32 value) = 0;
    virtual bool WriteInt64(zk_int64 value) = 0;
    virtual void SetAttachedText(const zk_wchar* text) = 0;
};

// One entry of a ranking read. The reads convert the value under the cursor and move on; at the
// end they log an error and answer false without moving.
class JTScoreInput {
public:
    virtual ~JTScoreInput() {}
    virtual JTPlayerDataHandle GetPlayer() const = 0;
    virtual zk_int32 GetCharacterId() const = 0;
    virtual ZKTX::ZKWString GetRankingName() const = 0;
    virtual bool HasNumber1() const = 0;
    virtual zk_int32 GetNumber1() const = 0;
    virtual zk_int32 GetNumber2() const = 0;
    virtual bool IsEnd() const = 0;
    // The value's bytes (Variant::ToBinary) into buffer, its size into size. Without a buffer it
    // only asks for the size and the cursor stays.
    virtual bool ReadBinary(void* buffer, zk_uint32 capacity, zk_uint32* size) = 0;
    virtual bool ReadString(ZKTX::ZKWString* text) = 0;
    virtual bool ReadDouble(zk_float64* value) = 0;
    virtual bool ReadInt64(zk_int64* value) = 0;
    virtual bool ReadInt32(zk_int32* value) = 0;
    virtual void Rewind() = 0;
    // Moves the cursor by count: below 0 it stops at 0 (false), beyond the scores at their count
    // (true); false otherwise.
    virtual bool Skip(zk_int32 count) = 0;
    virtual ZKTX::ZKWString GetAttachedText() const = 0;
};

// The caller's side of a ranking write: called once per write with every entry to fill.
class ScoreWriter {
public:
    virtual ~ScoreWriter() {}
    virtual void WriteScores(const ZKTX::ZKWString& rankingName, zk_int32 context,
                             const ZKJTD::LibraryVector<JTScoreOutput*>& entries) = 0;
};

}  // namespace ZKJT

namespace ZKJTD {

class RankingScoreOutput : public ZKJT::JTScoreOutput {
public:
    RankingScoreOutput();
    RankingScoreOutput(const RankingScoreOutput& other);
    RankingScoreOutput& operator=(const RankingScoreOutput& other);
    ~RankingScoreOutput() override;

    ZKJT::JTPlayerDataHandle GetPlayer() const override;
    zk_int32 GetCharacterId() const override;
    ZKTX::ZKWString GetRankingName() const override;
    bool WriteBinary(const void* data, zk_uint32 size) override;
    bool WriteString(const zk_wchar* text) override;
    bool WriteDouble(zk_float64 value) override;
    bool WriteInt32(zk_int32 value) override;
    bool WriteInt64(zk_int64 value) override;
    void SetAttachedText(const zk_wchar* text) override;

    void SetPlayer(const ZKJT::JTPlayerDataHandle& player);
    void SetCharacterId(zk_int32 characterId);
    void SetRankingName(const ZKTX::ZKWString& name);

    // The values written so far (a copy) and the attached text.
    LibraryVector<Variant> GetScores() const;
    ZKTX::ZKWString GetAttachedText() const;

private:
    bool Append(const Variant& value);

    ZKJT::JTPlayerDataHandle m_player;
    zk_int32 m_characterId;
    ZKTX::ZKWString m_rankingName;
    LibraryVector<Variant> m_scores;
    zk_uint32 m_reserved;
    ZKTX::ZKWString m_attachedText;
    mutable ZKUT::ZKLifecycleAdapter<ZKKR::ZKPlainLightMutex> m_mutex;
};

class RankingScoreInput : public ZKJT::JTScoreInput {
public:
    RankingScoreInput();
    RankingScoreInput(const RankingScoreInput& other);
    RankingScoreInput& operator=(const RankingScoreInput& other);
    ~RankingScoreInput() override;

    ZKJT::JTPlayerDataHandle GetPlayer() const override;
    zk_int32 GetCharacterId() const override;
    ZKTX::ZKWString GetRankingName() const override;
    bool HasNumber1() const override;
    zk_int32 GetNumber1() const override;
    zk_int32 GetNumber2() const override;
    bool IsEnd() const override;
    bool ReadBinary(void* buffer, zk_uint32 capacity, zk_uint32* size) override;
    bool ReadString(ZKTX::ZKWString* text) override;
    bool ReadDouble(zk_float64* value) override;
    bool ReadInt64(zk_int64* value) override;
    bool ReadInt32(zk_int32* value) override;
    void Rewind() override;
    bool Skip(zk_int32 count) override;
    ZKTX::ZKWString GetAttachedText() const override;

    // What a platform's read fills in.
    void SetPlayer(const ZKJT::JTPlayerDataHandle& player);
    void SetCharacterId(zk_int32 characterId);
    void SetRankingName(const ZKTX::ZKWString& name);
    void SetNumbers(zk_int32 number1, zk_int32 number2);
    void SetAttachedText(const zk_wchar* text);
    bool AddScore(const Variant& value);
    zk_int32 GetCursor() const;
    zk_uint32 GetScoreCount() const;

private:
    // The value under the cursor, or null (with the error line) at the end. Under the lock.
    const Variant* Current() const;
    // Reads the value under the cursor through one of the value's conversions and moves on.
    template <class R>
    bool ReadConverted(R* result, R (Variant::*convert)() const);
    void CopyFields(const RankingScoreInput& other);

    ZKJT::JTPlayerDataHandle m_player;
    zk_int32 m_characterId;
    ZKTX::ZKWString m_rankingName;
    zk_int32 m_number1;
    zk_int32 m_number2;
    LibraryVector<Variant> m_scores;
    zk_int32 m_cursor;
    ZKTX::ZKWString m_attachedText;
    mutable ZKUT::ZKLifecycleAdapter<ZKKR::ZKPlainLightMutex> m_mutex;
};

// The result of a read: its entries and the ranking name.
class RankingScoreInputCollection {
public:
    RankingScoreInputCollection();
    RankingScoreInputCollection(const RankingScoreInputCollection& other);
    RankingScoreInputCollection& operator=(const RankingScoreInputCollection&) = delete;
    ~RankingScoreInputCollection();

    // Empties the entries and takes the name; the number becomes 0.
    void Reset(const ZKTX::ZKWString& rankingName);
    bool Add(const RankingScoreInput& entry);
    zk_uint32 GetCount() const;
    // A copy of the entry (an empty entry outside the list).
    RankingScoreInput GetEntry(zk_uint32 index) const;
    ZKTX::ZKWString GetRankingName() const;
    zk_int32 GetNumber() const;

private:
    LibraryVector<RankingScoreInput> m_entries;
    mutable ZKUT::ZKLifecycleAdapter<ZKKR::ZKPlainLightMutex> m_mutex;
    ZKTX::ZKWString m_rankingName;
    zk_int32 m_number;
};

// The entries of a write while the score writer fills them.
class RankingScoreOutputCollection {
public:
    RankingScoreOutputCollection();
    RankingScoreOutputCollection(const RankingScoreOutputCollection&) = delete;
    RankingScoreOutputCollection& operator=(const RankingScoreOutputCollection&) = delete;

    // False (nothing added) when memory runs out.
    bool Add(const RankingScoreOutput& entry);
    void Clear();
    zk_uint32 GetCount() const;
    // Pointers to the entries, valid until the next Add or Clear; false when memory runs out.
    bool ListEntries(LibraryVector<ZKJT::JTScoreOutput*>* list);

private:
    LibraryVector<RankingScoreOutput> m_entries;
    mutable ZKUT::ZKLifecycleAdapter<ZKKR::ZKPlainLightMutex> m_mutex;
};

}  // namespace ZKJTD
