// Decides whether a text holds a forbidden word of the word filter's store and masks every such
// word with "*", so the text can still be shown. A checker names the lexicons and rules it uses by
// id and looks them up at every check, so the store may change between checks.
//
// Contract: main thread only. A check costs one working copy of the text, and a search of every
// selected word in it and in the text as entered; further masking passes look again only for the
// words found by the pass before.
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

    // Removes every character of the delete rule from text.
    static void DeleteChars(ZKTX::ZKWString& text, const detail::WCDeleteCharRule& rule);
    static void ToLower(ZKTX::ZKWString& text);
    // Lines working (the entered text without its delete characters) up with entered again: a
    // delete character inside a masked word is masked with it, one at a word's edge stays.
    void RealignMasks(const ZKTX::ZKWString& entered, ZKTX::ZKWString& working) const;
    static void CopyMasks(ZKTX::ZKWString& entered, const ZKTX::ZKWString& working);

private:
    bool IsDeleteChar(zk_wchar unit) const;
    // Masks text repeatedly until no word is found; true when the first masking found one.
    bool MaskAll(ZKTX::ZKWString& text);
    // One masking pass: the first occurrence of each of the words becomes "*"s; true when any was
    // found.
    static bool MaskPass(ZKTX::ZKWString& text, const std::vector<const ZKTX::ZKWString*>& words,
                         std::vector<const ZKTX::ZKWString*>& again);
    void CollectLexicons(zk_float32 level);
    void CollectRules(zk_float32 level);

    std::vector<zk_int32> m_ruleIds;
    std::vector<zk_int32> m_lexiconIds;
    std::vector<const detail::WCLexicon*> m_lexicons;
    std::vector<const detail::WCDeleteCharRule*> m_deleteRules;
    // The words a masking pass looks for, and those the next pass looks for again.
    std::vector<const ZKTX::ZKWString*> m_words;
    std::vector<const ZKTX::ZKWString*> m_again;
    zk_uint8 m_lower = 0;
};

}  // namespace WordChecker
