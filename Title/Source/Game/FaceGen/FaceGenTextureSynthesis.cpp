/*
 * Builds a face's colours in two stages: the weighted texture modes are summed into float deltas
 * at the modes' own size, then deltas and mean image are sampled at the output's size, added and
 * clamped to bytes. The sum runs in fixed point, in 32 bits when a bound computed beforehand
 * proves that enough and in 64 bits otherwise. The colour offset is read from the finished
 * picture, so it comes last. Planes run red, green, blue while pixels are stored blue, green, red,
 * and the long loops yield regularly so that other threads can run.
 */
#include "Title/Source/Game/FaceGen/FaceGenTextureSynthesis.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKThread.h"
#include "ClassLibrary/Core/Math/ZKVectorHelpers.h"
#include "Title/Source/Game/FaceGen/FaceGenData.h"
#include "Title/Source/Game/FaceGen/FaceGenImage.h"

namespace FaceGenTextureSynthesisDetail {

// Coefficient and scale each carry a factor of 256, so their product carries 65536, and this takes
// it out again.
constexpr float kFixedToFloat = 1.0f / 65536.0f;
constexpr float kMinFraction = 0.0001f;
// Must stay below the -255 that the composition tests for, or the first delta would not be taken
// as the corner value.
constexpr float kCornerUnset = -999.0f;

void Yield() { ZKKR::ZKThread::Yield(); }

// One mode with the product of its fixed-point coefficient and scale (0: skipped).
struct WeightedMode {
    const FaceGenEgtMode* mode;
    zk_int64 factor;
};

// The coefficient of row m of an n x 1 vector (the first column of a wider one).
bool Coefficient(const FaceGenMatrix& vector, zk_uint32 m, float& value) {
    // Guards the read of row m: in a 3 x 1 vector row 2 is index 2 and passes, row 3 is refused.
    if (vector.columns == 0 || static_cast<zk_size_t>(m) * vector.columns >= vector.values.size()) return false;
    value = vector.At(m, 0);
    return true;
}

// Planes 0 to 2 of the mode start rows x columns bytes apart and their rows columns + row gap
// bytes apart; the last row of plane 2 must end inside the block.
bool HoldsPlanes(const FaceGenEgtMode& mode) {
    const zk_uint64 plane = static_cast<zk_uint64>(mode.rows) * mode.columns;
    // The row gap counts between rows but not after the last one. A 4 x 4 mode with a gap of 2
    // ends its last row at 3 x 6 + 4 = 22, so the block needs 2 x 16 + 22 = 54 bytes.
    const zk_uint64 lastRowEnd = static_cast<zk_uint64>(mode.rows - 1) * (static_cast<zk_uint64>(mode.columns) + mode.rowGap) +
                                 mode.columns;
    return mode.rows != 0 && mode.columns != 0 && 2 * plane + lastRowEnd <= mode.planes.size();
}

// Adds each mode's plane times its factor into three planes of T (columns x rows, zeroed).
template <class T>
void Accumulate(const WeightedMode* modes, zk_size_t count, zk_uint32 columns, zk_uint32 rows, T* planes) {
    const zk_size_t texels = static_cast<zk_size_t>(columns) * rows;
    for (zk_size_t i = 0; i < count; ++i) {
        if (modes[i].factor == 0) continue;
        const FaceGenEgtMode& mode = *modes[i].mode;
        // Narrowing to 32 bits loses nothing, because that version runs only when the bound has
        // shown that even the full sums fit.
        const T factor = static_cast<T>(modes[i].factor);
        const zk_size_t rowLength = static_cast<zk_size_t>(columns) + mode.rowGap;
        for (zk_uint32 p = 0; p < 3; ++p) {
            Yield();
            const zk_int8* source = mode.planes.data() + texels * p;
            T* target = planes + texels * p;
            for (zk_uint32 y = 0; y < rows; ++y) {
                // Source rows step over the gap while the target is packed, so the sums come out
                // as plain columns x rows planes.
                const zk_int8* row = source + y * rowLength;
                T* out = target + static_cast<zk_size_t>(y) * columns;
                for (zk_uint32 x = 0; x < columns; ++x) out[x] += static_cast<T>(row[x]) * factor;
            }
        }
    }
}

template <class T>
void Convert(const T* planes, zk_size_t texels, FaceGenImageFloatCh3& deltas) {
    for (zk_uint32 p = 0; p < 3; ++p) {
        float* out = deltas.GetPlane(p);
        const T* in = planes + texels * p;
        for (zk_size_t i = 0; i < texels; ++i) out[i] = static_cast<float>(in[i]) * kFixedToFloat;
    }
}

template <class T>
bool Run(ZKKR::ZKAllocator* allocator, const WeightedMode* modes, zk_size_t count, zk_uint32 columns,
         zk_uint32 rows, FaceGenImageFloatCh3& deltas) {
    const zk_size_t texels = static_cast<zk_size_t>(columns) * rows;
    const zk_uint64 bytes = static_cast<zk_uint64>(texels) * 3 * sizeof(T);
    // Computed in 64 bits and capped at 1 GiB, so the conversion to zk_size_t below cannot cut the
    // size short.
    if (bytes > 0x40000000u) return false;
    T* planes = static_cast<T*>(allocator->AllocateAligned(static_cast<zk_size_t>(bytes), 8));
    if (planes == nullptr) return false;
    std::memset(planes, 0, static_cast<zk_size_t>(bytes));
    Accumulate(modes, count, columns, rows, planes);
    Yield();
    // The planes are freed whether or not the resize worked; its result is what tells the caller
    // that deltas is filled.
    const bool sized = deltas.Resize(columns, rows);
    if (sized) Convert(planes, texels, deltas);
    allocator->Free(planes);
    return sized;
}

// One axis of a source sampled at the texture's size: ratio source / texture and the whole step
// between source texels (1 when the source is not smaller).
struct Axis {
    zk_uint32 size;
    float ratio;
    zk_uint32 step;

