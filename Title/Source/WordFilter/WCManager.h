// The word filter's store: the lexicons and rules loaded so far, in load order, owned by one
// process-wide object made on first use. A load reads one lexicon or rule from a stream in one of
// four forms (UTF-16 text in either byte order, 8-bit text, a binary archive in either byte order,
// an XML archive) and appends it only when the whole stream was good.
//
// Contract: main thread only. A load reads its stream once; look-ups walk the list.
#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Text/ZKBasicString.h"

namespace ZKKR {
class ZKAllocator;
}
namespace ZKIO {
class ZKEndianInputStreamReader;
}

namespace WordChecker {

// Results of the two loaders; any other non-zero result is the archive reader's own code.
enum WCLoadResult : zk_int32 {
    kLoadOk = 0,
    kLoadUnknownForm = 5,    // the leading bytes name no form ("TE" without "XT" too)
    kLoadListFailed = 7,     // a list of an archive could not be allocated
    kLoadMalformed = 8,      // unreadable stream, bad line, header or rule kind
    kLoadArchiveFailed = 9,  // the archive reader could not be made
};

void SetObjectAllocator(ZKKR::ZKAllocator* allocator);
void SetArchiveAllocator(ZKKR::ZKAllocator* allocator);
void SetRuleAllocator(ZKKR::ZKAllocator* allocator);
// Appends one lexicon (or rule) read from the stream; 0 or an error code, nothing appended then.
zk_int32 LoadLexicon(ZKIO::ZKEndianInputStreamReader* reader);
zk_int32 LoadRule(ZKIO::ZKEndianInputStreamReader* reader);
// Destroys every lexicon (rule), each returned to the heap that owns it.
void ClearLexicons();
void ClearRules();
zk_uint32 GetLexiconCount();
zk_uint32 GetRuleCount();

namespace detail {

class WCLexicon;
class WCRule;

// The first lexicon (rule) in load order with the id; null when none has it.
WCLexicon* FindLexicon(zk_int32 id);
WCRule* FindRule(zk_int32 id);
// A rule of kind 0 to 6 on the object allocator; null for any other kind or without memory.
WCRule* CreateRule(zk_int32 kind, ZKKR::ZKAllocator* objectAllocator, ZKKR::ZKAllocator* ruleAllocator);

// The text forms' pieces, for the loaders and their tests.
// Removes every U+0020, U+3000, U+0009 and U+000D.
void StripBlanks(ZKTX::ZKWString& line);
// The kind of the first code of "PLN", "EXC", "ALT", "DEL", "SKP", "RVS", "LOW" the line holds;
// -1 for none.
zk_int32 ParseRuleKind(const ZKTX::ZKWString& line);
// Each strips the line and checks its key; false when the line does not hold a valid value.
bool ReadNameLine(ZKTX::ZKWString line, ZKTX::ZKWString& name);
bool ReadIdLine(ZKTX::ZKWString line, zk_int32& id);
bool ReadScoreLine(ZKTX::ZKWString line, zk_float32& score);
bool ReadLanguageLine(ZKTX::ZKWString line, zk_int32& language);
// "from<--->to" with blanks stripped; false without the separator or with an empty "to".
bool ReadExchangeLine(ZKTX::ZKWString line, ZKTX::ZKWString& from, ZKTX::ZKWString& to);
// Appends every unit of the line as read.
void ReadDeleteLine(const ZKTX::ZKWString& line, std::vector<zk_wchar>& chars);

}  // namespace detail
}  // namespace WordChecker
