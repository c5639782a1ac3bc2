// Word-filter lexicon and rule files in any of their forms (UTF-16 text in either byte order,
// 8-bit text, binary and XML archives), each read as a lexicon and as a rule through readers of
// both byte orders. Whatever loads is checked against once.
// The seed corpus comes from tools/MakeWordFilterCorpus ("forms").
#include <cstddef>
#include <cstdint>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKPanic.h"
#include "Fixtures/WordFilterWriter.h"
#include "Title/Source/WordFilter/WCManager.h"
#include "Title/Source/WordFilter/WordChecker.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > (1u << 16)) return 0;
    static const bool ready = [] {
        ZKKR::SetPanicMode(ZKKR::kPanicCoreDump);
        ZKTest::RegisterWordFilterClasses();
        return true;
    }();
    (void)ready;
    const std::vector<std::uint8_t> bytes(data, data + size);
    for (bool bigEndian : {false, true}) {
        ZKTest::LoadWordFilterLexicon(bytes, bigEndian);
        ZKTest::LoadWordFilterRule(bytes, bigEndian);
    }
    WordChecker::Checker checker;
    for (zk_int32 id = 1; id < 4; ++id) {
        checker.AddLexiconId(id);
        checker.AddRuleId(id);
    }
    ZKTX::ZKWString text(u"Some TEXT with w.o.r.d.s in it");
    checker.Check(text, 0.0f);
    WordChecker::ClearLexicons();
    WordChecker::ClearRules();
    return 0;
}
