/*
 * Turns a time into a texture offset, by a linear scroll or by picking a cell of a sheet, and
 * stores it in a model's draw parameters. A frame rate of exactly 0 selects the scroll. Update
 * writes offsets and masks only after ComputeOffset has accepted the record, so a refused one
 * leaves them untouched.
 */
#include "Title/Source/Graphics/AppModel/MaterialTexAnim.h"

#include "Title/Source/Graphics/Model/FlverModelDC.h"

void MaterialTexAnim::Reset() {
    scrollU = 0.0f;
    scrollV = 0.0f;
    target = -1;
    frameRate = 0.0f;
    columns = 1;
    rows = 1;
    randomStart = 0;
}

bool MaterialTexAnim::ComputeOffset(zk_float32 t, zk_float32& u, zk_float32& v) const {
    if (frameRate == 0.0f) {
        if (scrollU == 0.0f && scrollV == 0.0f) return false;
        u = scrollU * t;
        v = scrollV * t;
        return true;
    }
    if (columns == 0 || rows == 0) return false;
    // Out-of-range products saturate rather than reach an undefined conversion.
    double product = static_cast<double>(t) * frameRate;
    // The negated comparison also catches a NaN product, which lands on the lower bound.
    if (!(product > -2147483648.0)) product = -2147483648.0;
    if (product > 2147483647.0) product = 2147483647.0;
    zk_int64 frame = static_cast<zk_int32>(product);
    // The scramble runs in unsigned arithmetic, which wraps instead of overflowing, and depends on
    // the frame alone, so one frame keeps one cell.
    if (randomStart != 0)
        frame = static_cast<zk_int64>((static_cast<zk_uint64>(frame) * 25214903917ULL + 11ULL) >> 32);
    const zk_int64 c = columns, cells = static_cast<zk_int64>(columns) * rows;
    // Keeps the remainder non-negative for negative frames: with m = 4, -1 gives 3.
    const auto mod = [](zk_int64 a, zk_int64 m) { return ((a % m) + m) % m; };
    u = static_cast<zk_float32>(mod(frame, c)) / static_cast<zk_float32>(c);
    // With 4 columns, 2 rows and frame 6, u is 2/4 and v is row 1 of 2, so both are 0.5.
    v = static_cast<zk_float32>(mod(frame, cells) / c) / static_cast<zk_float32>(rows);
    return true;
}

void MaterialTexAnim::Update(ModelDC& parameters, zk_float32 t, zk_int32 bit) const {
    if (target < 0 || target >= 16 || bit < 0 || bit >= 32) return;
    zk_float32 u = 0.0f, v = 0.0f;
    if (!ComputeOffset(t, u, v)) return;
    parameters.textureTransformMask |= 1u << bit;
    if (frameRate != 0.0f) parameters.textureReplaceMask |= 1u << bit;
    parameters.textureOffsets[target][0] = u;
    parameters.textureOffsets[target][1] = v;
}
