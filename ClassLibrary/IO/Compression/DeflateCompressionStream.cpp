#include "ClassLibrary/IO/Compression/DeflateCompressionStream.h"

namespace ZKCM {

DeflateCompressionStream::DeflateCompressionStream(const char* code, const ZKCompressionProfile* profile,
                                                   ZKKR::ZKAllocator* heap)
    : DeflateStreamProfile<ZKCompressionStream>(code, profile), m_heap(heap) {}

ZKCompressionResult* DeflateCompressionStream::GetResult(ZKCompressionResult* result) {
    if (result != nullptr) result->Set(m_uncompressedCount, m_compressedCount);
    return result;
}



const ZKCompressionAttribute* DeflateCompressionStream::GetAttribute() {
    return m_attribute != nullptr ? ZKCompressionAttribute::FromBytes(m_attribute) : nullptr;
}

void DeflateCompressionStream::FreeAttribute() {
    m_heap->Free(m_attribute);
    m_attribute = nullptr;
}

}  // namespace ZKCM
