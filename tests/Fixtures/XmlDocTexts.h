// XML settings texts in the three character sets the document model reads and writes: UTF-8,
// UTF-16 (little-endian, no byte-order mark) and Shift_JIS. The encoders are written out here for
// the few characters the samples use, so the fixtures do not lean on the converters under test.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Fixtures/XmlText.h"

namespace ZKTest {

// The library's character-set codes.
enum XmlDocCharacterSet : std::uint8_t {
    kXmlDocUtf8 = 0,
    kXmlDocUtf16 = 1,
    kXmlDocShiftJis = 3,
};

// The Shift_JIS form of the non-ASCII characters the samples use; 0 for any other.
inline std::uint16_t XmlDocShiftJisCode(char16_t unit) {
    switch (unit) {
        case u'\u3042':  // hiragana a
            return 0x82A0;
        case u'\u3044':  // hiragana i
            return 0x82A2;
        case u'\u8A2D':  // "set"
            return 0x90DD;
        case u'\u5B9A':  // "fix"
            return 0x92E8;
        default:
            return 0;
    }
}

// The bytes of text in the set. Characters outside the basic plane are not used by the samples.
inline std::string EncodeXmlDocText(const std::u16string& text, std::uint8_t characterSet) {
    if (characterSet == kXmlDocUtf16) return EncodeXmlText(text, XmlEncoding::kUtf16LittleEndian);
    std::string bytes;
    for (char16_t unit : text) {
        if (unit < 0x80) {
            bytes += static_cast<char>(unit);
        } else if (characterSet == kXmlDocUtf8) {
            if (unit < 0x800) {
                bytes += static_cast<char>(0xC0 | (unit >> 6));
            } else {
                bytes += static_cast<char>(0xE0 | (unit >> 12));
                bytes += static_cast<char>(0x80 | ((unit >> 6) & 0x3F));
            }
            bytes += static_cast<char>(0x80 | (unit & 0x3F));
        } else {
            const std::uint16_t code = XmlDocShiftJisCode(unit);
            bytes += static_cast<char>(code >> 8);
            bytes += static_cast<char>(code & 0xFF);
        }
    }
    return bytes;
}

// The header line the writer puts before the tree in the set; empty for other sets.
inline std::u16string XmlDocHeaderLine(std::uint8_t characterSet) {
    switch (characterSet) {
        case kXmlDocUtf8:
            return u"<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r\n";
        case kXmlDocUtf16:
            return u"<?xml version=\"1.0\" encoding=\"UTF-16\" ?>\r\n";
        case kXmlDocShiftJis:
            return u"<?xml version=\"1.0\" encoding=\"Shift_JIS\" ?>\r\n";
        default:
            return u"";
    }
}

// A graphics settings file as a user may have edited it: a header line, a comment, nested
// elements, attributes, entities and Japanese text.
inline std::u16string XmlDocSettingsSample() {
    return u"<?xml version=\"1.0\" encoding=\"any\" ?>\r\n"
           u"<!-- edited by hand -->\r\n"
           u"<config version=\"2\">\r\n"
           u"  <Display mode=\"full\" width=\"1920\" height=\"1080\">\u8A2D\u5B9A</Display>\r\n"
           u"  <Quality level=\"high\">\r\n"
           u"    <Shadow>on &amp; soft</Shadow>\r\n"
           u"    <Name note=\"\u3042&lt;\u3044\">\u3042\u3044</Name>\r\n"
           u"  </Quality>\r\n"
           u"  <Empty/>\r\n"
           u"</config>\r\n";
}

struct XmlDocSample {
    std::uint8_t characterSet;
    const char* name;
    std::string bytes;
};

// The settings sample in each of the three sets.
inline std::vector<XmlDocSample> XmlDocSettingsSamples() {
    const std::u16string text = XmlDocSettingsSample();
    return {{kXmlDocUtf8, "settings-utf8.xml", EncodeXmlDocText(text, kXmlDocUtf8)},
            {kXmlDocUtf16, "settings-utf16.xml", EncodeXmlDocText(text, kXmlDocUtf16)},
            {kXmlDocShiftJis, "settings-sjis.xml", EncodeXmlDocText(text, kXmlDocShiftJis)}};
}

}  // namespace ZKTest
