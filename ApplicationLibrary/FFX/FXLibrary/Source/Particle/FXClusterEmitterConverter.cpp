/*
 * Turns a parameter list into a block in two stages: the readers and queue methods collect values
 * and offsets in this object, then Build measures, allocates and writes. A failure flag links the
 * stages. Once it is set nothing clears it, the readers return null, zero or the fallback, and
 * Build returns null, so a caller can chain its reads and test the result once at the end.
 * Everything must be queued before Build, which passes WriteBlock to the block builder as a
 * callback.
 */
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXClusterEmitterConverter.h"

#include <cstring>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXColourParams.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamBlock.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamList.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParameterUtility.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXSequenceParams.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamListValues.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXClusterTypeRegistry.h"
#include "ClassLibrary/Core/Kernel/ZKAllocator.h"

namespace FFX {

// A required count of 0 accepts a list whose items pointer is null, but the list itself must still
// exist.
FXClusterEmitterConverter::FXClusterEmitterConverter(const FXParamList* list, zk_int32 required)
    : m_list(list), m_ok(list != nullptr && list->count >= required && (required == 0 || list->items != nullptr)) {}

FXParam* FXClusterEmitterConverter::Value(zk_int32 index) {
    FXParam* value = m_ok ? FXParamListValues::GetValueObject(m_list, index) : nullptr;
    if (value == nullptr) m_ok = false;
    return value;
}

// After a failure the list is not read again and the fallback comes back. A null result also fails
// the conversion.
FXParam* FXClusterEmitterConverter::ValueOr(zk_int32 index, FXParam* fallback) {
    if (!m_ok) return fallback;
    FXParam* value = FXParamListValues::GetValueObjectOr(m_list, index, fallback);
    if (value == nullptr) m_ok = false;
    return value;
}

// An index past the end fails the conversion; the 0 returned then is a filler that Build never
// writes.
zk_int32 FXClusterEmitterConverter::Int(zk_int32 index) {
    if (m_ok && index >= m_list->count) m_ok = false;
    return m_ok ? FXParamListValues::GetIntValue(m_list, index) : 0;
}

// Unlike Int, a missing entry does not fail the conversion.
zk_int32 FXClusterEmitterConverter::IntOr(zk_int32 index, zk_int32 fallback) {
    return m_ok ? FXParamListValues::GetIntOr(m_list, index, fallback) : fallback;
}

zk_float32 FXClusterEmitterConverter::Float(zk_int32 index) {
    if (m_ok && index >= m_list->count) m_ok = false;
    return m_ok ? FXParamListValues::GetFloatValue(m_list, index) : 0.0f;
}

// The null from a failed Value call is caught here too, so callers can pass Value's result
// straight in.
void FXClusterEmitterConverter::Record(zk_uint32 offset, FXParam* value) {
    if (value == nullptr || m_recordCount >= kMaxRecords) {
        m_ok = false;
        return;
    }
    m_records[m_recordCount++] = {offset, value};
}

void FXClusterEmitterConverter::Word(zk_uint32 offset, zk_int32 value) {
    if (m_wordCount >= kMaxWords) {
        m_ok = false;
        return;
    }
    m_words[m_wordCount++] = {offset, value};
}

// Copies the bits without converting the number: 1.0f is queued as 0x3F800000, not as 1.
void FXClusterEmitterConverter::FloatWord(zk_uint32 offset, zk_float32 value) {
    zk_int32 bits;
    std::memcpy(&bits, &value, sizeof bits);
    Word(offset, bits);
}

// The values are only held here; the caller's record stays untouched until Build has a block.
void FXClusterEmitterConverter::Common(FXClusterCommonParams* common, zk_int32 width, zk_int32 height,
                                       zk_int32 depth, zk_int32 colour, zk_int32 square) {
    m_common = common;
    m_commonValues[0] = Value(width);
    m_commonValues[1] = Value(height);
    m_commonValues[2] = Value(depth);
    m_commonValues[3] = ValueOr(colour, FXParameterUtility::GetDefaultRGBAParam());
    m_commonSquare = Int(square);
}

bool FXClusterEmitterConverter::WriteBlock(FXParamBlockWriter* writer, void* context) {
    auto* self = static_cast<FXClusterEmitterConverter*>(context);
    // The cursors and the runtime index are passed by address and carried from one record to the
    // next.
    for (zk_int32 i = 0; i < self->m_recordCount; ++i) {
        const Slot& s = self->m_records[i];
        if (!s.value->WriteCurve(writer->block, writer->Slot(s.offset), &writer->dataCursor, &writer->runtimeCursor,
                                 &writer->runtimeIndex, 0))
            return false;
    }
    // A runtime record no entry wrote must still evaluate: it becomes a zero record.
    FXParamRecord* runtime = writer->block->RuntimeRecords();
    for (zk_uint32 i = 0; i < writer->block->runtimeCount; ++i)
        if (runtime[i].type == 0 && runtime[i].dataOffset == 0) FXParameterUtility::WriteZero(&runtime[i]);
    for (zk_int32 i = 0; i < self->m_wordCount; ++i)
        std::memcpy(writer->block->Bytes() + self->m_words[i].offset, &self->m_words[i].value, sizeof(zk_int32));
    return true;
}

void* FXClusterEmitterConverter::Build(zk_int32 type, zk_uint32 fixedEnd, ZKKR::ZKAllocator* allocator,
                                       const char* sourcePath, int line) {
    if (!m_ok || allocator == nullptr) return nullptr;
    // fixedEnd includes the header, so the header size comes off. For the circular cone the last
    // field sits at 48 and takes four bytes, which gives 52.
    FXParamBlockLayout layout{type, fixedEnd - FXParamBlock::kHeaderSize, 0, 0, 0};
    zk_int32 runtimeCount = 0;
    // Measures the same queue that WriteBlock later writes, so both loops must cover the same
    // records.
    for (zk_int32 i = 0; i < m_recordCount; ++i) {
        layout.runtimeDataSize += FXParameterUtility::GetRuntimeCurveDataSizeOf(m_records[i].value, &runtimeCount);
        layout.valueDataSize += m_records[i].value->GetCurveDataSize(0);
    }
    layout.runtimeCount = static_cast<zk_uint32>(runtimeCount);
    void* block = FXBuildParamBlock(layout, allocator, &WriteBlock, this, sourcePath, line);
    if (block == nullptr) return nullptr;
    // m_common stays null when Common was not called, and then there is no common record to fill.
    if (m_common != nullptr) {
        m_common->width = m_commonValues[0];
        m_common->height = m_commonValues[1];
        m_common->depth = m_commonValues[2];
        m_common->colour = m_commonValues[3];
        m_common->square = m_commonSquare;
    }
    return block;
}

void* FXAllocateEmitterMemory(ZKKR::ZKAllocator* allocator, zk_size_t size, zk_size_t alignment) {
    return allocator != nullptr ? allocator->AllocateAligned(size, alignment) : nullptr;
}

}  // namespace FFX
