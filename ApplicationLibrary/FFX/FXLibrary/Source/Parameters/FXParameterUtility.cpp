/*
 * Encodes effect parameters as curve records whose type code tells how their data words are laid
 * out, and supplies shared default parameters and small fixed meshes. A writer points the record
 * at the data cursor, stores its words and moves the cursor past them. Modifiers come after the
 * base curve: a random range adds 1 to the code and a runtime index adds 2, with their words right
 * behind the curve just written. Runtime curves go through a cursor of their own into the block's
 * table, in counter order, and other records refer to them by index.
 */
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParameterUtility.h"

#include <cstring>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXColourParams.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXDefaultParams.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamBlock.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXSequenceParams.h"
#include "ClassLibrary/Core/Kernel/ZKPanic.h"

namespace FFX {

namespace FXParameterUtilityDetail {

// Codes 0 to 27 go in fours: remainder 0 is the plain curve, 1 has a random range, 2 a runtime
// index, 3 both.
constexpr zk_uint32 kCodeCount = 29;
constexpr zk_float32 kDegreesToRadians = 0.017453292f;

zk_float32 LoadFloat(const unsigned char* p) {
    zk_float32 f;
    std::memcpy(&f, p, sizeof(f));
    return f;
}
void StoreFloat(unsigned char* p, zk_float32 f) { std::memcpy(p, &f, sizeof(f)); }

// Both modifier bits set: the runtime index already written sits after the range.
bool HasBothModifiers(zk_uint32 code) { return code < 28 && code % 4 == 3; }

// Turns an even code into the next odd one and appends the range. An odd code already has a range
// and fails before anything changes; a zero curve stays zero and takes no data.
bool Attach(FXParamRecord* record, zk_float32** dataCursor, zk_float32 min, zk_float32 range) {
    const zk_uint32 code = record->type;
    if (code == kCurveZero) return true;
    if (code >= kCodeCount || code % 2 == 1) return false;
    record->type = code + 1;
    zk_float32* cursor = *dataCursor;
    if (HasBothModifiers(record->type)) {
        // The index is the last word written, so the range takes its place and the index moves
        // behind it: 1, index becomes 1, min, range, index. This holds only while the cursor
        // stands right after this record's data.
        --cursor;
        zk_int32 index;
        std::memcpy(&index, cursor, sizeof(index));
        *cursor++ = min;
        *cursor++ = range;
        std::memcpy(cursor, &index, sizeof(index));
        ++cursor;
    } else {
        *cursor++ = min;
        *cursor++ = range;
    }
    *dataCursor = cursor;
    return true;
}

}  // namespace FXParameterUtilityDetail

void FXParameterUtility::WriteZero(FXParamRecord* record) {
    record->type = kCurveZero;
    record->dataOffset = 0;
}

bool FXParameterUtility::WriteConstant(FXParamRecord* record, zk_float32** dataCursor, zk_float32 value) {
    if (!SetRecordData(record, *dataCursor)) return false;
    record->type = kCurveConstant;
    *(*dataCursor)++ = value;
    return true;
}

bool FXParameterUtility::WriteConstantRandom(FXParamRecord* record, zk_float32** dataCursor, zk_float32 min,
                                             zk_float32 max) {
    if (!SetRecordData(record, *dataCursor)) return false;
    record->type = kCurveRandomRange;
    // Stores a base of 1, the low end and the width: 2 to 5 becomes 1, 2, 3.
    zk_float32* cursor = *dataCursor;
    *cursor++ = 1.0f;
    *cursor++ = min;
    *cursor++ = max - min;
    *dataCursor = cursor;
    return true;
}

void FXParameterUtility::PushFloatPair(zk_float32** dataCursor, zk_float32 a, zk_float32 b) {
    zk_float32* cursor = *dataCursor;
    *cursor++ = a;
    *cursor++ = b;
    *dataCursor = cursor;
}

bool FXParameterUtility::AttachRandomRange(FXParamRecord* record, zk_float32** dataCursor, zk_float32 min,
                                           zk_float32 max) {
    // Equal ends write nothing and still succeed, so the record keeps its code.
    if (min == max) return true;
    return FXParameterUtilityDetail::Attach(record, dataCursor, min, max - min);
}

bool FXParameterUtility::AttachRandomRange(FXParamRecord* record, zk_float32** dataCursor, zk_int32 min,
                                           zk_int32 max) {
    if (min == max) return true;
    // In 64 bits: the difference of two 32-bit ends need not fit 32 bits.
    const zk_int64 range = static_cast<zk_int64>(max) - static_cast<zk_int64>(min);
    // Ends of -2000000000 and 2000000000 give 4000000000, past the 32-bit limit of 2147483647.
    return FXParameterUtilityDetail::Attach(record, dataCursor, static_cast<zk_float32>(min),
                                            static_cast<zk_float32>(range));
}

bool FXParameterUtility::WriteWithRandomRange(zk_float32 min, zk_float32 max, void* block, FXParamRecord* record,
                                              zk_float32** dataCursor, zk_float32** curveCursor, zk_int32* curveCounter,
                                              const FXParam* value, zk_int32 component) {
    if (value == nullptr || !value->WriteCurve(block, record, dataCursor, curveCursor, curveCounter, component))
        return false;
    // Must follow WriteCurve, since it needs the type that call set and the cursor it left behind
    // the data.
    return AttachRandomRange(record, dataCursor, min, max);
}

// Claims the next runtime slot and reserves 1 + 2n words, so n = 3 moves the cursor by 7. The
// caller must fill the 2n floats behind the returned pointer. A null return leaves cursor and
// counter unchanged.
zk_float32* FXParameterUtility::AppendRuntimeCurve(void* block, zk_float32** curveCursor, zk_int32* curveCounter,
                                                   zk_uint32 variableId, zk_int32 n, zk_int32* index) {
    auto* table = static_cast<FXParamBlock*>(block);
    if (table == nullptr || curveCursor == nullptr || *curveCursor == nullptr || curveCounter == nullptr || n < 1)
        return nullptr;
    const zk_int32 j = *curveCounter;
    if (j < 0 || static_cast<zk_uint32>(j) >= table->runtimeCount) return nullptr;
    FXParamRecord* curve = table->RuntimeRecords() + j;
    zk_float32* data = *curveCursor;
    if (!SetRecordData(curve, data)) return nullptr;
    curve->type = kCurveLinear;
    table->RuntimeKeys()[j] = variableId;
    // Copied as integer bits into a float slot; an assignment would convert the number.
    std::memcpy(data, &n, sizeof(n));
    *curveCursor = data + 1 + 2 * static_cast<zk_size_t>(n);
    *curveCounter = j + 1;
    *index = j;
    return data + 1;
}

bool FXParameterUtility::WriteRuntimeRecord(zk_int32 index, const FXParam* multiplier, void* block,
                                            FXParamRecord* record, zk_float32** dataCursor, zk_float32** curveCursor,
                                            zk_int32* curveCounter, zk_int32 component) {
    if (record == nullptr || dataCursor == nullptr || *dataCursor == nullptr) return false;
    if (multiplier != nullptr) {
        if (!multiplier->WriteCurve(block, record, dataCursor, curveCursor, curveCounter, component)) return false;
        // A zero multiplier gets no index word, in line with the size of 0 from
        // GetRuntimeRecordSize.
        if (record->type == kCurveZero) return true;
        // Remainder 2 or 3 means an index is already there; adding 2 again would land in the next
        // group of four.
        if (record->type >= kCurveZero || record->type % 4 >= 2) return false;
        record->type += 2;
    } else {
        if (!WriteConstant(record, dataCursor, 1.0f)) return false;
        record->type = kCurveConstant + 2;
    }
    std::memcpy(*dataCursor, &index, sizeof(index));
    ++*dataCursor;
    return true;
}

// Sizes are in bytes and must match WriteRuntimeRecord: 8 is the constant 1 plus the index, and 4
// is the index behind the multiplier's data.
zk_uint32 FXParameterUtility::GetRuntimeRecordSize(zk_int32 n, const FXParam* multiplier, zk_int32 component) {
    if (n < 1) return 0;
    if (multiplier == nullptr) return 8;
    const zk_uint32 m = multiplier->GetCurveDataSize(component);
    return m == 0 ? 0 : m + 4;
}

// Scales the curve's values in place and leaves a random range or runtime index alone. Each call
// multiplies again, so convert a record once: 90 becomes about 1.5708.
void FXParameterUtility::ConvertToRadians(FXParamRecord* record) {
    using namespace FXParameterUtilityDetail;
    const zk_uint32 code = record->type;
    if (code >= kCodeCount) ::ZKKR::Panic("Source/Utility/FXParameterUtility", 1057, "invalid value. ");
    if (code == kCurveZero) return;
    unsigned char* d = reinterpret_cast<unsigned char*>(RecordData(record));
    if (d == nullptr) return;
    zk_int32 n = 1;
    unsigned char* values = d;
    if (code < kCurveConstant) {
        std::memcpy(&n, d, sizeof(n));
        // Skips the count and n leading words: with n = 2 the values start at byte 12.
        values = d + 4 + 4 * static_cast<zk_size_t>(n);
    }
    for (zk_int32 i = 0; i < n; ++i) {
        unsigned char* p = values + 4 * static_cast<zk_size_t>(i);
        StoreFloat(p, LoadFloat(p) * kDegreesToRadians);
    }
}

// The odd codes are those with a range, alone or together with a runtime index.
bool FXParameterUtility::IsRandom(const FXParamRecord* record) {
    return record->type < kCurveZero && record->type % 2 == 1;
}

// Built on the first call and shared by all callers, so the pointer is not theirs to delete. The
// two getters below work the same way.
FXIntSequenceParamRandomSingleBase* FXParameterUtility::GetDefaultIntParam() {
    static FXDefaultIntParam param(0);
    return &param;
}

FXFloatSequenceParamRandomSingleBase* FXParameterUtility::GetDefaultFloatParam() {
    static FXDefaultFloatParam param(0.0f);
    return &param;
}

FXRGBASequenceParamRandomSingleBase* FXParameterUtility::GetDefaultRGBAParam() {
    static FXDefaultRGBAParam param(Vector4{1.0f, 1.0f, 1.0f, 1.0f});
    return &param;
}

// Tries four sequence types in turn, for component 0; any other type gives 0 and leaves the
// counter alone.
zk_uint32 FXParameterUtility::GetRuntimeCurveDataSizeOf(const FXParam* param, zk_int32* counter) {
    if (const auto* f = CastParam<FXFloatSequenceParam>(const_cast<FXParam*>(param)))
        return f->GetRuntimeCurveDataSize(counter, 0);
    if (const auto* i = CastParam<FXIntSequenceParam>(const_cast<FXParam*>(param)))
        return i->GetRuntimeCurveDataSize(counter, 0);
    if (const auto* t = CastParam<FXTickSequenceParam>(const_cast<FXParam*>(param)))
        return t->GetRuntimeCurveDataSize(counter, 0);
    if (const auto* c = CastParam<FXRGBASequenceParam>(const_cast<FXParam*>(param)))
        return c->GetRuntimeCurveDataSize(counter, 0);
    return 0;
}

namespace FXParameterUtilityShapes {

// One over the square root of 3, so a normal with three such parts has length 1.
constexpr zk_float32 kTilt = 0.57735026f;
// Half the side of a regular octagon of width 1. kOctB is 0.5 minus it and kOctC 0.5 plus it.
constexpr zk_float32 kOctA = 0.20710666f;
constexpr zk_float32 kOctB = 0.29289335f;
constexpr zk_float32 kOctC = 0.70710665f;

// In the tables below u is x + 0.5 and v is 0.5 - y, so v runs downwards.
constexpr FXShapeVertex Vertex(zk_float32 x, zk_float32 y, zk_float32 u, zk_float32 v, zk_float32 nx, zk_float32 ny,
                               zk_float32 nz) {
    return FXShapeVertex{{x, y, 0.0f}, {u, v}, {nx, ny, nz}, {0.0f, 1.0f, 0.0f}, {1.0f, 0.0f, 0.0f},
                         {1.0f, 1.0f, 1.0f, 1.0f}};
}

constexpr FXShapeVertex kSquare[4] = {
    Vertex(-0.5f, 0.5f, 0.0f, 0.0f, 0.0f, 0.0f, -1.0f),
    Vertex(0.5f, 0.5f, 1.0f, 0.0f, 0.0f, 0.0f, -1.0f),
    Vertex(0.5f, -0.5f, 1.0f, 1.0f, 0.0f, 0.0f, -1.0f),
    Vertex(-0.5f, -0.5f, 0.0f, 1.0f, 0.0f, 0.0f, -1.0f),
};

constexpr FXShapeVertex kCentredSquare[5] = {
    Vertex(0.0f, 0.0f, 0.5f, 0.5f, 0.0f, 0.0f, -1.0f),
    Vertex(-0.5f, 0.5f, 0.0f, 0.0f, -kTilt, kTilt, -kTilt),
    Vertex(0.5f, 0.5f, 1.0f, 0.0f, kTilt, kTilt, -kTilt),
    Vertex(0.5f, -0.5f, 1.0f, 1.0f, kTilt, -kTilt, -kTilt),
    Vertex(-0.5f, -0.5f, 0.0f, 1.0f, -kTilt, -kTilt, -kTilt),
};

// In rows from top to bottom, so consecutive triples form a strip.
constexpr FXShapeVertex kOctagon[8] = {
    Vertex(-kOctA, 0.5f, kOctB, 0.0f, 0.0f, 0.0f, -1.0f),  Vertex(kOctA, 0.5f, kOctC, 0.0f, 0.0f, 0.0f, -1.0f),
    Vertex(-0.5f, kOctA, 0.0f, kOctB, 0.0f, 0.0f, -1.0f),  Vertex(0.5f, kOctA, 1.0f, kOctB, 0.0f, 0.0f, -1.0f),
    Vertex(-0.5f, -kOctA, 0.0f, kOctC, 0.0f, 0.0f, -1.0f), Vertex(0.5f, -kOctA, 1.0f, kOctC, 0.0f, 0.0f, -1.0f),
    Vertex(-kOctA, -0.5f, kOctB, 1.0f, 0.0f, 0.0f, -1.0f), Vertex(kOctA, -0.5f, kOctC, 1.0f, 0.0f, 0.0f, -1.0f),
};

constexpr zk_uint16 kSquareIndices[6] = {0, 1, 3, 1, 2, 3};
// A fan around centre vertex 0; the last triangle returns to vertex 1 to close it.
constexpr zk_uint16 kCentredSquareIndices[12] = {0, 1, 2, 0, 2, 3, 0, 3, 4, 0, 4, 1};
constexpr zk_uint16 kOctagonIndices[18] = {0, 1, 2, 1, 2, 3, 2, 3, 4, 3, 4, 5, 4, 5, 6, 5, 6, 7};

}  // namespace FXParameterUtilityShapes

const FXShapeVertex* FXParameterUtility::GetShapeVertices(zk_int32 shape) {
    using namespace FXParameterUtilityShapes;
    // The shape number equals the vertex count. An unknown one gives null here but a panic in
    // GetShapeIndices.
    switch (shape) {
        case 4: return kSquare;
        case 5: return kCentredSquare;
        case 8: return kOctagon;
        default: return nullptr;
    }
}

const zk_uint16* FXParameterUtility::GetShapeIndices(zk_int32 shape, zk_int32* outCount, zk_int32* outPrimitiveKind) {
    using namespace FXParameterUtilityShapes;
    const zk_uint16* indices = nullptr;
    zk_int32 count = 0;
    switch (shape) {
        case 4: indices = kSquareIndices, count = 6; break;
        case 5: indices = kCentredSquareIndices, count = 12; break;
        case 8: indices = kOctagonIndices, count = 18; break;
        default: ::ZKKR::Panic("Source/Utility/FXParameterUtility", 1159, "invalid type.");
    }
    // The count is of indices, three to a triangle, so the octagon's 18 make 6 triangles. Either
    // out pointer may be null.
    if (outCount != nullptr) *outCount = count;
    if (outPrimitiveKind != nullptr) *outPrimitiveKind = kFXPrimitiveIndexedTriangleList;
    return indices;
}

}  // namespace FFX