    Axis(zk_uint32 sourceSize, zk_uint32 textureSize)
        : size(sourceSize), ratio(static_cast<float>(sourceSize) / static_cast<float>(textureSize)), step(1) {
        // For a source of 128 at a texture size of 256 the ratio is 0.5 and the step 2, meaning
        // two output texels per source texel.
        if (ratio < 1.0f) step = static_cast<zk_uint32>(1.0f / ratio);
        if (step == 0) step = 1;
    }
    // The first sample, the second (limited to the last), and the weight of the second.
    void At(zk_uint32 position, zk_uint32& first, zk_uint32& second, float& fraction) const {
        // With 128 over 256, position 3 gives first 1, second 2 and fraction 0.5. Position 255
        // gives first 127, and second stays at 127 instead of leaving the source.
        first = static_cast<zk_uint32>(static_cast<float>(position) * ratio);
        if (first >= size) first = size - 1;
        second = first + 1 < size ? first + 1 : size - 1;
        // At a step of 1 this is always 0, so a source as large as the texture or larger is picked
        // by nearest texel and not averaged.
        fraction = static_cast<float>(position % step) / static_cast<float>(step);
    }
};

using ZKVectorHelpers::Lerp;

// Bilinear sample of the value at (column, row) that read gives.
template <class Read>
float Sample(const Axis& ax, const Axis& ay, zk_uint32 x, zk_uint32 y, const Read& read) {
    zk_uint32 x0, x1, y0, y1;
    float fx, fy;
    ax.At(x, x0, x1, fx);
    ay.At(y, y0, y1, fy);
    // Axes with no real fraction are left out, which saves up to three of the four reads for
    // texels that fall on a source texel.
    const bool alongX = fx > kMinFraction;
    const bool alongY = fy > kMinFraction;
    if (alongX && alongY) {
        return Lerp(Lerp(read(x0, y0), read(x1, y0), fx), Lerp(read(x0, y1), read(x1, y1), fx), fy);
    }
    if (alongX) return Lerp(read(x0, y0), read(x1, y0), fx);
    if (alongY) return Lerp(read(x0, y0), read(x0, y1), fy);
    return read(x0, y0);
}

}  // namespace FaceGenTextureSynthesisDetail

zk_uint32 GetFaceGenTextureRatio(zk_uint32 meanWidth, zk_uint32 meanHeight, zk_uint32 columns, zk_uint32 rows) {
    // Zero sizes are tested first because the remainders divide by them. A mean image smaller than
    // the modes fails as well: 64 % 128 is 64.
    if (columns == 0 || rows == 0 || meanWidth % columns != 0 || meanHeight % rows != 0) return 0;
    const zk_uint32 rx = meanWidth / columns;
    // 512 x 512 over 128 x 128 gives 4; 512 x 256 over the same gives 4 and 2, which differ, so
    // the answer is 0.
    return rx == meanHeight / rows ? rx : 0;
}

