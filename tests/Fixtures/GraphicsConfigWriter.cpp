/*
 * Turns a list of name and text pairs into the bytes of a UTF-16 XML document, supplies a complete
 * list of settings, and saves a document to disk. All text passes through one helper that splits
 * code units into bytes. Names and texts are not escaped, so markup characters in an entry reach
 * the document unchanged.
 */
#include "Fixtures/GraphicsConfigWriter.h"

#include <fstream>

namespace ZKTest {

namespace GraphicsConfigWriterDetail {

// The low byte goes first whatever the host's byte order: '<' (0x003C) becomes 3C 00. A surrogate
// pair is simply two units in turn.
void Append(std::vector<std::uint8_t>& out, const std::u16string& text) {
    for (char16_t unit : text) {
        out.push_back(static_cast<std::uint8_t>(unit & 0xFF));
        out.push_back(static_cast<std::uint8_t>(unit >> 8));
    }
}

std::u16string Number(int value) {
    const std::string digits = std::to_string(value);
    // Widening each char by itself is enough because to_string yields only ASCII digits and
    // perhaps a minus sign.
    return std::u16string(digits.begin(), digits.end());
}

}  // namespace GraphicsConfigWriterDetail

std::vector<std::uint8_t> WriteGraphicsConfigXml(const GraphicsConfigEntries& entries, bool byteOrderMark) {
    using GraphicsConfigWriterDetail::Append;
    std::vector<std::uint8_t> out;
    // The mark takes the same path as the text, so U+FEFF comes out as FF FE.
    if (byteOrderMark) Append(out, u"\xFEFF");
    Append(out, u"<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n<config>\r\n");
    for (const auto& [name, text] : entries) Append(out, u"  <" + name + u">" + text + u"</" + name + u">\r\n");
    Append(out, u"</config>\r\n");
    return out;
}

GraphicsConfigEntries FullGraphicsConfigEntries(int windowWidth, int windowHeight, int fullWidth, int fullHeight) {
    using GraphicsConfigWriterDetail::Number;
    return {{u"Resolution-WindowScreenWidth", Number(windowWidth)},
            {u"Resolution-WindowScreenHeight", Number(windowHeight)},
            {u"Resolution-FullScreenWidth", Number(fullWidth)},
            {u"Resolution-FullScreenHeight", Number(fullHeight)},
            {u"ChangeAllSettings", u"MEDIUM"},
            {u"TextureQuality", u"MEDIUM"},
            {u"ShadowQuality", u"MEDIUM"},
            {u"EffectsQuality", u"MEDIUM"},
            {u"AnisotropicFiltering", u"MEDIUM"},
            {u"WaterSurfaceQuality", u"MEDIUM"},
            {u"High-qualityCharacterRendering", u"MEDIUM"},
            {u"ModelQuality", u"MEDIUM"},
            {u"FullScreen", u"OFF"},
            {u"Auto-detectBestRenderingSettings", u"ON"},
            {u"Antialiasing", u"ON"},
            {u"MotionBlur", u"ON"},
            {u"CameraMotionBlur", u"ON"},
            {u"DepthOfField", u"ON"},
            {u"SSAO", u"ON"}};
}

bool WriteGraphicsConfigFile(const std::string& path, const GraphicsConfigEntries& entries) {
    const std::vector<std::uint8_t> bytes = WriteGraphicsConfigXml(entries);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    // A stream that failed to open stays failed and write does nothing, so the one test below
    // covers opening as well.
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(file);
}

}  // namespace ZKTest
