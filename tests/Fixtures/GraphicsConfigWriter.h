// Builds "GraphicsConfig.xml" documents as the game and its users leave them: UTF-16LE with a
// byte-order mark, the declaration, CR LF, root "config" and one element per entry, in order.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace ZKTest {

typedef std::vector<std::pair<std::u16string, std::u16string>> GraphicsConfigEntries;

// The document's bytes. Entries are written as given (name, text), so tests can add elements
// and words the game does not know.
std::vector<std::uint8_t> WriteGraphicsConfigXml(const GraphicsConfigEntries& entries, bool byteOrderMark = true);

// The nineteen elements of a full file with every level "MEDIUM", every switch "ON", full screen
// "OFF" and the resolutions given.
GraphicsConfigEntries FullGraphicsConfigEntries(int windowWidth, int windowHeight, int fullWidth, int fullHeight);

// Writes the bytes to the path; false when the file cannot be written.
bool WriteGraphicsConfigFile(const std::string& path, const GraphicsConfigEntries& entries);

}  // namespace ZKTest
