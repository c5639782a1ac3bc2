/*
 * Turns a parameter list into a parameter block in two phases, queue then build. The constructor
 * and the readers take entries from the list, the queueing methods fill fixed-size arrays, and
 * Build sizes what is queued before FXBuildParamBlock receives WriteBlock as the callback that
 * fills the block. Failure is sticky: a step that fails clears m_ok, later steps do not set it
 * again, and Build then returns null, so a caller can queue a whole layout and look at the result
 * once. The sizing pass and the writing pass walk the same queue and have to agree on the bytes
 * each record takes.
 */
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXBillboardParamWriter.h"

#include <cmath>
#include <cstring>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXColourParams.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamBlock.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamList.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParameterUtility.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXSequenceParams.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamListValues.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXClusterEmitterConverter.h"

namespace FFX {

namespace FXBillboardParamWriterDetail {

// Entry index of the kept entries; null outside 0 ... count - 1.
const FXParam* EntryAt(FXParam* const* entries, zk_int32 count, zk_int32 index) {
    return entries != nullptr && index >= 0 && index < count ? entries[index] : nullptr;
}

// What range adds to value's record as its partner; ok false when range is no sequence.
template <class Family>
bool PartnerSizeAs(const FXParam* range, const FXParam* value, zk_int32 component, zk_uint32* size) {
    const Family* family = CastParam<Family>(range);
    // A failed cast writes nothing to size and returns false, which lets PartnerSize go on to the
    // next family.
    if (family == nullptr) return false;
    *size = family->GetCurveDataSizeOf(value, component);
    return true;
}
template <class Family>
bool PartnerWriteAs(const FXParam* range, const FXParam* value, FXParamBlockWriter* w, FXParamRecord* record,
                    zk_int32 component, bool* written) {
    const Family* family = CastParam<Family>(range);
    // The return value says whether the family matched, while written says whether the record was
    // produced. Keeping them apart stops PartnerWrite from trying other families after a matching
    // one has failed to write.
    if (family == nullptr) return false;
    *written = family->WriteCurveOf(w->block, record, &w->dataCursor, &w->runtimeCursor, &w->runtimeIndex, component,
                                    value);
    return true;
}

bool PartnerSize(const FXParam* range, const FXParam* value, zk_int32 component, zk_uint32* size) {
    // The chain stops at the first family that matches range. A new sequence family has to be
    // added here and in PartnerWrite alike, or a record could be sized but not written.
    return PartnerSizeAs<FXFloatSequenceParam>(range, value, component, size) ||
           PartnerSizeAs<FXIntSequenceParam>(range, value, component, size) ||
           PartnerSizeAs<FXTickSequenceParam>(range, value, component, size) ||
           PartnerSizeAs<FXRGBASequenceParam>(range, value, component, size);
}

bool PartnerWrite(const FXParam* range, const FXParam* value, FXParamBlockWriter* w, FXParamRecord* record,
                  zk_int32 component) {
    bool written = false;
    const bool known = PartnerWriteAs<FXFloatSequenceParam>(range, value, w, record, component, &written) ||
                       PartnerWriteAs<FXIntSequenceParam>(range, value, w, record, component, &written) ||
                       PartnerWriteAs<FXTickSequenceParam>(range, value, w, record, component, &written) ||
                       PartnerWriteAs<FXRGBASequenceParam>(range, value, w, record, component, &written);
    // A range of no known family and a matching family that failed to write both end as false,
    // which makes WriteBlock give up.
    return known && written;
}

}  // namespace FXBillboardParamWriterDetail

// A list without items counts as empty whatever its count says. m_ok reads m_count, so m_count has
// to stay declared before it in the class.
FXBillboardParamWriter::FXBillboardParamWriter(const FXParamList* list, zk_int32 required)
    : m_entries(list != nullptr ? list->items : nullptr),
      m_count(list != nullptr && list->items != nullptr ? list->count : 0),
      m_ok(list != nullptr && m_count >= required) {}

FXParam* FXBillboardParamWriter::Value(zk_int32 index) {
    const FXParam* entry = FXBillboardParamWriterDetail::EntryAt(m_entries, m_count, index);
    // After an earlier failure the lookup is skipped and null comes back. The queueing methods
    // take that null as a failure too, so Value can be passed straight into Record without a check
    // in between.
    FXParam* value = m_ok ? FXParamListValues::ValueObjectOf(entry) : nullptr;
    if (value == nullptr) m_ok = false;
    return value;
}

zk_int32 FXBillboardParamWriter::Int(zk_int32 index) {
    // An index at or past the end fails the whole conversion, and the 0 returned is then just a
    // placeholder. FloatOr is the reader for entries that may be absent.
    if (m_ok && index >= m_count) m_ok = false;
    const FXParam* entry = FXBillboardParamWriterDetail::EntryAt(m_entries, m_count, index);
    return m_ok ? FXParamListValues::IntOf(entry) : 0;
}

zk_float32 FXBillboardParamWriter::Float(zk_int32 index) {
    if (m_ok && index >= m_count) m_ok = false;
    const FXParam* entry = FXBillboardParamWriterDetail::EntryAt(m_entries, m_count, index);
    return m_ok ? FXParamListValues::FloatOf(entry) : 0.0f;
}

zk_float32 FXBillboardParamWriter::FloatOr(zk_int32 index, zk_float32 fallback) {
    // A missing entry is no failure here: with 10 entries, index 10 yields the fallback and m_ok
    // stays as it was.
    const FXParam* entry = FXBillboardParamWriterDetail::EntryAt(m_entries, m_count, index);
    return m_ok && entry != nullptr ? FXParamListValues::FloatOf(entry) : fallback;
}

void FXBillboardParamWriter::Record(zk_uint32 offset, FXParam* value, zk_int32 component) {
    // A full queue fails the conversion instead of dropping the record, so a block is not built
    // with one of its records silently left out.
    if (value == nullptr || m_recordCount >= kMaxRecords) {
        m_ok = false;
        return;
    }
    m_records[m_recordCount++] = {offset, value, nullptr, component, false, 0.0f, 0.0f};
}

void FXBillboardParamWriter::Ranged(zk_uint32 offset, FXParam* value, zk_float32 lo, zk_float32 hi) {
    if (value == nullptr || m_recordCount >= kMaxRecords) {
        m_ok = false;
        return;
    }
    // The component is fixed at 0. The bounds are kept as given and take effect in DataSize and
    // WriteBlock.
    m_records[m_recordCount++] = {offset, value, nullptr, 0, true, lo, hi};
}

void FXBillboardParamWriter::Partner(zk_uint32 offset, FXParam* range, FXParam* value, zk_int32 component) {
    // The size is computed here just to learn whether range is a sequence, and is then discarded.
    // DataSize asks again during Build and can rely on the answer.
    zk_uint32 size = 0;
    if (range == nullptr || value == nullptr || m_recordCount >= kMaxRecords ||
        !FXBillboardParamWriterDetail::PartnerSize(range, value, component, &size)) {
        m_ok = false;
        return;
    }
    m_records[m_recordCount++] = {offset, value, range, component, false, 0.0f, 0.0f};
}

void FXBillboardParamWriter::ReserveRuntime(FXParam* value) {
    if (value == nullptr || m_reservedCount >= kMaxReserved) {
        m_ok = false;
        return;
    }
    // Reserved values add to the runtime sizes in Build but get no record slot, so WriteBlock does
    // not visit them.
    m_reserved[m_reservedCount++] = value;
}

void FXBillboardParamWriter::Radians(zk_uint32 offset) {
    if (m_radianCount >= kMaxRadians) {
        m_ok = false;
        return;
    }
    // Only the offset is kept, because the record there does not exist until WriteBlock has
    // written it. The call may therefore come before or after the one that queues the record.
    m_radians[m_radianCount++] = offset;
}

void FXBillboardParamWriter::Word(zk_uint32 offset, zk_int32 value) {
    if (m_wordCount >= kMaxWords) {
        m_ok = false;
        return;
    }
    m_words[m_wordCount++] = {offset, static_cast<zk_uint32>(value)};
}

void FXBillboardParamWriter::FloatWord(zk_uint32 offset, zk_float32 value) {
    zk_int32 bits;
    // Copies the bit pattern rather than converting the number: 1.0f arrives in the block as
    // 0x3F800000, not as the integer 1.
    std::memcpy(&bits, &value, sizeof bits);
    Word(offset, bits);
}

void FXBillboardParamWriter::SpreadBounds(FXParam* range) {
    zk_float32 lower = 0.0f;
    zk_float32 upper = 0.0f;
    // Float and integer sequences are accepted; another kind of entry, or null, fails the
    // conversion.
    if (const auto* f = CastParam<FXFloatSequenceParam>(range)) {
        lower = f->GetMinValue(nullptr);
        upper = f->GetMaxValue(nullptr);
    } else if (const auto* i = CastParam<FXIntSequenceParam>(range)) {
        lower = static_cast<zk_float32>(i->GetMinValue(nullptr));
        upper = static_cast<zk_float32>(i->GetMaxValue(nullptr));
    } else {
        m_ok = false;
        return;
    }
    // Below one unit in the last place of 1.0 the ratios would only amplify noise.
    const zk_float32 epsilon = 1.1920929e-07f;
    // Stores the middle of the range, then the lower bound and the width relative to it. Bounds 2
    // and 6 give 4, 0.5 and 1, so base plus a fraction of the width runs from 0.5 to 1.5 times the
    // middle. A middle of about zero, as with -1 and 1, stores base 0 and width 1 instead of
    // dividing. This uses three of the kMaxWords fields.
    const zk_float32 mid = lower + (upper - lower) * 0.5f;
    const bool tiny = std::fabs(mid) <= epsilon;
    FloatWord(24, mid);
    FloatWord(28, tiny ? 0.0f : lower / mid);
    FloatWord(32, tiny ? 1.0f : (upper - lower) / mid);
}

zk_uint32 FXBillboardParamWriter::DataSize(const Slot& s) const {
    zk_uint32 size = 0;
    if (s.ranged) {
        // The range adds its base and width after the record's data; an empty record takes none.
        size = s.value->GetCurveDataSize(s.component);
        // The 8 bytes are two 32-bit floats. The test on lo and hi has to match what
        // WriteWithRandomRange appends, since the total must equal the bytes written.
        return size != 0 && s.lo != s.hi ? size + 8u : size;
    }
    if (s.partner == nullptr) return s.value->GetCurveDataSize(s.component);
    FXBillboardParamWriterDetail::PartnerSize(s.partner, s.value, s.component, &size);
    return size;
}

// Static so that it can be passed as a plain function pointer; context carries the writer object.
// The order is records, radians, runtime fill, then words, and each step relies on the ones before
// it.
bool FXBillboardParamWriter::WriteBlock(FXParamBlockWriter* writer, void* context) {
    auto* self = static_cast<FXBillboardParamWriter*>(context);
    for (zk_int32 i = 0; i < self->m_recordCount; ++i) {
        const Slot& s = self->m_records[i];
        FXParamRecord* record = writer->Slot(s.offset);
        // The cursors and the runtime index live in the writer and are passed on from record to
        // record, so curve data lands in the order the records were queued.
        const bool written =
            s.ranged ? FXParameterUtility::WriteWithRandomRange(s.lo, s.hi, writer->block, record, &writer->dataCursor,
                                                                &writer->runtimeCursor, &writer->runtimeIndex, s.value,
                                                                s.component)
            : s.partner == nullptr
                ? s.value->WriteCurve(writer->block, record, &writer->dataCursor, &writer->runtimeCursor,
                                      &writer->runtimeIndex, s.component)
                : FXBillboardParamWriterDetail::PartnerWrite(s.partner, s.value, writer, record, s.component);
        if (!written) return false;
    }
    for (zk_int32 i = 0; i < self->m_radianCount; ++i) {
        FXParamRecord* record = writer->Slot(self->m_radians[i]);
        // An entry that wrote nothing leaves a zero-filled slot: it reads as the empty value.
        if (record->type == 0 && record->dataOffset == 0) FXParameterUtility::WriteZero(record);
        // Runs after the record loop because it changes a finished record in place; queueing the
        // same offset twice would convert it twice.
        FXParameterUtility::ConvertToRadians(record);
    }
    // Runtime records no entry wrote must still evaluate: they become zero records.
    FXParamRecord* runtime = writer->block->RuntimeRecords();
    // Build's runtime count includes the curves of reserved values, which no record writes; this
    // loop gives such entries a valid content.
    for (zk_uint32 i = 0; i < writer->block->runtimeCount; ++i)
        if (runtime[i].type == 0 && runtime[i].dataOffset == 0) FXParameterUtility::WriteZero(&runtime[i]);
    // Words go in last, so a word queued at an offset inside a record's slot would overwrite that
    // part of it.
    for (zk_int32 i = 0; i < self->m_wordCount; ++i)
        std::memcpy(writer->block->Bytes() + self->m_words[i].offset, &self->m_words[i].bits, sizeof(zk_uint32));
    return true;
}

FXParamBlock* FXBillboardParamWriter::Build(zk_int32 type, zk_uint32 fixedEnd, ZKKR::ZKAllocator* allocator,
                                            const char* sourcePath, int line) {
    if (!m_ok || allocator == nullptr) return nullptr;
    // The fixed size leaves out the header, while fixedEnd and the queued offsets are counted from
    // the start of the block.
    FXParamBlockLayout layout{type, fixedEnd - FXParamBlock::kHeaderSize, 0, 0, 0};
    zk_int32 runtimeCount = 0;
    for (zk_int32 i = 0; i < m_recordCount; ++i) {
        // runtimeCount is passed by pointer and keeps adding up across this loop and the reserved
        // one, so it is copied into the layout after both. A partner adds no runtime curves of its
        // own here: just the value is measured.
        layout.runtimeDataSize += FXParameterUtility::GetRuntimeCurveDataSizeOf(m_records[i].value, &runtimeCount);
        layout.valueDataSize += DataSize(m_records[i]);
    }
    for (zk_int32 i = 0; i < m_reservedCount; ++i)
        layout.runtimeDataSize += FXParameterUtility::GetRuntimeCurveDataSizeOf(m_reserved[i], &runtimeCount);
    layout.runtimeCount = static_cast<zk_uint32>(runtimeCount);
    // The queue is left unchanged by sizing, so WriteBlock sees exactly the records that were
    // measured.
    return FXBuildParamBlock(layout, allocator, &WriteBlock, this, sourcePath, line);
}

}  // namespace FFX
