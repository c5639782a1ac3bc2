/*
 * Moves text between three states: null, a borrowed literal and a counted body, with at most one
 * of the two pointers set. Bodies change hands through TakeBody, which keeps the counts. Writers
 * call MakeWritable to part from a literal or a shared body, then EnsureBody for a new body if
 * none is left.
 */
#include "GuiFramework/GUIString.h"

#include <string>

#include "GuiFramework/GUIAllocators.h"
#include "GuiFramework/GUIStringBody.h"

namespace GuiFramework {

namespace GUIStringText {
zk_size_t Length(const zk_wchar* text) {
    return std::char_traits<zk_wchar>::length(text);
}
GUIStringBody* NewBody() {
    return GUINewOn<GUIStringBody>(GUIStringAllocator);
}
}  // namespace GUIStringText

GUIString::GUIString(const zk_wchar* text) : m_body(nullptr), m_literal(nullptr) {
    if (text == nullptr) return;
    GUIStringBody* body = GUIStringText::NewBody();
    if (body == nullptr) return;
    body->text.assign(text);
    TakeBody(body);
}

GUIString::GUIString(const GUIString& other) : m_body(nullptr), m_literal(nullptr) {
    *this = other;
}

GUIString::~GUIString() {
    TakeBody(nullptr);
}

GUIString GUIString::FromLiteral(const zk_wchar* literal) {
    GUIString string;
    string.m_literal = literal;
    return string;
}

GUIString& GUIString::operator=(const GUIString& other) {
    if (this == &other) return *this;
    // Take the other's body first: releasing ours could free the body the other shares.
    GUIStringBody* body = other.m_body;
    const zk_wchar* literal = other.m_literal;
    TakeBody(body);
    // Set after TakeBody, which clears the literal; the other order would make the copy of a
    // literal a null string.
    m_literal = literal;
    return *this;
}

// A body from NewBody has a count of 0 and gets its first handle here. The early return leaves the
// count alone when this handle already holds the body.
void GUIString::TakeBody(GUIStringBody* body) {
    m_literal = nullptr;
    if (body == m_body) return;
    if (body != nullptr) ++body->references;
    GUIStringBody* old = m_body;
    m_body = body;
    if (old != nullptr && --old->references == 0) ZKKR::DeleteObject(old, GUIStringAllocator);
}

// Leaves either no body or one with a single handle, so the caller may write. With keep false an
// unshared body keeps its old text for the caller to overwrite; extra is the room wanted for
// characters about to be added.
void GUIString::MakeWritable(bool keep, zk_size_t extra) {
    if (m_literal != nullptr) {
        const zk_wchar* literal = m_literal;
        m_literal = nullptr;
        if (!keep) return;
        GUIStringBody* body = GUIStringText::NewBody();
        if (body == nullptr) return;
        const zk_size_t length = GUIStringText::Length(literal);
        if (extra > 0) body->text.reserve(length + extra + 1);
        body->text.assign(literal, length);
        TakeBody(body);
        return;
    }
    if (m_body == nullptr || m_body->references == 1) return;
    if (!keep) {
        TakeBody(nullptr);
        return;
    }
    GUIStringBody* body = GUIStringText::NewBody();
    // Out of memory: the handle lets go and becomes null, so the caller cannot write into text
    // that others share.
    if (body == nullptr) {
        TakeBody(nullptr);
        return;
    }
    if (extra > 0) body->text.reserve(m_body->text.size() + extra + 1);
    body->text.assign(m_body->text.data(), m_body->text.size());
    // Assigning from a pointer and a size copies characters only, so the encoding is carried over
    // separately.
    body->text.SetEncoding(m_body->text.GetEncoding());
    TakeBody(body);
}

GUIStringBody* GUIString::EnsureBody() {
    if (m_body == nullptr) {
        GUIStringBody* body = GUIStringText::NewBody();
        if (body != nullptr) TakeBody(body);
    }
    return m_body;
}

GUIString& GUIString::Assign(const zk_wchar* text) {
    if (text == nullptr) {
        TakeBody(nullptr);
        return *this;
    }
    // The text may be this string's own (or a shared body's): copy it before anything is freed.
    std::u16string copy(text);
    MakeWritable(false, 0);
    // An empty text still gets a body, so the result is empty but not null.
    if (GUIStringBody* body = EnsureBody()) body->text.assign(copy.data(), copy.size());
    return *this;
}

const zk_wchar* GUIString::GetText() const {
    if (m_literal != nullptr) return m_literal;
    if (m_body != nullptr) return m_body->text.c_str();
    return nullptr;
}

const zk_wchar* GUIString::GetCStr() const {
    const zk_wchar* text = GetText();
    return text != nullptr ? text : u"";
}

bool GUIString::IsEmpty() const {
    if (m_literal != nullptr) return m_literal[0] == 0;
    if (m_body != nullptr) return m_body->text.empty();
    return true;
}

bool GUIString::Equals(const zk_wchar* text) const {
    // Null and empty differ here: a null string does not equal an empty text.
    if (IsNull()) return text == nullptr;
    if (text == nullptr) return false;
    const zk_wchar* own = GetText();
    while (*own != 0 && *own == *text) {
        ++own;
        ++text;
    }
    return *own == *text;
}

GUIString& GUIString::Append(const zk_wchar* text) {
    if (text == nullptr) return *this;
    std::u16string copy(text);
    MakeWritable(true, copy.size());
    if (GUIStringBody* body = EnsureBody()) body->text.append(copy.data(), copy.size());
    return *this;
}

GUIString& GUIString::FormatArguments(const zk_wchar* format, ...) {
    va_list args;
    va_start(args, format);
    FormatV(format, args);
    va_end(args);
    return *this;
}

GUIString& GUIString::FormatV(const zk_wchar* format, va_list args) {
    MakeWritable(false, 0);
    if (GUIStringBody* body = EnsureBody()) body->text.formatV(format, args);
    return *this;
}

// The reference edits this handle's body directly. Finish with it before copying the string, since
// a copy shares the body and would change too.
ZKTX::ZKWString& GUIString::GetMutableString() {
    MakeWritable(true, 0);
    return EnsureBody()->text;
}

}  // namespace GuiFramework
