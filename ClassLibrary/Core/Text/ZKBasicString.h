// The class library's strings: a standard string on a class-library heap that also records the
// character encoding of its characters. Wide strings (ZKWString) hold UTF-16 and carry encoding 1;
// narrow strings (ZKString) hold Shift-JIS (code page 932, encoding 3) unless told otherwise.
#pragma once

#include <cstdarg>
#include <string>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKStdAllocator.h"
#include "ClassLibrary/Core/Text/ZKTextEncoding.h"

namespace ZKTX {

template <class C>
using ZKStringTraits = std::char_traits<C>;

// Selects the calling thread's temporary heap in the constructors that offer it.
struct OnTemporaryHeapTag {};
inline constexpr OnTemporaryHeapTag OnTemporaryHeap{};
// Selects the system heap in the constructors that offer it.
struct OnSystemHeapTag {};
inline constexpr OnSystemHeapTag OnSystemHeap{};

// The heaps strings choose by themselves: the system heap (the class library's default heap) and
// the calling thread's temporary heap.
ZKKR::ZKAllocator* GetStringSystemAllocator();
ZKKR::ZKAllocator* GetStringTemporaryAllocator();

// The standard-string part alone: characters, length and capacity on a class-library heap, with no
// encoding byte. Up to 15 narrow or 7 wide characters live inline; longer text takes one block of
// the heap. Constructing on a heap that may not back containers panics.
template <class C, class Traits = ZKStringTraits<C>>
class ZKStdBasicString : public std::basic_string<C, Traits, ZKStdAllocator<C>> {
public:
    typedef std::basic_string<C, Traits, ZKStdAllocator<C>> StdString;

    // Empty, on the calling thread's temporary heap.
    ZKStdBasicString() : StdString(ZKStdAllocator<C>(GetStringTemporaryAllocator())) {}
    explicit ZKStdBasicString(ZKKR::ZKAllocator* heap) : StdString(ZKStdAllocator<C>(heap)) {}
    // Zero-terminated text, on the system heap.
    ZKStdBasicString(const C* text) : StdString(text, ZKStdAllocator<C>(GetStringSystemAllocator())) {}
    // Copies keep the source's heap.
    ZKStdBasicString(const StdString& other) : StdString(other) {}
    ZKStdBasicString(const ZKStdBasicString&) = default;
    ZKStdBasicString(ZKStdBasicString&&) noexcept = default;
    ZKStdBasicString& operator=(const ZKStdBasicString&) = default;
    ZKStdBasicString& operator=(ZKStdBasicString&&) = default;
    using StdString::operator=;

    // The heap the string was created on.
    ZKKR::ZKAllocator* GetAllocator() const { return this->get_allocator().GetHeap(); }

protected:
    ZKStdBasicString(const C* text, zk_size_t length, ZKKR::ZKAllocator* heap)
        : StdString(text, length, ZKStdAllocator<C>(heap)) {}
};

typedef ZKStdBasicString<char> ZKStdString;
typedef ZKStdBasicString<zk_wchar> ZKStdWString;

template <class C, class Traits, int Kind>
class ZKBasicString;

typedef ZKBasicString<char, ZKStringTraits<char>, 0> ZKString;
typedef ZKBasicString<zk_wchar, ZKStringTraits<zk_wchar>, 3> ZKWString;

// A class-library string: the standard-string part and the encoding of its characters (one of
// the CharacterCode values). No virtual functions; the inherited standard operations work on the
// characters and leave the encoding alone.
//
// Conversions size the target once from the converter's length estimate and convert in place; a
// conversion that stops early (a character the target can not hold, a cut-off sequence) keeps what
// was converted and drops the rest, never leaving placeholder characters. Converting between two
// narrow encodings goes through one temporary wide string. Where an encoding argument is CS_UTF16
// for narrow text it means the string's own encoding (and CS_PLATFORM when that is CS_UTF16).
template <class C, class Traits, int Kind>
class ZKBasicString : public ZKStdBasicString<C, Traits> {
public:
    typedef ZKStdBasicString<C, Traits> StdPart;
    typedef typename StdPart::StdString StdString;
    static constexpr bool kWide = sizeof(C) == 2;

