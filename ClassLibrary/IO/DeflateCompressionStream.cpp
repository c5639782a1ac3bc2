/*
 * Keeps the code and level that decide which profiles a stream accepts, and hands out the counts
 * and the record left in its fields. The level can change only between outputs, while the code is
 * fixed at construction.
 */
#include "ClassLibrary/IO/DeflateCompressionStream.h"

#include "ClassLibrary/IO/ZlibStreamUtil.h"

namespace ZKCM {

DeflateCompressionStream::DeflateCompressionStream(const char* code, const ZKCompressionProfile* profile,
                                                   ZKKR::ZKAllocator* heap)
    : m_code(code), m_level(profile != nullptr ? profile->GetLevel() : 1), m_heap(heap) {}

ZKCompressionResult* DeflateCompressionStream::GetResult(ZKCompressionResult* result) {
    if (result != nullptr) result->Set(m_uncompressedCount, m_compressedCount);
    return result;
}

bool DeflateCompressionStream::IsCompatibleProfile(const ZKCompressionProfile* profile, bool flag) {
    return Zlib::ZlibStreamUtil::IsCompatibleProfile(profile, flag, m_code, m_level);
}

bool DeflateCompressionStream::SetProfile(const ZKCompressionProfile* profile) {
    if (m_output != nullptr || !IsCompatibleProfile(profile, false)) return false;
    m_level = profile->GetLevel();
    return true;
}

const ZKCompressionAttribute* DeflateCompressionStream::GetAttribute() {
    return m_attribute != nullptr ? ZKCompressionAttribute::FromBytes(m_attribute) : nullptr;
}

void DeflateCompressionStream::FreeAttribute() {
    m_heap->Free(m_attribute);
    // Cleared so that GetAttribute answers null from here on, instead of a view of freed bytes.
    m_attribute = nullptr;
}

}  // namespace ZKCM
