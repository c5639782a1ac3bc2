// The basic writes of compiled parameter records and the operations on written records. Every
// write stores the code and the data offset in the record, places the data at the data cursor and
// advances the cursor by exactly the data size. Writing happens on one thread while a block is
// built; records are immutable afterwards.
#pragma once

#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParam.h"

namespace FFX {

class FXIntSequenceParamRandomSingleBase;
class FXFloatSequenceParamRandomSingleBase;
class FXRGBASequenceParamRandomSingleBase;

// One vertex of a built-in billboard shape: position, texture coordinate, normal, a second axis
// (0, 1, 0) and a third axis (1, 0, 0) that the normal builder turns with the particle, colour
// (1, 1, 1, 1). The shapes lie in z = 0 within -0.5..0.5, facing -z; v grows downward.
struct FXShapeVertex {
    zk_float32 position[3];
    zk_float32 uv[2];
    zk_float32 normal[3];
    zk_float32 axisY[3];
    zk_float32 axisX[3];
    zk_float32 color[4];
};
static_assert(sizeof(FXShapeVertex) == 72, "a shape vertex is 18 floats");

// The draw calls' primitive kind of an indexed triangle list, the kind of every built-in shape.
constexpr zk_int32 kFXPrimitiveIndexedTriangleList = 3;

class FXParameterUtility {
public:
    // The vertex template of shape 4 (square), 5 (square with a centre vertex and tilted normals)
    // or 8 (octagon), each with as many vertices as its number; null for any other number.
    static const FXShapeVertex* GetShapeVertices(zk_int32 shape);
    // The shape's 16-bit triangle-list indices (6, 12 or 18) and, where the out arguments are not
    // null, their count and the primitive kind (3). Stops the program for any other shape.
    static const zk_uint16* GetShapeIndices(zk_int32 shape, zk_int32* outCount, zk_int32* outPrimitiveKind);

    // Code 28 without data.
    static void WriteZero(FXParamRecord* record);
    // Code 24 with one float. False (nothing written) when the data cannot be reached from the record.
    static bool WriteConstant(FXParamRecord* record, zk_float32** dataCursor, zk_float32 value);
    // Code 25 with 1.0, min, max - min. False as above.
    static bool WriteConstantRandom(FXParamRecord* record, zk_float32** dataCursor, zk_float32 min, zk_float32 max);
    // a then b at the cursor, which advances by 8.
    static void PushFloatPair(zk_float32** dataCursor, zk_float32 a, zk_float32 b);

    // Makes the record just written (its data ending at the cursor) scaled by a random factor in
    // [min, max]: nothing for min = max or a zero record; else the code's random form with min and
    // max - min appended (before the runtime index of a runtime code). False (record unchanged)
    // when the record is already random or its code is not one of 0 to 28: its data has no place
    // for a second range.
    static bool AttachRandomRange(FXParamRecord* record, zk_float32** dataCursor, zk_float32 min, zk_float32 max);
    // The same for an integer range: max - min is taken as an integer before it becomes a float.
    static bool AttachRandomRange(FXParamRecord* record, zk_float32** dataCursor, zk_int32 min, zk_int32 max);

    // value's record at the slot (value->WriteCurve), then the range attached to it; false when
    // either fails.
    static bool WriteWithRandomRange(zk_float32 min, zk_float32 max, void* block, FXParamRecord* record,
                                     zk_float32** dataCursor, zk_float32** curveCursor, zk_int32* curveCounter,
                                     const FXParam* value, zk_int32 component);

    // The runtime curve table is the runtime part of the parameter block being built (block, an
    // FXParamBlock: its runtime keys are the curves' variable ids, its runtime records the
    // curves). Appends curve *curveCounter: a linear table (kind 4) of n keys whose data starts at
    // *curveCursor with the count, and variableId as its id; advances the cursor past the 2n
    // floats the caller writes at the pointer answered (the n ticks, then the n values) and the
    // counter by one, and stores the curve's index in *index. Null, nothing written, without a
    // table, cursor or counter, for n < 1, or when the counter lies outside the table.
    static zk_float32* AppendRuntimeCurve(void* block, zk_float32** curveCursor, zk_int32* curveCounter,
                                          zk_uint32 variableId, zk_int32 n, zk_int32* index);
    // A runtime parameter's own record once its curve index is known: the multiplier's record
    // (written with the same arguments) with the curve modifier added, or without a multiplier
    // the constant 1.0 as kind 26; then the index. A zero multiplier record stays zero. False when
    // the multiplier's write fails or its record already ends with a curve index (it is a
    // runtime parameter itself: a record has room for one).
    static bool WriteRuntimeRecord(zk_int32 index, const FXParam* multiplier, void* block, FXParamRecord* record,
                                   zk_float32** dataCursor, zk_float32** curveCursor, zk_int32* curveCounter,
                                   zk_int32 component);
    // GetCurveDataSize of a runtime parameter with n keys and that multiplier (null: none).
    static zk_uint32 GetRuntimeRecordSize(zk_int32 n, const FXParam* multiplier, zk_int32 component);
    // The runtime curve data a parameter of any sequence family adds to a block, counting its
    // curves into *counter; 0 for every other kind and for null.
    static zk_uint32 GetRuntimeCurveDataSizeOf(const FXParam* param, zk_int32* counter);

    // The record's base values from degrees to radians in place (key values, not times or angles;
    // not the modifier data). Stops the program for a code above 28.
    static void ConvertToRadians(FXParamRecord* record);
    // True for the codes that read a random state (the odd codes 1 to 27).
    static bool IsRandom(const FXParamRecord* record);

    // The process-wide parameters that builders use for an entry a list lacks: int 0, float 0.0,
    // colour (1, 1, 1, 1).
    static FXIntSequenceParamRandomSingleBase* GetDefaultIntParam();
    static FXFloatSequenceParamRandomSingleBase* GetDefaultFloatParam();
    static FXRGBASequenceParamRandomSingleBase* GetDefaultRGBAParam();
};

}  // namespace FFX
