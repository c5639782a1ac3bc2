#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXClusterAppearanceBillboard.h"

#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamBlock.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParameterUtility.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXSequenceParams.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXBillboardParamWriter.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXClusterTypeRegistry.h"

namespace FFX {

void* FXClusterAppearance_Billboard::CreateParamBlock(FXParamList* list, FXClusterCommonParams* common,
                                                      ZKKR::ZKAllocator* allocator) {
    typedef FXClusterBillboardParams P;
    // Entries 0 to 32 are read; 35 is optional.
    FXBillboardParamWriter w(list, 33);
    if (common == nullptr || common->width == nullptr || common->colour == nullptr) w.Fail();
    if (!w.Ok()) return nullptr;
    FXParam* height = common->square != 0 ? FXParameterUtility::GetDefaultFloatParam() : common->height;
    w.Record(P::kWidth, common->width);
    w.Record(P::kHeight, height);
    w.Record(P::kWidthOverLife, w.Value(10));
    w.Record(P::kHeightOverLife, w.Value(11));
    w.Record(P::kPitch, w.Value(14));
    w.Record(P::kYaw, w.Value(15));
    w.Record(P::kRoll, w.Value(16));
    w.Partner(P::kPitchRate, w.Value(17), w.Value(18));
    w.Partner(P::kYawRate, w.Value(19), w.Value(20));
    w.Partner(P::kRollRate, w.Value(21), w.Value(22));
    for (zk_int32 c = 0; c < 4; ++c) w.Record(P::kColour + 8u * c, common->colour, c);
    for (zk_int32 c = 0; c < 4; ++c) w.Partner(P::kColourOverLife + 8u * c, w.Value(12), w.Value(13), c);
    w.Record(P::kAtlasValue1, w.Value(8));
    w.Record(P::kAtlasValue2, w.Value(9));

    w.SpreadBounds(w.Value(3));
    w.Word(P::kParam23, w.Int(23));
    w.FloatWord(P::kParam32, w.Float(32));
    w.Word(P::kColourTexture, w.Int(1));
    const zk_int32 normalTexture = w.Int(2);
    w.Word(P::kNormalTexture, normalTexture);
    const zk_int32 orientation = w.Int(4);
    if (orientation < 0 || orientation > 5) w.Fail();
    w.Word(P::kOrientation, orientation);
    w.Word(P::kRenderState, w.Int(5));
    w.Word(P::kSorted, w.Int(28));
    w.Word(P::kAtlasColumns, w.Int(6));
    w.Word(P::kAtlasCells, w.Int(7));
    w.Word(P::kDrawSetting, w.Int(24));
    w.Word(P::kLightSet, w.Int(25));
    w.Word(P::kParam26, w.Int(26));
    w.FloatWord(P::kParam35, w.Count() > 35 ? w.Float(35) : 0.0f);
    w.Word(P::kShaderVariant, w.Int(27));
    const zk_float32 wrap = w.Float(30);
    w.FloatWord(P::kLightWrap, wrap);
    const zk_int32 scaleFirst = w.Int(31) != 0 ? 1 : 0;
    w.Word(P::kFlags, (common->square != 0 ? 1 : 0) | (scaleFirst << 1));
    // The lit shape has a centre vertex for the processor's lighting to interpolate from.
    const zk_int32 vertices = normalTexture == 0 && wrap >= 0.0f ? 5 : (w.Int(29) != 0 ? 8 : 4);
    w.Word(P::kVertexCount, vertices);
    return w.Build(P::kType, P::kFixedEnd, allocator, kSourcePath, kSizeCheckLine);
}

}  // namespace FFX