    // Wide: empty on the temporary heap, encoding 1. Narrow: empty on the system heap, encoding 3.
    ZKBasicString();
    // Narrow only: empty on the temporary heap, encoding 3.
    explicit ZKBasicString(OnTemporaryHeapTag)
        requires(!kWide);
    // Empty on the given heap; encoding 1 (wide) or 3 (narrow).
    explicit ZKBasicString(ZKKR::ZKAllocator* heap);
    // Zero-terminated text on the system heap; encoding 1 (wide) or 3 (narrow).
    ZKBasicString(const C* text);
    // Narrow only: zero-terminated text on the temporary heap, encoding 3.
    ZKBasicString(const C* text, OnTemporaryHeapTag)
        requires(!kWide);
    // length characters of text (none when text is null), the given encoding byte, the given heap.
    ZKBasicString(zk_size_t length, const C* text, zk_uint8 encoding, ZKKR::ZKAllocator* heap);
    // Copies keep the source's heap and encoding.
    ZKBasicString(const ZKBasicString& other) = default;
    ZKBasicString(ZKBasicString&& other) noexcept = default;
    // Wide only: a copy on the system heap that keeps the source's encoding.
    ZKBasicString(const ZKBasicString& other, OnSystemHeapTag)
        requires(kWide);
    // Wide from narrow: the source's heap, encoding 1, the characters decoded from the source's
    // encoding.
    explicit ZKBasicString(const ZKString& narrow)
        requires(kWide);
    // Narrow from wide: the source's heap, encoding 3, the characters encoded into Shift-JIS.
    explicit ZKBasicString(const ZKWString& wide)
        requires(!kWide);
    // Narrow from wide text (length -1: up to the terminator) on the system heap, in the given
    // encoding.
    ZKBasicString(const zk_wchar* text, zk_int32 length, zk_uint8 encoding)
        requires(!kWide);
    // Narrow: the source in the given encoding on the source's heap (a plain copy when the
    // encodings are equal).
    ZKBasicString(const ZKBasicString& source, zk_uint8 encoding)
        requires(!kWide);

    ZKBasicString& operator=(const ZKBasicString& other) = default;
    ZKBasicString& operator=(ZKBasicString&& other) = default;
    using StdString::operator=;

    zk_uint8 GetEncoding() const { return encoding; }
    void SetEncoding(zk_uint8 code) { encoding = code; }

    // Replaces every character by the other's and takes its encoding byte; the heap stays.
    ZKBasicString& assignFrom(const ZKBasicString& other);

    // The sub-string keeps this string's heap and encoding.
    ZKBasicString substr(zk_size_t position = 0, zk_size_t count = StdString::npos) const;

    // Wide: decodes length bytes of narrow text (-1: up to the terminator, 0: nothing) from the
    // given encoding and inserts them before position. Answers the units inserted.
    zk_int32 InsertConverted(zk_size_t position, const char* text, zk_int32 length = -1,
                             zk_uint8 textEncoding = CS_UTF16)
        requires(kWide);
    // Wide: the same at the end (the string's own encoding for CS_UTF16); empty text changes nothing.
    zk_int32 appendConverted(const char* text, zk_int32 length = -1, zk_uint8 textEncoding = CS_UTF16)
        requires(kWide);
    // Narrow: encodes length units of wide text (-1: up to the terminator, 0: nothing) into the
    // given encoding (CS_UTF16: the string's own) and inserts them before position. Answers the
    // narrow characters inserted.
    zk_int32 InsertConverted(zk_size_t position, const zk_wchar* text, zk_int32 length = -1,
                             zk_uint8 targetEncoding = CS_UTF16)
        requires(!kWide);

    // A new narrow string in the given encoding. Wide: on the system heap (CS_UTF16 means
    // CS_PLATFORM). Narrow: a plain copy on this heap when the encoding is this one's (or CS_UTF16),
    // else re-encoded into a new string on the system heap.
    ZKString convertTo(zk_uint8 targetEncoding) const;

    using StdString::append;
    // Narrow: appends the other's characters, converted into this string's encoding when the
    // encodings differ.
    ZKBasicString& append(const ZKString& other)
        requires(!kWide);
    // Narrow: appends the wide string encoded into this string's encoding.
    ZKBasicString& append(const ZKWString& other)
        requires(!kWide);

    // Replaces the contents by the printf-style formatted text (narrow or wide, as the string; the
    // wide engine reads %s as wide text and %hS as narrow); the encoding stays. The text is measured
    // first and formatted into a string of exactly that length. A format that lies inside this
    // string's own buffer panics "format() can not handle oneself as a format string.".
    ZKBasicString& format(const C* formatText, ...);
    ZKBasicString& formatV(const C* formatText, va_list args);
    // Narrow: formats into a temporary encoding-3 string on this heap and appends it with append.
    ZKBasicString& appendFormat(const char* formatText, ...)
        requires(!kWide);
    ZKBasicString& appendFormatV(const char* formatText, va_list args)
        requires(!kWide);

private:
    zk_uint8 ResolveEncoding(zk_uint8 requested) const;
    // The unbounded formatter of the string's width (null output: count only).
    static zk_int32 FormatUnbounded(C* output, const C* formatText, va_list args);

    zk_uint8 encoding;
};

extern template class ZKBasicString<char, ZKStringTraits<char>, 0>;
extern template class ZKBasicString<zk_wchar, ZKStringTraits<zk_wchar>, 3>;

// True when the string holds exactly the length characters of text (the logging and file-device
// token comparison).
bool IsEqualCounted(zk_size_t length, const zk_wchar* text, const ZKWString& string);

// The one formatter the strings use: writes the formatted text into output (nothing when output is
// null) without a bound and answers the character count, terminator excluded; negative on failure.
zk_int32 StringFormatUnbounded(char* output, const char* formatText, va_list args);

}  // namespace ZKTX
