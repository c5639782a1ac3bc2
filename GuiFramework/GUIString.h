// The text type of the debug GUI: two words, passed by value. It either points at a wide literal
// that outlives every copy (no allocation, no copy) or shares a counted body (GUIStringBody) with
// copy-on-write; both null is the null string. Copies never allocate; a body is made on the first
// write through a literal-backed or shared handle.
//
// Format takes a literal format only (the array form): edited text must never become a format.
#pragma once

#include <cstdarg>


#include "ClassLibrary/Core/Text/ZKBasicString.h"

namespace GuiFramework {

struct GUIStringBody;

class GUIString {
public:
    GUIString() : m_body(nullptr), m_literal(nullptr) {}
    // A new body holding a copy of the text; a null text gives the null string.
    explicit GUIString(const zk_wchar* text);
    GUIString(const GUIString& other);
    ~GUIString();

    // Points at the text itself, which must outlive every copy.
    static GUIString FromLiteral(const zk_wchar* literal);

    GUIString& operator=(const GUIString& other);
    GUIString& operator=(const zk_wchar* text) { return Assign(text); }
    // Copies the text, reusing an unshared body; a null text makes the null string.
    GUIString& Assign(const zk_wchar* text);

    const zk_wchar* GetText() const;
    // As GetText, but an empty text instead of null.
    const zk_wchar* GetCStr() const;
    bool IsNull() const { return m_body == nullptr && m_literal == nullptr; }
    bool IsEmpty() const;
    bool IsLiteral() const { return m_literal != nullptr; }
    // Exact comparison; a null string equals only a null text.
    bool Equals(const zk_wchar* text) const;

    GUIString& Append(const zk_wchar* text);
    template <zk_size_t N, class... Args>
    GUIString& Format(const zk_wchar (&format)[N], Args... args) {
        return FormatArguments(format, args...);
    }
    // The format must not be this string's own text (that panics); never pass outside text.
    GUIString& FormatV(const zk_wchar* format, va_list args);
    // The body's string for direct editing, after making the string writable with its content.
    ZKTX::ZKWString& GetMutableString();

    // For tests and the interning table: the shared body (null for literal and null strings).
    const GUIStringBody* GetBody() const { return m_body; }

private:
    GUIString& FormatArguments(const zk_wchar* format, ...);
    void TakeBody(GUIStringBody* body);
    void MakeWritable(bool keep, zk_size_t extra);
    GUIStringBody* EnsureBody();

    GUIStringBody* m_body;
    const zk_wchar* m_literal;
};

}  // namespace GuiFramework