zk_int32 FaceGenFixedPoint(float value) {
    const float scaled = value * 256.0f;
    // NaN would pass both limit tests below, and converting it to an integer is undefined, so it
    // counts as no weight.
    if (std::isnan(scaled)) return 0;
    if (scaled >= 32767.0f) return 32767;
    if (scaled <= -32768.0f) return -32768;
    // Drops the fraction towards zero: 0.5 gives 128, and anything smaller than 1/256 in size
    // gives 0, which lets the mode be skipped.
    return static_cast<zk_int32>(scaled);
}

bool AccumulateFaceGenTextureDeltas(ZKKR::ZKAllocator* allocator, const FaceGenEgtData& egt,
                                    const FaceGenMatrix* ts, const FaceGenMatrix* ta, FaceGenImageFloatCh3& deltas) {
    using namespace FaceGenTextureSynthesisDetail;
    const FaceGenList<FaceGenEgtMode>* lists[2] = {&egt.symmetricModes, &egt.asymmetricModes};
    const FaceGenMatrix* vectors[2] = {ts, ta};
    for (int k = 0; k < 2; ++k) {
        // A null vector counts as zero rows, so it is accepted only beside an empty mode list; the
        // loop below can then dereference the vector without a test.
        const zk_uint32 rows = vectors[k] != nullptr ? vectors[k]->rows : 0;
        if (lists[k]->size() != rows) return false;
    }
    if (allocator == nullptr || egt.symmetricModes.empty()) return false;
    const zk_uint32 columns = egt.symmetricModes[0].columns;
    const zk_uint32 rows = egt.symmetricModes[0].rows;
    const zk_size_t count = egt.symmetricModes.size() + egt.asymmetricModes.size();
    WeightedMode* modes = static_cast<WeightedMode*>(allocator->AllocateAligned(count * sizeof(WeightedMode), 8));
    if (modes == nullptr) return false;
    // Whether every sum stays within 32 bits: |byte| <= 128 times the sum of |factor|.
    zk_uint64 bound = 0;
    bool usable = true;
    zk_size_t n = 0;
    for (int k = 0; k < 2 && usable; ++k) {
        for (zk_uint32 m = 0; m < lists[k]->size(); ++m) {
            const FaceGenEgtMode& mode = (*lists[k])[m];
            float c = 0.0f;
            // All modes must match the size of the first symmetric one, since they are added texel
            // by texel into the same planes.
            if (mode.columns != columns || mode.rows != rows || !HoldsPlanes(mode) ||
                !Coefficient(*vectors[k], m, c)) {
                usable = false;
                break;
            }
            const zk_int32 g = FaceGenFixedPoint(c);
            const zk_int64 factor = g == 0 ? 0 : static_cast<zk_int64>(g) * FaceGenFixedPoint(mode.scale);
            modes[n++] = WeightedMode{&mode, factor};
            // Adding stops once the limit is passed, as the answer is then known. One mode adds at
            // most 2^30 x 128 = 2^37, so the 64-bit bound cannot wrap.
            if (bound <= static_cast<zk_uint64>(std::numeric_limits<zk_int32>::max()))
                bound += static_cast<zk_uint64>(factor < 0 ? -factor : factor) * 128;
        }
    }
    bool done = false;
    if (usable) {
        done = bound <= static_cast<zk_uint64>(std::numeric_limits<zk_int32>::max())
                   ? Run<zk_int32>(allocator, modes, n, columns, rows, deltas)
                   : Run<zk_int64>(allocator, modes, n, columns, rows, deltas);
    }
    allocator->Free(modes);
    return done;
}

