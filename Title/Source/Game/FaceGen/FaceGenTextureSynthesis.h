// The CPU half of a face texture: the EGT texture modes summed with the face's texture
// coefficients in fixed point, that sum laid over the mean face image at the texture's size
// (bilinear where either image is smaller, pulled towards the image's corner delta by the blend
// mask), and the colour offset the face's skin tint is taken from.
//
// Contract: plain functions over explicit data, safe on any thread while nobody changes their
// inputs. The accumulation costs O(modes x texels) integer multiply-adds and one temporary block
// of three integer planes; the composition O(3 x width x height) samples. Both yield the thread
// between planes and rows, as the face generation thread must.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKKR {
class ZKAllocator;
}
class FaceGenImageARGB;
class FaceGenImageFloatCh3;
class FaceGenImageRGB;
struct FaceGenEgtData;
struct FaceGenMatrix;

// The whole ratio of a mean image of meanWidth x meanHeight over texture modes of columns x rows:
// the same whole number on both axes, or 0 (which makes the texture not ready).
zk_uint32 GetFaceGenTextureRatio(zk_uint32 meanWidth, zk_uint32 meanHeight, zk_uint32 columns, zk_uint32 rows);

// A coefficient or mode scale as an 8.8 fixed-point number: trunc(value x 256), limited to the
// 16 bits such a number has; 0 for a value that is not a number.
zk_int32 FaceGenFixedPoint(float value);

// Sums the symmetric modes with ts and the asymmetric modes with ta into deltas (resized to the
// first symmetric mode's columns x rows): each texel of each plane is the sum of signed byte x
// trunc(c x 256) x trunc(scale x 256), times 2^-16; a coefficient whose fixed-point value is 0
// contributes nothing. False, deltas untouched, when the mode counts differ from the coefficient
// rows (a missing vector has none), there is no symmetric mode, a mode differs in size from the
// first or lacks its planes, or the memory cannot be had. Sums too large for 32 bits are carried
// in 64.
bool AccumulateFaceGenTextureDeltas(ZKKR::ZKAllocator* allocator, const FaceGenEgtData& egt,
                                    const FaceGenMatrix* ts, const FaceGenMatrix* ta, FaceGenImageFloatCh3& deltas);

// Writes the red, green and blue bytes of out (its own width x height; alpha is left as it is):
// mean + delta for each channel, limited to 0-255 and truncated. Both sources are sampled at
// trunc(x x source size / out size), bilinearly between neighbours (never past the last row or
// column) where a source is smaller than out. The first pixel's delta of each channel is its
// corner delta, towards which a mask weight k (the mask's byte at the scaled position / 255; 1
// without a mask) pulls every delta above 0.0001. Nothing is written when a source is empty.
void ComposeFaceGenTexture(const FaceGenImageFloatCh3& deltas, const FaceGenImageRGB& mean,
                           const FaceGenImageRGB* mask, FaceGenImageARGB& out);

// (red, green, blue, 0): out minus the mean image at the pixel of linear index mean width - 1 in
// both, each / 255. Zeros when that pixel lies outside either image.
void ComputeFaceGenColourOffset(const FaceGenImageARGB& out, const FaceGenImageRGB& mean, float (&offset)[4]);
