// Decides whether a text holds a forbidden word of the word filter's store and masks every such
// word with "*", so the text can still be shown. A checker names the lexicons and rules it uses by
// id and looks them up at every check, so the store may change between checks.
//
// Contract: main thread only. A check costs one working copy of the text and, per masking pass,
// one search of every selected word.
#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Text/ZKBasicString.h"

namespace WordChecker {

namespace detail {
class WCLexicon;
class WCDeleteCharRule;
}  // namespace detail

class Checker {
public:
    Checker();
    ~Checker();

    void AddLexiconId(zk_int32 id);
    void AddRuleId(zk_int32 id);
    // Masks text in place; true when it held a forbidden word. Lexicons and rules whose score is
    // below level take no part.
    bool Check(ZKTX::ZKWString& text, zk_float32 level);

    // One masking pass: the first occurrence of every word of the collected lexicons becomes "*"s;
    // true when any was found.
    bool MaskFirstWord(ZKTX::ZKWString& text) const;
    // Removes every character of the delete rule from text.
    static void DeleteChars(ZKTX::ZKWString& text, const detail::WCDeleteCharRule& rule);
    static void ToLower(ZKTX::ZKWString& text);
    // Lines working (the entered text without its delete characters) up with entered again: a
    // delete character inside a masked word is masked with it, one at a word's edge stays.
    void RealignMasks(const ZKTX::ZKWString& entered, ZKTX::ZKWString& working) const;
    static void CopyMasks(ZKTX::ZKWString& entered, const ZKTX::ZKWString& working);

private:
    bool IsDeleteChar(zk_wchar unit) const;
    bool MaskAll(ZKTX::ZKWString& text) const;
    void CollectLexicons(zk_float32 level);
    void CollectRules(zk_float32 level);

    std::vector<zk_int32> m_ruleIds;
    std::vector<zk_int32> m_lexiconIds;
    std::vector<const detail::WCLexicon*> m_lexicons;
    std::vector<const detail::WCDeleteCharRule*> m_deleteRules;
    zk_uint8 m_lower = 0;
};

}  // namespace WordChecker
