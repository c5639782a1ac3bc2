// XML test documents in the encodings the text parser detects: 8-bit (one byte per character) and
// UTF-16 in either byte order, with or without a byte-order mark.
#pragma once

#include <string>

namespace ZKTest {

enum class XmlEncoding {
    kNarrow,
    kUtf16LittleEndian,
    kUtf16LittleEndianWithMark,
    kUtf16BigEndian,
    kUtf16BigEndianWithMark,
};

// The bytes of text in the encoding. Narrow keeps the low byte of each unit.
inline std::string EncodeXmlText(const std::u16string& text, XmlEncoding encoding) {
    std::string bytes;
    const bool big = encoding == XmlEncoding::kUtf16BigEndian || encoding == XmlEncoding::kUtf16BigEndianWithMark;
    auto put = [&](char16_t unit) {
        const char low = static_cast<char>(unit & 0xFF);
        const char high = static_cast<char>(unit >> 8);
        if (big) {
            bytes += high;
            bytes += low;
        } else {
            bytes += low;
            bytes += high;
        }
    };
    if (encoding == XmlEncoding::kNarrow) {
        for (char16_t unit : text) bytes += static_cast<char>(unit & 0xFF);
        return bytes;
    }
    if (encoding == XmlEncoding::kUtf16LittleEndianWithMark || encoding == XmlEncoding::kUtf16BigEndianWithMark) {
        put(0xFEFF);
    }
    for (char16_t unit : text) put(unit);
    return bytes;
}

}  // namespace ZKTest
