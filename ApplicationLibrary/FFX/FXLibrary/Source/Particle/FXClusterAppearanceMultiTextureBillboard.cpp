#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXClusterAppearanceMultiTextureBillboard.h"

#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamBlock.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParameterUtility.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXSequenceParams.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXBillboardParamWriter.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXClusterTypeRegistry.h"

namespace FFX {

void* FXClusterAppearance_MultiTextureBillboard::CreateParamBlock(FXParamList* list, FXClusterCommonParams* common,
                                                                  ZKKR::ZKAllocator* allocator) {
    typedef FXMultiTextureBillboardParams P;
    FXBillboardParamWriter w(list, 45);
    if (common == nullptr || common->width == nullptr || common->colour == nullptr) w.Fail();
    if (!w.Ok()) return nullptr;
    FXParam* height = common->square != 0 ? FXParameterUtility::GetDefaultFloatParam() : common->height;
    w.Record(P::kWidth, common->width);
    w.Record(P::kHeight, height);
    w.Record(P::kWidthOverLife, w.Value(19));
    w.Record(P::kHeightOverLife, w.Value(20));
    w.Record(P::kPitch, w.Value(25));
    w.Record(P::kYaw, w.Value(26));
    w.Record(P::kRoll, w.Value(27));
    w.Partner(P::kPitchRate, w.Value(29), w.Value(28));
    w.Partner(P::kYawRate, w.Value(31), w.Value(30));
    w.Partner(P::kRollRate, w.Value(33), w.Value(32));
    for (zk_int32 c = 0; c < 4; ++c) w.Record(P::kColour + 8u * c, common->colour, c);
    for (zk_int32 c = 0; c < 4; ++c) w.Partner(P::kColourOverLife + 8u * c, w.Value(23), w.Value(22), c);
    // Layer k: initial U, V from entries 9 + 4k, 10 + 4k; rates from 7 + 4k, 8 + 4k.
    for (zk_int32 layer = 0; layer < 3; ++layer) {
        const zk_uint32 at = P::kLayerOffsets + 32u * layer;
        w.Record(at, w.Value(9 + 4 * layer));
        w.Record(at + 8u, w.Value(10 + 4 * layer));
        w.Record(at + 16u, w.Value(7 + 4 * layer));
        w.Record(at + 24u, w.Value(8 + 4 * layer));
    }
    for (zk_uint32 at = P::kPitch; at <= P::kRollRate; at += 8u) w.Radians(at);

    w.SpreadBounds(w.Value(4));
    w.Word(P::kParam34, w.Int(34));
    w.FloatWord(P::kParam43, w.Float(43));
    w.Word(P::kTexture0, w.Int(1));
    w.Word(P::kTexture1, w.Int(2));
    w.Word(P::kTexture2, w.Int(3));
    const zk_int32 orientation = w.Int(5);
    if (orientation < 0 || orientation > 5) w.Fail();
    w.Word(P::kOrientation, orientation);
    w.Word(P::kRenderState, w.Int(6));
    w.Word(P::kSorted, w.Int(39));
    w.Word(P::kDrawSetting0, w.Int(35));
    w.Word(P::kDrawSetting1, w.Int(36));
    w.Word(P::kParam37, w.Int(37));
    w.FloatWord(P::kParam44, w.Float(44));
    w.Word(P::kShaderVariant, w.Int(38));
    w.FloatWord(P::kVertexValue, w.Float(41));
    const zk_int32 scaleFirst = w.Int(42) != 0 ? 1 : 0;
    w.Word(P::kFlags, (common->square != 0 ? 1 : 0) | (scaleFirst << 1));
    w.Word(P::kVertexCount, w.Int(40) != 0 ? 8 : 4);
    return w.Build(P::kType, P::kFixedEnd, allocator, kSourcePath, kSizeCheckLine);
}

}  // namespace FFX
