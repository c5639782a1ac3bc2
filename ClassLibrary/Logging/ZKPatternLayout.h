// The pattern layout: writes each event by a conversion pattern such as "%p %n", compiled once
// into a chain of converters.
#pragma once

#include "ClassLibrary/Logging/ZKLayout.h"

namespace ZKLG {

namespace pattern {

// One piece of a compiled pattern. Owns the converters behind it. With no modifiers (minimum
// -1, maximum 2147483647) the text is written as it is; otherwise an empty text becomes the
// minimum width of blanks, a longer text keeps its last (maximum) characters, and a shorter one is
// padded with blanks to the minimum, on the right when aligned left.
class PatternConverter {
public:
    static constexpr zk_int32 kNoMinimum = -1;
    static constexpr zk_int32 kNoMaximum = 2147483647;

    PatternConverter(zk_int32 minimum, zk_int32 maximum, bool leftAligned);
    // The event's text for this piece.
    virtual void Convert(ZKLoggingEvent* event, ZKTX::ZKWString& output) = 0;
    virtual ~PatternConverter();
    // Writes the piece; true when every write was taken in full.
    virtual bool Format(ZKLoggingEvent* event, ZKIO::ZKWriter* writer, zk_uint8 characterSet);

    PatternConverter(const PatternConverter&) = delete;
    PatternConverter& operator=(const PatternConverter&) = delete;

    PatternConverter* next;
    zk_int32 minimumWidth;
    zk_int32 maximumWidth;
    bool leftAligned;
};

// Compiles one pattern (a transient object, one per compilation). A '%' starts a conversion:
// optional '-', minimum width digits, '.' and maximum width digits, then a letter: t thread id,
// p level number, P level name, x nested context, m message, f file path, l file line,
// c category (optionally c{n}: its last n components), d date and time. "%%" is '%', "%n" a line
// feed; an unknown letter, and a pattern that ends inside a conversion, stay literal text.
class PatternParser {
public:
    class LiteralPatternConverter;
    class BasicPatternConverter;
    class CategoryPatternConverter;
    class DatePatternConverter;

    // X(kind, number, letter): the fields of the basic converter and their conversion letters.
#define ZKLG_PATTERN_FIELDS(X)        \
    X(kThreadId, 10, u't')            \
    X(kLevelNumber, 11, u'p')         \
    X(kLevelName, 12, u'P')           \
    X(kNestedContext, 13, u'x')       \
    X(kMessage, 14, u'm')             \
    X(kFilePath, 15, u'f')            \
    X(kFileLine, 16, u'l')
#define ZKLG_PATTERN_FIELD_ENUM(kind, number, letter) kind = number,
    enum FieldKind : zk_int32 { ZKLG_PATTERN_FIELDS(ZKLG_PATTERN_FIELD_ENUM) };
#undef ZKLG_PATTERN_FIELD_ENUM

    PatternParser(const zk_wchar* pattern, zk_size_t length);
    ~PatternParser();
    PatternParser(const PatternParser&) = delete;
    PatternParser& operator=(const PatternParser&) = delete;

    // The chain (null when the pattern yields no converter); the caller owns it.
    PatternConverter* Parse();

private:
    enum State : zk_int32 { kLiteral = 0, kConverter = 1, kDot = 3, kMinimum = 4, kMaximum = 5 };

    void EmitLiteral();
    void FinishConversion(zk_wchar letter);
    void Append(PatternConverter* converter);
    void ResetModifiers();

    State m_state;
    ZKTX::ZKWString m_buffer;
    zk_size_t m_position;
    PatternConverter* m_head;
    PatternConverter* m_tail;
    zk_int32 m_minimum;
    zk_int32 m_maximum;
    bool m_leftAligned;
    ZKTX::ZKWString m_pattern;
};

}  // namespace pattern

class ZKPatternLayout : public ZKLayout {
public:
    // Null or empty: "%p %n".
    explicit ZKPatternLayout(const zk_wchar* pattern = nullptr);
    ~ZKPatternLayout() override;

    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;
    // Each converter in turn; true only when all succeeded. An empty chain writes nothing.
    bool Format(ZKLoggingEvent* event, ZKIO::ZKWriter* writer) override;

    // Stores the pattern (empty: "%p %n") and compiles it. Not while another thread formats.
    void SetPattern(const zk_wchar* pattern);
    const ZKTX::ZKWString& GetPattern() const { return m_pattern; }
    const pattern::PatternConverter* GetConverters() const { return m_head; }

private:
    void DeleteChain();

    pattern::PatternConverter* m_head;
    ZKTX::ZKWString m_pattern;
};

}  // namespace ZKLG
