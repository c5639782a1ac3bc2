#include "ClassLibrary/Core/Text/ZKBasicString.h"

#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Core/Kernel/ZKFormat.h"
#include "ClassLibrary/Core/Kernel/ZKPanic.h"
#include "ClassLibrary/Core/Kernel/ZKTemporaryHeap.h"

namespace ZKTX {

ZKKR::ZKAllocator* GetStringSystemAllocator() { return GetSystemHeapAllocator(); }
ZKKR::ZKAllocator* GetStringTemporaryAllocator() { return ZKKR::GetTemporaryAllocator(); }

zk_int32 StringFormatUnbounded(char* output, const char* formatText, va_list args) {
    // Count-only when there is no output; otherwise the caller has made room for the result.
    return FormatStringUnbounded(output, formatText, args);
}

bool IsEqualCounted(zk_size_t length, const zk_wchar* text, const ZKWString& string) {
    if (string.size() != length) return false;
    return length == 0 || std::memcmp(string.data(), text, length * sizeof(zk_wchar)) == 0;
}

namespace {

template <class C>
zk_int32 TextLength(const C* text) {
    zk_int32 count = 0;
    while (text[count] != 0) ++count;
    return count;
}

// The encoding a string starts with when none is given.
template <bool Wide>
constexpr zk_uint8 DefaultEncoding() {
    return Wide ? CS_UTF16 : CS_SHIFT_JIS;
}

}  // namespace

template <class C, class Traits, int Kind>
ZKBasicString<C, Traits, Kind>::ZKBasicString()
    : StdPart(kWide ? GetStringTemporaryAllocator() : GetStringSystemAllocator()),
      encoding(DefaultEncoding<kWide>()) {}

template <class C, class Traits, int Kind>
ZKBasicString<C, Traits, Kind>::ZKBasicString(OnTemporaryHeapTag)
    requires(!kWide)
    : StdPart(GetStringTemporaryAllocator()), encoding(CS_SHIFT_JIS) {}

template <class C, class Traits, int Kind>
ZKBasicString<C, Traits, Kind>::ZKBasicString(ZKKR::ZKAllocator* heap)
    : StdPart(heap), encoding(DefaultEncoding<kWide>()) {}

template <class C, class Traits, int Kind>
ZKBasicString<C, Traits, Kind>::ZKBasicString(const C* text)
    : StdPart(text, TextLength(text), GetStringSystemAllocator()), encoding(DefaultEncoding<kWide>()) {}

template <class C, class Traits, int Kind>
ZKBasicString<C, Traits, Kind>::ZKBasicString(const C* text, OnTemporaryHeapTag)
    requires(!kWide)
    : StdPart(text, TextLength(text), GetStringTemporaryAllocator()), encoding(CS_SHIFT_JIS) {}

template <class C, class Traits, int Kind>
ZKBasicString<C, Traits, Kind>::ZKBasicString(zk_size_t length, const C* text, zk_uint8 encodingByte,
                                              ZKKR::ZKAllocator* heap)
    : StdPart(heap), encoding(encodingByte) {
    if (text != nullptr) this->StdString::assign(text, length);
}

template <class C, class Traits, int Kind>
ZKBasicString<C, Traits, Kind>::ZKBasicString(const ZKBasicString& other, OnSystemHeapTag)
    requires(kWide)
    : StdPart(other.data(), other.size(), GetStringSystemAllocator()), encoding(other.encoding) {}

template <class C, class Traits, int Kind>
ZKBasicString<C, Traits, Kind>::ZKBasicString(const ZKString& narrow)
    requires(kWide)
    : StdPart(narrow.GetAllocator()), encoding(CS_UTF16) {
    if (!narrow.empty()) InsertConverted(0, narrow.data(), static_cast<zk_int32>(narrow.size()), narrow.GetEncoding());
}

template <class C, class Traits, int Kind>
ZKBasicString<C, Traits, Kind>::ZKBasicString(const ZKWString& wide)
    requires(!kWide)
    : StdPart(wide.GetAllocator()), encoding(CS_SHIFT_JIS) {
    if (!wide.empty()) InsertConverted(0, wide.data(), static_cast<zk_int32>(wide.size()), CS_SHIFT_JIS);
}

template <class C, class Traits, int Kind>
ZKBasicString<C, Traits, Kind>::ZKBasicString(const zk_wchar* text, zk_int32 length, zk_uint8 encodingByte)
    requires(!kWide)
    : StdPart(GetStringSystemAllocator()), encoding(encodingByte) {
    InsertConverted(0, text, length, encodingByte);
}

template <class C, class Traits, int Kind>
ZKBasicString<C, Traits, Kind>::ZKBasicString(const ZKBasicString& source, zk_uint8 encodingByte)
    requires(!kWide)
    : StdPart(source.GetAllocator()), encoding(encodingByte) {
    if (encodingByte == source.encoding || encodingByte == CS_UTF16) {
        this->StdString::assign(source.data(), source.size());
        encoding = source.encoding;
        return;
    }
    if (source.empty()) return;
    const ZKWString wide(source);
    InsertConverted(0, wide.data(), static_cast<zk_int32>(wide.size()), encodingByte);
}

template <class C, class Traits, int Kind>
zk_uint8 ZKBasicString<C, Traits, Kind>::ResolveEncoding(zk_uint8 requested) const {
    if (requested != CS_UTF16) return requested;
    // A string whose own byte is the wide marker has no narrow encoding: the platform's applies.
    return encoding != CS_UTF16 ? encoding : static_cast<zk_uint8>(CS_PLATFORM);
}

template <class C, class Traits, int Kind>
ZKBasicString<C, Traits, Kind>& ZKBasicString<C, Traits, Kind>::assignFrom(const ZKBasicString& other) {
    if (this != &other) this->StdString::assign(other.data(), other.size());
    encoding = other.encoding;
    return *this;
}

template <class C, class Traits, int Kind>
ZKBasicString<C, Traits, Kind> ZKBasicString<C, Traits, Kind>::substr(zk_size_t position, zk_size_t count) const {
    if (position > this->size()) throw std::out_of_range("invalid string position");
    const zk_size_t available = this->size() - position;
    return ZKBasicString(count < available ? count : available, this->data() + position, encoding,
                         this->GetAllocator());
}

template <class C, class Traits, int Kind>
zk_int32 ZKBasicString<C, Traits, Kind>::InsertConverted(zk_size_t position, const char* text, zk_int32 length,
                                                         zk_uint8 textEncoding)
    requires(kWide)
{
    if (length < 0) length = TextLength(text);
    if (length == 0) return 0;
    const zk_uint8 code = ResolveEncoding(textEncoding);
    const zk_int32 needed = EncodedLengthToWide(text, length, code);
    if (needed <= 0) return 0;
    this->StdString::insert(position, static_cast<zk_size_t>(needed), C(0));
    zk_int32 consumed = length;
    const zk_int32 written = DecodeToWide(code, this->data() + position, needed, text, consumed);
    // A conversion that stopped early keeps only what it converted.
    if (written < needed) this->StdString::erase(position + written, static_cast<zk_size_t>(needed - written));
    return written;
}

template <class C, class Traits, int Kind>
zk_int32 ZKBasicString<C, Traits, Kind>::appendConverted(const char* text, zk_int32 length, zk_uint8 textEncoding)
    requires(kWide)
{
    return InsertConverted(this->size(), text, length, textEncoding);
}

template <class C, class Traits, int Kind>
zk_int32 ZKBasicString<C, Traits, Kind>::InsertConverted(zk_size_t position, const zk_wchar* text, zk_int32 length,
                                                         zk_uint8 targetEncoding)
    requires(!kWide)
{
    if (length < 0) length = TextLength(text);
    if (length == 0) return 0;
    const zk_uint8 code = ResolveEncoding(targetEncoding);
    const zk_int32 needed = EncodedLengthFromWide(text, length, code);
    if (needed <= 0) return 0;
    this->StdString::insert(position, static_cast<zk_size_t>(needed), C(0));
    zk_int32 consumed = length;
    const zk_int32 written = EncodeFromWide(code, this->data() + position, needed, text, consumed);
    if (written < needed) this->StdString::erase(position + written, static_cast<zk_size_t>(needed - written));
    return written;
}

template <class C, class Traits, int Kind>
ZKString ZKBasicString<C, Traits, Kind>::convertTo(zk_uint8 targetEncoding) const {
    if constexpr (kWide) {
        const zk_uint8 code = targetEncoding == CS_UTF16 ? static_cast<zk_uint8>(CS_PLATFORM) : targetEncoding;
        ZKString result(GetStringSystemAllocator());
        result.SetEncoding(code);
        if (!this->empty()) result.InsertConverted(0, this->data(), static_cast<zk_int32>(this->size()), code);
        return result;
    } else {
        if (targetEncoding == encoding || targetEncoding == CS_UTF16) return *this;
        ZKString result(GetStringSystemAllocator());
        result.SetEncoding(targetEncoding);
        if (!this->empty()) {
            const ZKWString wide(*this);
            result.InsertConverted(0, wide.data(), static_cast<zk_int32>(wide.size()), targetEncoding);
        }
        return result;
    }
}

template <class C, class Traits, int Kind>
ZKBasicString<C, Traits, Kind>& ZKBasicString<C, Traits, Kind>::append(const ZKString& other)
    requires(!kWide)
{
    if (other.GetEncoding() == encoding) {
        this->StdString::append(other.data(), other.size());
    } else if (!other.empty()) {
        const ZKWString wide(other);
        InsertConverted(this->size(), wide.data(), static_cast<zk_int32>(wide.size()), encoding);
    }
    return *this;
}

template <class C, class Traits, int Kind>
ZKBasicString<C, Traits, Kind>& ZKBasicString<C, Traits, Kind>::append(const ZKWString& other)
    requires(!kWide)
{
    if (!other.empty()) InsertConverted(this->size(), other.data(), static_cast<zk_int32>(other.size()), encoding);
    return *this;
}

template <class C, class Traits, int Kind>
zk_int32 ZKBasicString<C, Traits, Kind>::FormatUnbounded(C* output, const C* formatText, va_list args) {
    if constexpr (kWide)
        return FormatStringUnboundedWide(output, formatText, args);
    else
        return StringFormatUnbounded(output, formatText, args);
}

template <class C, class Traits, int Kind>
ZKBasicString<C, Traits, Kind>& ZKBasicString<C, Traits, Kind>::format(const C* formatText, ...) {
    va_list args;
    va_start(args, formatText);
    formatV(formatText, args);
    va_end(args);
    return *this;
}

template <class C, class Traits, int Kind>
ZKBasicString<C, Traits, Kind>& ZKBasicString<C, Traits, Kind>::formatV(const C* formatText, va_list args) {
    // Rewriting the buffer would destroy the format while it is read.
    const auto address = reinterpret_cast<zk_uintptr>(formatText);
    const auto begin = reinterpret_cast<zk_uintptr>(this->data());
    if (address >= begin && address <= begin + this->capacity() * sizeof(C))
        ZK_PANIC("format() can not handle oneself as a format string.");
    va_list counting;
    va_copy(counting, args);
    const zk_int32 count = FormatUnbounded(nullptr, formatText, counting);
    va_end(counting);
    if (count <= 0) {
        this->clear();
        return *this;
    }
    this->StdString::assign(static_cast<zk_size_t>(count), static_cast<C>('x'));
    FormatUnbounded(this->data(), formatText, args);
    return *this;
}

template <class C, class Traits, int Kind>
ZKBasicString<C, Traits, Kind>& ZKBasicString<C, Traits, Kind>::appendFormat(const char* formatText, ...)
    requires(!kWide)
{
    va_list args;
    va_start(args, formatText);
    appendFormatV(formatText, args);
    va_end(args);
    return *this;
}

template <class C, class Traits, int Kind>
ZKBasicString<C, Traits, Kind>& ZKBasicString<C, Traits, Kind>::appendFormatV(const char* formatText, va_list args)
    requires(!kWide)
{
    ZKString formatted(this->GetAllocator());
    formatted.formatV(formatText, args);
    return append(formatted);
}

template class ZKBasicString<char, ZKStringTraits<char>, 0>;
template class ZKBasicString<zk_wchar, ZKStringTraits<zk_wchar>, 3>;

}  // namespace ZKTX
