/*
 * Passes reads, writes and bounds of one edit parameter on to the borrowed preview set. Values are
 * looked up by target and index, ranges by index alone, and nothing is cached here.
 */
#include "Title/Source/Game/FrontEnd/CharaMaking/FeCharaMakingEditParam.h"

#include "Title/Source/Game/FrontEnd/CharaMaking/FeCharaMakingPreview.h"

void FeCharaMakingEditParam::SetValue(zk_float32 value) {
    if (m_preview != nullptr) m_preview->SetParam(m_target, m_index, value);
}

zk_float32 FeCharaMakingEditParam::GetValue() const {
    return m_preview != nullptr ? m_preview->GetParam(m_target, m_index) : 0.0f;
}

zk_float32 FeCharaMakingEditParam::GetMin() const {
    FeCharaMakingParamRange range;
    // The null test must come first because the look-up goes through the pointer; a failed look-up
    // leaves range unread.
    if (m_preview == nullptr || !m_preview->GetParamRange(m_index, range)) return 0.0f;
    // A row of (1, 0) gives 0 here and 1 from GetMax.
    return range.first < range.second ? range.first : range.second;
}

zk_float32 FeCharaMakingEditParam::GetMax() const {
    FeCharaMakingParamRange range;
    if (m_preview == nullptr || !m_preview->GetParamRange(m_index, range)) return 0.0f;
    return range.first < range.second ? range.second : range.first;
}

bool FeCharaMakingEditParam::IsRangeFlagSet() const {
    FeCharaMakingParamRange range;
    if (m_preview == nullptr || !m_preview->GetParamRange(m_index, range)) return false;
    return range.flag != 0;
}
