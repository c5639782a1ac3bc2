#include "Title/Source/WordFilter/WordChecker.h"

#include <algorithm>

#include "Title/Source/WordFilter/WCLexicon.h"
#include "Title/Source/WordFilter/WCManager.h"
#include "Title/Source/WordFilter/WCRule.h"

namespace WordChecker {

Checker::Checker() = default;
Checker::~Checker() = default;

void Checker::AddLexiconId(zk_int32 id) { m_lexiconIds.push_back(id); }
void Checker::AddRuleId(zk_int32 id) { m_ruleIds.push_back(id); }

bool Checker::Check(ZKTX::ZKWString& text, zk_float32 level) {
    if (text.empty() || m_lexiconIds.empty()) return false;
    // The level is lowered by the single-precision 1e-7 in double precision, so a score equal to
    // the level qualifies after the rounding back.
    const zk_float32 lowered = static_cast<zk_float32>(static_cast<zk_float64>(level) - static_cast<zk_float64>(1e-7f));
    ZKTX::ZKWString working = text;
    CollectLexicons(lowered);
    CollectRules(lowered);
    bool found = false;
    if (!m_deleteRules.empty()) {
        for (const detail::WCDeleteCharRule* rule : m_deleteRules) DeleteChars(working, *rule);
        found = MaskAll(working);
    }
    if (m_lower != 0) {
        ToLower(working);
        found = MaskAll(working) || found;
    }
    if (found) {
        if (!m_deleteRules.empty()) RealignMasks(text, working);
        CopyMasks(text, working);
    }
    const bool hit = MaskAll(text) || found;
    m_lexicons.clear();
    m_deleteRules.clear();
    m_words.clear();
    m_again.clear();
    m_lower = 0;
    return hit;
}

void Checker::CollectLexicons(zk_float32 level) {
    for (zk_int32 id : m_lexiconIds) {
        const detail::WCLexicon* lexicon = detail::FindLexicon(id);
        if (lexicon != nullptr && level <= lexicon->score) m_lexicons.push_back(lexicon);
    }
}

void Checker::CollectRules(zk_float32 level) {
    for (zk_int32 id : m_ruleIds) {
        const detail::WCRule* rule = detail::FindRule(id);
        if (rule == nullptr || !(level <= rule->score)) continue;
        // By the class, not the archived kind field: the cast below must hold.
        if (rule->GetClassKind() == detail::kRuleDeleteChar)
            m_deleteRules.push_back(static_cast<const detail::WCDeleteCharRule*>(rule));
        else if (rule->GetClassKind() == detail::kRuleToLower)
            m_lower = 1;
    }
}

// Masks the first occurrence of each word; true when any was found. Keeps in again the words that
// could still be found in a later pass: those found now, and those holding "*" (masking can make
// them). A word without "*" that is not found now is never found later, since masking only turns
// units into "*"; so later passes need not look for it again, and give what full passes would.
bool Checker::MaskPass(ZKTX::ZKWString& text, const std::vector<const ZKTX::ZKWString*>& words,
                       std::vector<const ZKTX::ZKWString*>& again) {
    again.clear();
    bool hit = false;
    for (const ZKTX::ZKWString* word : words) {
        const zk_size_t at = word->empty() ? ZKTX::ZKWString::npos : text.find(*word);
        if (at != ZKTX::ZKWString::npos) {
            std::fill_n(text.begin() + static_cast<std::ptrdiff_t>(at), word->size(), u'*');
            hit = true;
            again.push_back(word);
        } else if (word->find(u'*') != ZKTX::ZKWString::npos) {
            again.push_back(word);
        }
    }
    return hit;
}

// The store holds no word that is empty or only "*", so every pass that finds one masks at least
// one unit that was not masked before and the loop ends.
bool Checker::MaskAll(ZKTX::ZKWString& text) {
    m_words.clear();
    for (const detail::WCLexicon* lexicon : m_lexicons)
        for (const ZKTX::ZKWString& word : lexicon->words) m_words.push_back(&word);
    const bool first = MaskPass(text, m_words, m_again);
    bool hit = first;
    while (hit) {
        m_words.swap(m_again);
        hit = MaskPass(text, m_words, m_again);
    }
    return first;
}

void Checker::DeleteChars(ZKTX::ZKWString& text, const detail::WCDeleteCharRule& rule) {
    for (zk_wchar unit : rule.chars) text.erase(std::remove(text.begin(), text.end(), unit), text.end());
}

void Checker::ToLower(ZKTX::ZKWString& text) {
    for (zk_wchar& unit : text)
        if (unit >= u'A' && unit <= u'Z') unit = static_cast<zk_wchar>(unit - u'A' + u'a');
}

bool Checker::IsDeleteChar(zk_wchar unit) const {
    for (const detail::WCDeleteCharRule* rule : m_deleteRules)
        if (std::find(rule->chars.begin(), rule->chars.end(), unit) != rule->chars.end()) return true;
    return false;
}

void Checker::RealignMasks(const ZKTX::ZKWString& entered, ZKTX::ZKWString& working) const {
    if (!entered.empty() && IsDeleteChar(entered[0])) working.insert(working.begin(), entered[0]);
    for (zk_size_t i = 1; i < entered.size() && i + 1 <= working.size(); ++i) {
        if (!IsDeleteChar(entered[i])) continue;
        const bool inside = working[i] == u'*' && working[i - 1] == u'*';
        working.insert(working.begin() + static_cast<std::ptrdiff_t>(i), inside ? u'*' : entered[i]);
    }
    if (working.size() < entered.size()) working.append(entered, working.size(), ZKTX::ZKWString::npos);
}

void Checker::CopyMasks(ZKTX::ZKWString& entered, const ZKTX::ZKWString& working) {
    const zk_size_t count = std::min(entered.size(), working.size());
    for (zk_size_t i = 0; i < count; ++i)
        if (working[i] == u'*') entered[i] = u'*';
}

}  // namespace WordChecker
