/*
 * Tracks free numbers in 32 words of 32 bits, with a summary word that lets Allocate skip full
 * words.
 */
#include "Title/Source/Physics/PXSystemGroupManager.h"

#include <bit>

PXSystemGroupManager::PXSystemGroupManager() : m_summary(0xFFFFFFFFu) {
    for (zk_uint32& word : m_words) word = 0xFFFFFFFFu;
}

zk_uint32 PXSystemGroupManager::Allocate() {
    if (m_summary == 0) return 0;
    const zk_uint32 w = static_cast<zk_uint32>(std::countr_zero(m_summary));
    const zk_uint32 b = static_cast<zk_uint32>(std::countr_zero(m_words[w]));
    m_words[w] &= ~(1u << b);
    if (m_words[w] == 0) m_summary &= ~(1u << w);
    // Once 1 to 32 are taken, summary bit 0 is clear, so w is 1, b is 0 and the result is 33.
    return w * 32 + b + 1;
}

void PXSystemGroupManager::Free(zk_uint32 number) {
    // Numbers past the range would index past the words: ignored like 0.
    if (number == 0 || number > static_cast<zk_uint32>(kMaxGroups)) return;
    const zk_uint32 k = number - 1;
    m_words[k >> 5] |= 1u << (k & 31);
    m_summary |= 1u << (k >> 5);
}
