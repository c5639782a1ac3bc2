// Writers of word-filter files: lexicons and rules as UTF-16 text (either byte order), 8-bit text,
// and binary (either byte order) or XML archives through the class library's archive writers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKTest {

// One lexicon or rule as its text lines say it.
struct WordFilterEntry {
    std::u16string name = u"TEST";
    zk_int32 id = 1;
    float score = 1.0f;
    zk_int32 language = 1;  // 0 japanese, 1 english
    std::u16string kind;    // a rule's code ("LOW", "DEL", ...); empty for a lexicon
    std::vector<std::u16string> lines;  // the words, or the rule's own lines
};

// The header, field and body lines of an entry, as the text forms hold them (no line break).
std::vector<std::u16string> WordFilterTextLines(const WordFilterEntry& entry);

// "\xFF\xFE" (little-endian) or "\xFE\xFF" before UTF-16 lines joined by lineBreak, which also ends
// the last line when lastBreak is set.
std::vector<std::uint8_t> WordFilterUtf16(const std::vector<std::u16string>& lines, bool bigEndian = false,
                                          const std::u16string& lineBreak = u"\r\n", bool lastBreak = false);
// The lines as bytes (units above 0xFF are not expected), the first one being the header.
std::vector<std::uint8_t> WordFilterNarrow(const std::vector<std::u16string>& lines, const std::string& lineBreak = "\r\n");

// The entry as UTF-16 text, little- or big-endian.
std::vector<std::uint8_t> WriteWordFilterText(const WordFilterEntry& entry, bool bigEndian = false);
// The entry as 8-bit text ("TEXT" header).
std::vector<std::uint8_t> WriteWordFilterNarrow(const WordFilterEntry& entry);
// The entry as a binary archive after its 16-bit mark (0xFFEF in the file's byte order); a rule
// puts its kind line first. Empty when the archive writer failed.
std::vector<std::uint8_t> WriteWordFilterBinary(const WordFilterEntry& entry, bool bigEndian = false);
// The entry as an XML archive after the UTF-16 "XML" header (and a rule's kind line).
std::vector<std::uint8_t> WriteWordFilterXml(const WordFilterEntry& entry);

// Loads bytes into the word filter's store through a memory stream and a reader of the byte order
// (little-endian unless bigEndianReader); the loader's result.
zk_int32 LoadWordFilterLexicon(const std::vector<std::uint8_t>& bytes, bool bigEndianReader = false);
zk_int32 LoadWordFilterRule(const std::vector<std::uint8_t>& bytes, bool bigEndianReader = false);
// Empties the store and sets its heaps back to the system heap.
void ResetWordFilterStore();
// The archive classes' registration with what it needs (reflection, serialisation).
void RegisterWordFilterClasses();

}  // namespace ZKTest
