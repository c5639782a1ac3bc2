/*
 * Gives the effect library's classes their reflected names and base links: a NameClass call names
 * a class, and a LinkBaseClass call ties it to its base. The one function goes from the manager
 * and the creatable effects to the parameter kinds, and only then to the value types and the
 * FXParam root above them, so the lineage is complete only once the body has run to its end. A
 * static flag lets that body run once. The last two calls register nothing; they build shared
 * parameter statics while start-up is still on one thread.
 */
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamRegistration.h"

#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXManager.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXObjectType.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamValueTypes.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXResourceSet.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXSequenceParams.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"

namespace FFX {

// A new parameter class needs a NameClass call and a LinkBaseClass call here. The class is spelled
// twice, as template argument and as string, and the two must agree. A link may stand before the
// call that names its base, as the kinds below show.
void RegisterEffectLibraryModule() {
    static bool registered = false;
    if (registered) return;
    // Set before the work starts, so a call that arrives while the body is running returns at
    // once. The flag is a plain bool without a lock, which is why the function belongs to the
    // start-up thread alone.
    registered = true;
    // The manager and the creatable effects.
    ZKRF::NameClass<FXManager>(ZKRF_NAMES("FXManager"));
    // The resource kind and set classes with their constructors and methods, and the eight kinds.
    RegisterResourceSetClasses();
    // Gets a name but no link here, so it is the root to which FXObjectType and
    // FXCreatableEffectInvalid are tied.
    ZKRF::NameClass<FXCreatableEffect>(ZKRF_NAMES("FXCreatableEffect"));
    ZKRF::NameClass<FXObjectType>(ZKRF_NAMES("FXObjectType"));
    ZKRF::LinkBaseClass<FXObjectType, FXCreatableEffect>();
    // A sibling of FXObjectType, not a subclass: both link straight to FXCreatableEffect, so the
    // path up from here does not pass through FXObjectType.
    ZKRF::NameClass<FXCreatableEffectInvalid>(ZKRF_NAMES("FXCreatableEffectInvalid"));
    ZKRF::LinkBaseClass<FXCreatableEffectInvalid, FXCreatableEffect>();

    // The integer, float, id, tick and instance-to-collision kinds.
    ZKRF::NameClass<FXIntParamReal>(ZKRF_NAMES("FXIntParamReal"));
    // FXIntParam is named and tied to FXParam only further down. Once both links exist, the path
    // reads FXIntParamReal, FXIntParam, FXParam. The other kinds of this block also come before
    // their value types.
    ZKRF::LinkBaseClass<FXIntParamReal, FXIntParam>();
    ZKRF::NameClass<FXIntParamRef>(ZKRF_NAMES("FXIntParamRef"));
    ZKRF::LinkBaseClass<FXIntParamRef, FXIntParam>();
    // Only the integer and float families have a Pointer kind in this list. It is a sibling of
    // Real and Ref.
    ZKRF::NameClass<FXIntParamPointer>(ZKRF_NAMES("FXIntParamPointer"));
    ZKRF::LinkBaseClass<FXIntParamPointer, FXIntParam>();
    // Sequence kinds hang from FXIntSequenceParam, a value type apart from FXIntParam, so by
    // lineage a sequence is not a plain integer parameter.
    ZKRF::NameClass<FXIntSequenceParamReal>(ZKRF_NAMES("FXIntSequenceParamReal"));
    ZKRF::LinkBaseClass<FXIntSequenceParamReal, FXIntSequenceParam>();
    // The cyclic, linear and linear cyclic sequences are siblings of FXIntSequenceParamReal, each
    // linked to the value type. Looking for FXIntSequenceParamReal in their lineage does not find
    // it.
    ZKRF::NameClass<FXIntCyclicSequenceParamReal>(ZKRF_NAMES("FXIntCyclicSequenceParamReal"));
    ZKRF::LinkBaseClass<FXIntCyclicSequenceParamReal, FXIntSequenceParam>();
    ZKRF::NameClass<FXIntLinearSequenceParamReal>(ZKRF_NAMES("FXIntLinearSequenceParamReal"));
    ZKRF::LinkBaseClass<FXIntLinearSequenceParamReal, FXIntSequenceParam>();
    ZKRF::NameClass<FXIntLinearCyclicSequenceParamReal>(ZKRF_NAMES("FXIntLinearCyclicSequenceParamReal"));
    ZKRF::LinkBaseClass<FXIntLinearCyclicSequenceParamReal, FXIntSequenceParam>();
    ZKRF::NameClass<FXIntSequenceParamRef>(ZKRF_NAMES("FXIntSequenceParamRef"));
    ZKRF::LinkBaseClass<FXIntSequenceParamRef, FXIntSequenceParam>();
    ZKRF::NameClass<FXIntSequenceParamRandomSequenceBase>(ZKRF_NAMES("FXIntSequenceParamRandomSequenceBase"));
    ZKRF::LinkBaseClass<FXIntSequenceParamRandomSequenceBase, FXIntSequenceParam>();
    // Tied to the sequence value type and to no Real kind. FXParameterUtility::GetDefaultIntParam
    // returns its shared default as a pointer to this class.
    ZKRF::NameClass<FXIntSequenceParamRandomSingleBase>(ZKRF_NAMES("FXIntSequenceParamRandomSingleBase"));
    ZKRF::LinkBaseClass<FXIntSequenceParamRandomSingleBase, FXIntSequenceParam>();
    // Here the base is a Real kind, not the value type, so the class lies one step deeper:
    // Runtime, Real, FXIntSequenceParam, FXParam. A link straight to the value type would leave
    // Real out of that path.
    ZKRF::NameClass<FXIntSequenceParamRuntime>(ZKRF_NAMES("FXIntSequenceParamRuntime"));
    ZKRF::LinkBaseClass<FXIntSequenceParamRuntime, FXIntSequenceParamReal>();
    // Goes under the linear Real kind, which is not itself under FXIntSequenceParamReal. The two
    // integer Runtime classes therefore first meet at FXIntSequenceParam.
    ZKRF::NameClass<FXIntLinearSequenceParamRuntime>(ZKRF_NAMES("FXIntLinearSequenceParamRuntime"));
    ZKRF::LinkBaseClass<FXIntLinearSequenceParamRuntime, FXIntLinearSequenceParamReal>();
    // Of the array value types, only the integer one has kinds registered in this function; the
    // float, colour and position arrays appear further down as value types alone.
    ZKRF::NameClass<FXIntArrayParamReal>(ZKRF_NAMES("FXIntArrayParamReal"));
    ZKRF::LinkBaseClass<FXIntArrayParamReal, FXIntArrayParam>();
    ZKRF::NameClass<FXIntArrayParamRef>(ZKRF_NAMES("FXIntArrayParamRef"));
    ZKRF::LinkBaseClass<FXIntArrayParamRef, FXIntArrayParam>();
    // The float family repeats the integer pattern under its own value types. The two families
    // meet only at FXParam, so a float kind is never found by looking for an integer value type.
    ZKRF::NameClass<FXFloatParamReal>(ZKRF_NAMES("FXFloatParamReal"));
    ZKRF::LinkBaseClass<FXFloatParamReal, FXFloatParam>();
    ZKRF::NameClass<FXFloatParamRef>(ZKRF_NAMES("FXFloatParamRef"));
    ZKRF::LinkBaseClass<FXFloatParamRef, FXFloatParam>();
    ZKRF::NameClass<FXFloatParamPointer>(ZKRF_NAMES("FXFloatParamPointer"));
    ZKRF::LinkBaseClass<FXFloatParamPointer, FXFloatParam>();
    ZKRF::NameClass<FXFloatSequenceParamReal>(ZKRF_NAMES("FXFloatSequenceParamReal"));
    ZKRF::LinkBaseClass<FXFloatSequenceParamReal, FXFloatSequenceParam>();
    ZKRF::NameClass<FXFloatCyclicSequenceParamReal>(ZKRF_NAMES("FXFloatCyclicSequenceParamReal"));
    ZKRF::LinkBaseClass<FXFloatCyclicSequenceParamReal, FXFloatSequenceParam>();
    ZKRF::NameClass<FXFloatLinearSequenceParamReal>(ZKRF_NAMES("FXFloatLinearSequenceParamReal"));
    ZKRF::LinkBaseClass<FXFloatLinearSequenceParamReal, FXFloatSequenceParam>();
    ZKRF::NameClass<FXFloatLinearCyclicSequenceParamReal>(ZKRF_NAMES("FXFloatLinearCyclicSequenceParamReal"));
    ZKRF::LinkBaseClass<FXFloatLinearCyclicSequenceParamReal, FXFloatSequenceParam>();
    // Cubic sequences are registered for floats only; the integer and tick families stop at
    // linear. Both cubic classes link to the value type, just as the linear ones do.
    ZKRF::NameClass<FXFloatCubicSequenceParamReal>(ZKRF_NAMES("FXFloatCubicSequenceParamReal"));
    ZKRF::LinkBaseClass<FXFloatCubicSequenceParamReal, FXFloatSequenceParam>();
    ZKRF::NameClass<FXFloatCubicCyclicSequenceParamReal>(ZKRF_NAMES("FXFloatCubicCyclicSequenceParamReal"));
    ZKRF::LinkBaseClass<FXFloatCubicCyclicSequenceParamReal, FXFloatSequenceParam>();
    ZKRF::NameClass<FXFloatSequenceParamRef>(ZKRF_NAMES("FXFloatSequenceParamRef"));
    ZKRF::LinkBaseClass<FXFloatSequenceParamRef, FXFloatSequenceParam>();
    // Has no integer or tick counterpart in this list. It links to the value type directly, so it
    // counts as a float sequence but not as one of the Real kinds.
    ZKRF::NameClass<FXFloatSequenceParamWithInitialTick>(ZKRF_NAMES("FXFloatSequenceParamWithInitialTick"));
    ZKRF::LinkBaseClass<FXFloatSequenceParamWithInitialTick, FXFloatSequenceParam>();
    ZKRF::NameClass<FXFloatSequenceParamRandomSequenceBase>(ZKRF_NAMES("FXFloatSequenceParamRandomSequenceBase"));
    ZKRF::LinkBaseClass<FXFloatSequenceParamRandomSequenceBase, FXFloatSequenceParam>();
    ZKRF::NameClass<FXFloatSequenceParamRandomSingleBase>(ZKRF_NAMES("FXFloatSequenceParamRandomSingleBase"));
    ZKRF::LinkBaseClass<FXFloatSequenceParamRandomSingleBase, FXFloatSequenceParam>();
    // The same deeper step as for integers: plain Runtime goes under plain Real, and linear
    // Runtime under linear Real.
    ZKRF::NameClass<FXFloatSequenceParamRuntime>(ZKRF_NAMES("FXFloatSequenceParamRuntime"));
    ZKRF::LinkBaseClass<FXFloatSequenceParamRuntime, FXFloatSequenceParamReal>();
    ZKRF::NameClass<FXFloatLinearSequenceParamRuntime>(ZKRF_NAMES("FXFloatLinearSequenceParamRuntime"));
    ZKRF::LinkBaseClass<FXFloatLinearSequenceParamRuntime, FXFloatLinearSequenceParamReal>();
    // Effects, actions and callbacks have three kinds each. Real, Ref and DirectRef are siblings
    // under the family's value type, so by lineage a DirectRef is not a special case of Ref.
    ZKRF::NameClass<FXEffectParamReal>(ZKRF_NAMES("FXEffectParamReal"));
    ZKRF::LinkBaseClass<FXEffectParamReal, FXEffectParam>();
    ZKRF::NameClass<FXEffectParamRef>(ZKRF_NAMES("FXEffectParamRef"));
    ZKRF::LinkBaseClass<FXEffectParamRef, FXEffectParam>();
    ZKRF::NameClass<FXEffectParamDirectRef>(ZKRF_NAMES("FXEffectParamDirectRef"));
    ZKRF::LinkBaseClass<FXEffectParamDirectRef, FXEffectParam>();
    ZKRF::NameClass<FXActionParamReal>(ZKRF_NAMES("FXActionParamReal"));
    ZKRF::LinkBaseClass<FXActionParamReal, FXActionParam>();
    ZKRF::NameClass<FXActionParamRef>(ZKRF_NAMES("FXActionParamRef"));
    ZKRF::LinkBaseClass<FXActionParamRef, FXActionParam>();
    ZKRF::NameClass<FXActionParamDirectRef>(ZKRF_NAMES("FXActionParamDirectRef"));
    ZKRF::LinkBaseClass<FXActionParamDirectRef, FXActionParam>();
    ZKRF::NameClass<FXCallbackParamReal>(ZKRF_NAMES("FXCallbackParamReal"));
    ZKRF::LinkBaseClass<FXCallbackParamReal, FXCallbackParam>();
    ZKRF::NameClass<FXCallbackParamRef>(ZKRF_NAMES("FXCallbackParamRef"));
    ZKRF::LinkBaseClass<FXCallbackParamRef, FXCallbackParam>();
    ZKRF::NameClass<FXCallbackParamDirectRef>(ZKRF_NAMES("FXCallbackParamDirectRef"));
    ZKRF::LinkBaseClass<FXCallbackParamDirectRef, FXCallbackParam>();
    // Billboards, sounds, animations and render models have just Real and Ref in this block. All
    // of them but animations get a ParentRef class further down.
    ZKRF::NameClass<FXBillboardParamReal>(ZKRF_NAMES("FXBillboardParamReal"));
    ZKRF::LinkBaseClass<FXBillboardParamReal, FXBillboardParam>();
    ZKRF::NameClass<FXBillboardParamRef>(ZKRF_NAMES("FXBillboardParamRef"));
    ZKRF::LinkBaseClass<FXBillboardParamRef, FXBillboardParam>();
    ZKRF::NameClass<FXSoundParamReal>(ZKRF_NAMES("FXSoundParamReal"));
    ZKRF::LinkBaseClass<FXSoundParamReal, FXSoundParam>();
    ZKRF::NameClass<FXSoundParamRef>(ZKRF_NAMES("FXSoundParamRef"));
    ZKRF::LinkBaseClass<FXSoundParamRef, FXSoundParam>();
    ZKRF::NameClass<FXAnimationParamReal>(ZKRF_NAMES("FXAnimationParamReal"));
    ZKRF::LinkBaseClass<FXAnimationParamReal, FXAnimationParam>();
    ZKRF::NameClass<FXAnimationParamRef>(ZKRF_NAMES("FXAnimationParamRef"));
    ZKRF::LinkBaseClass<FXAnimationParamRef, FXAnimationParam>();
    ZKRF::NameClass<FXRenderModelParamReal>(ZKRF_NAMES("FXRenderModelParamReal"));
    ZKRF::LinkBaseClass<FXRenderModelParamReal, FXRenderModelParam>();
    ZKRF::NameClass<FXRenderModelParamRef>(ZKRF_NAMES("FXRenderModelParamRef"));
    ZKRF::LinkBaseClass<FXRenderModelParamRef, FXRenderModelParam>();
    // Ticks have value types of their own, so a tick parameter is not found by looking for
    // FXIntParam. FXParameterUtility::GetRuntimeCurveDataSizeOf likewise asks for tick sequences
    // separately from integer ones.
    ZKRF::NameClass<FXTickParamReal>(ZKRF_NAMES("FXTickParamReal"));
    ZKRF::LinkBaseClass<FXTickParamReal, FXTickParam>();
    ZKRF::NameClass<FXTickParamRef>(ZKRF_NAMES("FXTickParamRef"));
    ZKRF::LinkBaseClass<FXTickParamRef, FXTickParam>();
    ZKRF::NameClass<FXTickSequenceParamReal>(ZKRF_NAMES("FXTickSequenceParamReal"));
    ZKRF::LinkBaseClass<FXTickSequenceParamReal, FXTickSequenceParam>();
    // Ticks have plain and linear sequences but no cyclic ones; the Ref, random and Runtime
    // classes match those of the integer family.
    ZKRF::NameClass<FXTickLinearSequenceParamReal>(ZKRF_NAMES("FXTickLinearSequenceParamReal"));
    ZKRF::LinkBaseClass<FXTickLinearSequenceParamReal, FXTickSequenceParam>();
    ZKRF::NameClass<FXTickSequenceParamRef>(ZKRF_NAMES("FXTickSequenceParamRef"));
    ZKRF::LinkBaseClass<FXTickSequenceParamRef, FXTickSequenceParam>();
    ZKRF::NameClass<FXTickSequenceParamRandomSequenceBase>(ZKRF_NAMES("FXTickSequenceParamRandomSequenceBase"));
    ZKRF::LinkBaseClass<FXTickSequenceParamRandomSequenceBase, FXTickSequenceParam>();
    ZKRF::NameClass<FXTickSequenceParamRandomSingleBase>(ZKRF_NAMES("FXTickSequenceParamRandomSingleBase"));
    ZKRF::LinkBaseClass<FXTickSequenceParamRandomSingleBase, FXTickSequenceParam>();
    ZKRF::NameClass<FXTickSequenceParamRuntime>(ZKRF_NAMES("FXTickSequenceParamRuntime"));
    ZKRF::LinkBaseClass<FXTickSequenceParamRuntime, FXTickSequenceParamReal>();
    ZKRF::NameClass<FXTickLinearSequenceParamRuntime>(ZKRF_NAMES("FXTickLinearSequenceParamRuntime"));
    ZKRF::LinkBaseClass<FXTickLinearSequenceParamRuntime, FXTickLinearSequenceParamReal>();
    // Instance and element parameters have a Real and a Ref kind, with no sequence, array or
    // ParentRef class in this function.
    ZKRF::NameClass<FXInstanceParamReal>(ZKRF_NAMES("FXInstanceParamReal"));
    ZKRF::LinkBaseClass<FXInstanceParamReal, FXInstanceParam>();
    ZKRF::NameClass<FXInstanceParamRef>(ZKRF_NAMES("FXInstanceParamRef"));
    ZKRF::LinkBaseClass<FXInstanceParamRef, FXInstanceParam>();
    ZKRF::NameClass<FXElementParamReal>(ZKRF_NAMES("FXElementParamReal"));
    ZKRF::LinkBaseClass<FXElementParamReal, FXElementParam>();
    ZKRF::NameClass<FXElementParamRef>(ZKRF_NAMES("FXElementParamRef"));
    ZKRF::LinkBaseClass<FXElementParamRef, FXElementParam>();
    // The status-flag, gravity and collision kinds come from FFX_REGISTERED_ONLY lines in
    // FXParamValueTypes.h: a Real is declared with one 32-bit value, a Ref with a 16-bit source
    // and index. No objects of them are created, yet they are named and linked like the rest.
    ZKRF::NameClass<FXStatusFlagParamReal>(ZKRF_NAMES("FXStatusFlagParamReal"));
    ZKRF::LinkBaseClass<FXStatusFlagParamReal, FXStatusFlagParam>();
    ZKRF::NameClass<FXStatusFlagParamRef>(ZKRF_NAMES("FXStatusFlagParamRef"));
    ZKRF::LinkBaseClass<FXStatusFlagParamRef, FXStatusFlagParam>();
    ZKRF::NameClass<FXGravityParamReal>(ZKRF_NAMES("FXGravityParamReal"));
    ZKRF::LinkBaseClass<FXGravityParamReal, FXGravityParam>();
    ZKRF::NameClass<FXGravityParamRef>(ZKRF_NAMES("FXGravityParamRef"));
    ZKRF::LinkBaseClass<FXGravityParamRef, FXGravityParam>();
    ZKRF::NameClass<FXCollisionParamReal>(ZKRF_NAMES("FXCollisionParamReal"));
    ZKRF::LinkBaseClass<FXCollisionParamReal, FXCollisionParam>();
    ZKRF::NameClass<FXCollisionParamRef>(ZKRF_NAMES("FXCollisionParamRef"));
    ZKRF::LinkBaseClass<FXCollisionParamRef, FXCollisionParam>();

    // The root, the value-type classes and the parent references.
    ZKRF::NameClass<FXParam>(ZKRF_NAMES("FXParam"));
    // This tier joins the kinds above to the root. Without the link to FXParam, the path up from
    // FXIntParamReal would end at FXIntParam. Every value type down to FXBaseEmptyParamTempl links
    // straight to FXParam.
    ZKRF::NameClass<FXIntParam>(ZKRF_NAMES("FXIntParam"));
    ZKRF::LinkBaseClass<FXIntParam, FXParam>();
    ZKRF::NameClass<FXIntSequenceParam>(ZKRF_NAMES("FXIntSequenceParam"));
    ZKRF::LinkBaseClass<FXIntSequenceParam, FXParam>();
    ZKRF::NameClass<FXIntArrayParam>(ZKRF_NAMES("FXIntArrayParam"));
    ZKRF::LinkBaseClass<FXIntArrayParam, FXParam>();
    ZKRF::NameClass<FXFloatParam>(ZKRF_NAMES("FXFloatParam"));
    ZKRF::LinkBaseClass<FXFloatParam, FXParam>();
    ZKRF::NameClass<FXFloatSequenceParam>(ZKRF_NAMES("FXFloatSequenceParam"));
    ZKRF::LinkBaseClass<FXFloatSequenceParam, FXParam>();
    // Registered as a value type with no kind under it in this function, as are the Color32, FXPos
    // and FXPosDir types below.
    ZKRF::NameClass<FXFloatArrayParam>(ZKRF_NAMES("FXFloatArrayParam"));
    ZKRF::LinkBaseClass<FXFloatArrayParam, FXParam>();
    ZKRF::NameClass<FXRGBAParam>(ZKRF_NAMES("FXRGBAParam"));
    ZKRF::LinkBaseClass<FXRGBAParam, FXParam>();
    ZKRF::NameClass<FXRGBASequenceParam>(ZKRF_NAMES("FXRGBASequenceParam"));
    ZKRF::LinkBaseClass<FXRGBASequenceParam, FXParam>();
    ZKRF::NameClass<FXRGBAArrayParam>(ZKRF_NAMES("FXRGBAArrayParam"));
    ZKRF::LinkBaseClass<FXRGBAArrayParam, FXParam>();
    ZKRF::NameClass<FXColor32Param>(ZKRF_NAMES("FXColor32Param"));
    ZKRF::LinkBaseClass<FXColor32Param, FXParam>();
    ZKRF::NameClass<FXColor32SequenceParam>(ZKRF_NAMES("FXColor32SequenceParam"));
    ZKRF::LinkBaseClass<FXColor32SequenceParam, FXParam>();
    ZKRF::NameClass<FXColor32ArrayParam>(ZKRF_NAMES("FXColor32ArrayParam"));
    ZKRF::LinkBaseClass<FXColor32ArrayParam, FXParam>();
    // FXPos and FXPosDir each come as a single value, a sequence and an array. The three are
    // siblings, so an FXPosSequenceParam is not an FXPosParam by lineage.
    ZKRF::NameClass<FXPosParam>(ZKRF_NAMES("FXPosParam"));
    ZKRF::LinkBaseClass<FXPosParam, FXParam>();
    ZKRF::NameClass<FXPosSequenceParam>(ZKRF_NAMES("FXPosSequenceParam"));
    ZKRF::LinkBaseClass<FXPosSequenceParam, FXParam>();
    ZKRF::NameClass<FXPosArrayParam>(ZKRF_NAMES("FXPosArrayParam"));
    ZKRF::LinkBaseClass<FXPosArrayParam, FXParam>();
    ZKRF::NameClass<FXPosDirParam>(ZKRF_NAMES("FXPosDirParam"));
    ZKRF::LinkBaseClass<FXPosDirParam, FXParam>();
    ZKRF::NameClass<FXPosDirSequenceParam>(ZKRF_NAMES("FXPosDirSequenceParam"));
    ZKRF::LinkBaseClass<FXPosDirSequenceParam, FXParam>();
    ZKRF::NameClass<FXPosDirArrayParam>(ZKRF_NAMES("FXPosDirArrayParam"));
    ZKRF::LinkBaseClass<FXPosDirArrayParam, FXParam>();
    // From here to FXRenderModelParam each family has one value type, with no sequence or array
    // beside it.
    ZKRF::NameClass<FXEffectParam>(ZKRF_NAMES("FXEffectParam"));
    ZKRF::LinkBaseClass<FXEffectParam, FXParam>();
    ZKRF::NameClass<FXActionParam>(ZKRF_NAMES("FXActionParam"));
    ZKRF::LinkBaseClass<FXActionParam, FXParam>();
    ZKRF::NameClass<FXCallbackParam>(ZKRF_NAMES("FXCallbackParam"));
    ZKRF::LinkBaseClass<FXCallbackParam, FXParam>();
    ZKRF::NameClass<FXBillboardParam>(ZKRF_NAMES("FXBillboardParam"));
    ZKRF::LinkBaseClass<FXBillboardParam, FXParam>();
    ZKRF::NameClass<FXSoundParam>(ZKRF_NAMES("FXSoundParam"));
    ZKRF::LinkBaseClass<FXSoundParam, FXParam>();
    ZKRF::NameClass<FXAnimationParam>(ZKRF_NAMES("FXAnimationParam"));
    ZKRF::LinkBaseClass<FXAnimationParam, FXParam>();
    ZKRF::NameClass<FXRenderModelParam>(ZKRF_NAMES("FXRenderModelParam"));
    ZKRF::LinkBaseClass<FXRenderModelParam, FXParam>();
    ZKRF::NameClass<FXTickParam>(ZKRF_NAMES("FXTickParam"));
    ZKRF::LinkBaseClass<FXTickParam, FXParam>();
    ZKRF::NameClass<FXTickSequenceParam>(ZKRF_NAMES("FXTickSequenceParam"));
    ZKRF::LinkBaseClass<FXTickSequenceParam, FXParam>();
    ZKRF::NameClass<FXInstanceParam>(ZKRF_NAMES("FXInstanceParam"));
    ZKRF::LinkBaseClass<FXInstanceParam, FXParam>();
    ZKRF::NameClass<FXElementParam>(ZKRF_NAMES("FXElementParam"));
    ZKRF::LinkBaseClass<FXElementParam, FXParam>();
    // This type, FXGravityParam, FXCollisionParam, FXListParam and FXBaseEmptyParamTempl all
    // answer 0 from GetParamType, the same number FXParamListValues gives for an absent entry. The
    // number cannot tell them apart, but their registered names can.
    ZKRF::NameClass<FXStatusFlagParam>(ZKRF_NAMES("FXStatusFlagParam"));
    ZKRF::LinkBaseClass<FXStatusFlagParam, FXParam>();
    ZKRF::NameClass<FXGravityParam>(ZKRF_NAMES("FXGravityParam"));
    ZKRF::LinkBaseClass<FXGravityParam, FXParam>();
    ZKRF::NameClass<FXCollisionParam>(ZKRF_NAMES("FXCollisionParam"));
    ZKRF::LinkBaseClass<FXCollisionParam, FXParam>();
    ZKRF::NameClass<FXVectorParam>(ZKRF_NAMES("FXVectorParam"));
    ZKRF::LinkBaseClass<FXVectorParam, FXParam>();
    ZKRF::NameClass<FXMatrixParam>(ZKRF_NAMES("FXMatrixParam"));
    ZKRF::LinkBaseClass<FXMatrixParam, FXParam>();
    ZKRF::NameClass<FXListParam>(ZKRF_NAMES("FXListParam"));
    ZKRF::LinkBaseClass<FXListParam, FXParam>();
    ZKRF::NameClass<FXBaseEmptyParamTempl>(ZKRF_NAMES("FXBaseEmptyParamTempl"));
    ZKRF::LinkBaseClass<FXBaseEmptyParamTempl, FXParam>();
    // The ParentRef classes come after the value types they link to, so their path to FXParam is
    // complete at once. Seven families have one: integer, float, RGBA, tick, billboard, sound and
    // render model. A family added here may also need a default from BuildParentRefDefaults, which
    // runs at the end.
    ZKRF::NameClass<FXIntParamParentRef>(ZKRF_NAMES("FXIntParamParentRef"));
    ZKRF::LinkBaseClass<FXIntParamParentRef, FXIntParam>();
    ZKRF::NameClass<FXFloatParamParentRef>(ZKRF_NAMES("FXFloatParamParentRef"));
    ZKRF::LinkBaseClass<FXFloatParamParentRef, FXFloatParam>();
    ZKRF::NameClass<FXRGBAParamParentRef>(ZKRF_NAMES("FXRGBAParamParentRef"));
    ZKRF::LinkBaseClass<FXRGBAParamParentRef, FXRGBAParam>();
    ZKRF::NameClass<FXTickParamParentRef>(ZKRF_NAMES("FXTickParamParentRef"));
    ZKRF::LinkBaseClass<FXTickParamParentRef, FXTickParam>();
    ZKRF::NameClass<FXBillboardParamParentRef>(ZKRF_NAMES("FXBillboardParamParentRef"));
    ZKRF::LinkBaseClass<FXBillboardParamParentRef, FXBillboardParam>();
    ZKRF::NameClass<FXSoundParamParentRef>(ZKRF_NAMES("FXSoundParamParentRef"));
    ZKRF::LinkBaseClass<FXSoundParamParentRef, FXSoundParam>();
    ZKRF::NameClass<FXRenderModelParamParentRef>(ZKRF_NAMES("FXRenderModelParamParentRef"));
    ZKRF::LinkBaseClass<FXRenderModelParamParentRef, FXRenderModelParam>();

    // The colour kinds.
    ZKRF::NameClass<FXRGBAParamReal>(ZKRF_NAMES("FXRGBAParamReal"));
    // The only Real colour kind registered here. Its base was linked to FXParam among the value
    // types, so this call completes the path.
    ZKRF::LinkBaseClass<FXRGBAParamReal, FXRGBAParam>();

    // Built here, on the start-up thread, rather than by whichever worker first needs them.
    BuildParentRefDefaults();
    (void)FXParamRandomGenerator::GetDrawCount();
}

}  // namespace FFX