void ComposeFaceGenTexture(const FaceGenImageFloatCh3& deltas, const FaceGenImageRGB& mean,
                           const FaceGenImageRGB* mask, FaceGenImageARGB& out) {
    using namespace FaceGenTextureSynthesisDetail;
    const zk_uint32 width = out.GetWidth();
    const zk_uint32 height = out.GetHeight();
    if (width == 0 || height == 0 || deltas.GetWidth() == 0 || deltas.GetHeight() == 0 || mean.GetWidth() == 0 ||
        mean.GetHeight() == 0 || out.GetPixels() == nullptr || mean.GetPixels() == nullptr)
        return;
    if (mask != nullptr && (mask->GetWidth() == 0 || mask->GetHeight() == 0 || mask->GetPixels() == nullptr))
        mask = nullptr;
    const Axis deltaX(deltas.GetWidth(), width), deltaY(deltas.GetHeight(), height);
    const Axis meanX(mean.GetWidth(), width), meanY(mean.GetHeight(), height);
    const zk_uint8* meanPixels = mean.GetPixels();
    const zk_size_t meanRow = mean.GetRowSize();
    zk_uint8* pixels = out.GetPixels();
    for (zk_uint32 c = 0; c < 3; ++c) {
        // Delta channel 0 is red: byte 2 of both the mean image and the texture (blue, green,
        // red order), then green, then blue.
        const zk_uint32 byte = 2 - c;
        const float* plane = deltas.GetPlane(c);
        const zk_uint32 deltaWidth = deltas.GetWidth();
        const auto readDelta = [plane, deltaWidth](zk_uint32 x, zk_uint32 y) {
            return plane[static_cast<zk_size_t>(y) * deltaWidth + x];
        };
        const auto readMean = [meanPixels, meanRow, byte](zk_uint32 x, zk_uint32 y) {
            return static_cast<float>(meanPixels[static_cast<zk_size_t>(y) * meanRow + static_cast<zk_size_t>(x) * 3 + byte]);
        };
        float corner = kCornerUnset;
        for (zk_uint32 y = 0; y < height; ++y) {
            zk_uint8* row = pixels + static_cast<zk_size_t>(y) * width * 4;
            for (zk_uint32 x = 0; x < width; ++x) {
                float d = Sample(deltaX, deltaY, x, y, readDelta);
                const float m = Sample(meanX, meanY, x, y, readMean);
                // The first texel of each channel, at the top left, supplies the delta that masked
                // areas are drawn towards.
                if (corner < -255.0f) corner = d;
                float k = 1.0f;
                if (mask != nullptr) {
                    // The mask is read at the nearest texel and may have any size: x 300 of 512
                    // falls on column 150 of a mask 256 wide. The product is 64-bit so that it
                    // cannot overflow.
                    const zk_size_t kx = static_cast<zk_size_t>(static_cast<zk_uint64>(x) * mask->GetWidth() / width);
                    const zk_size_t ky = static_cast<zk_size_t>(static_cast<zk_uint64>(y) * mask->GetHeight() / height);
                    k = static_cast<float>(mask->GetPixels()[ky * mask->GetRowSize() + kx * 3 + byte]) / 255.0f;
                }
                // A mask byte of 51 gives k 0.2, so a delta of 10 with a corner of -5 becomes 8 -
                // 1 = 7; at 255 only the corner's delta is left.
                if (k > kMinFraction) d = (1.0f - k) * d + k * corner;
                float value = m + d;
                // Written as a negated test so that NaN also ends up as 0; converting it to a byte
                // would be undefined.
                if (!(value > 0.0f)) value = 0.0f;
                if (value > 255.0f) value = 255.0f;
                row[static_cast<zk_size_t>(x) * 4 + byte] = static_cast<zk_uint8>(value);
            }
            Yield();
        }
    }
}

void ComputeFaceGenColourOffset(const FaceGenImageARGB& out, const FaceGenImageRGB& mean, float (&offset)[4]) {
    for (float& value : offset) value = 0.0f;
    // The same linear index is used in both images, and the bounds test below covers each of them,
    // since their sizes may differ.
    const zk_uint64 index = mean.GetWidth() == 0 ? 0 : mean.GetWidth() - 1;
    const zk_uint64 outPixels = static_cast<zk_uint64>(out.GetWidth()) * out.GetHeight();
    const zk_uint64 meanPixels = static_cast<zk_uint64>(mean.GetWidth()) * mean.GetHeight();
    if (index >= outPixels || index >= meanPixels || out.GetPixels() == nullptr || mean.GetPixels() == nullptr) return;
    const zk_uint8* texel = out.GetPixels() + index * 4;
    const zk_uint8* base = mean.GetPixels() + index * 3;
    for (zk_uint32 c = 0; c < 3; ++c) {
        const zk_uint32 byte = 2 - c;
        // A red of 140 over a mean of 120 gives 20 / 255, about 0.078; darker results are
        // negative. The fourth entry keeps the 0 set above.
        offset[c] = (static_cast<float>(texel[byte]) - static_cast<float>(base[byte])) / 255.0f;
    }
}
