// Effect parameter lists as effect files can make them, for the fuzz targets: any length, entries
// of any kind or none (integers, floats, colour constants, ticks, colour curves and, where asked,
// float curves), numbers that may be NaN, infinite or huge. The input reads as zeros past its end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXEnvironment.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXColourParams.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamList.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamRegistration.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXScalarParams.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXSequenceParams.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"

namespace FuzzEffectParamList {

struct Reader {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at = 0;
    std::uint8_t Byte() { return at < size ? data[at++] : 0; }
    std::uint32_t Word() {
        std::uint32_t w = 0;
        for (int i = 0; i < 4; ++i) w |= static_cast<std::uint32_t>(Byte()) << (8 * i);
        return w;
    }
    // Mostly small values, sometimes any bit pattern (NaN, infinities, huge).
    zk_float32 Float() {
        if (Byte() < 200) return static_cast<zk_float32>(static_cast<std::int8_t>(Byte())) * 0.25f;
        const std::uint32_t w = Word();
        zk_float32 f;
        std::memcpy(&f, &w, sizeof(f));
        return f;
    }
    zk_int32 Int() { return Byte() < 200 ? static_cast<std::int8_t>(Byte()) : static_cast<zk_int32>(Word()); }
    Vector4 Vector() { return Vector4{Float(), Float(), Float(), Float()}; }
};

// One entry (none for kind 0); floatCurves adds float curves to the kinds read.
inline FFX::FXParam* MakeEntry(Reader& in, bool floatCurves) {
    const int kind = in.Byte() % (floatCurves ? 8 : 7);
    switch (kind) {
        case 0: return nullptr;
        case 1: return new FFX::FXIntParamReal(in.Int());
        case 2: return new FFX::FXFloatParamReal(in.Float());
        case 3: return new FFX::FXRGBAParamReal(in.Vector());
        case 4: return new FFX::FXTickParamReal(in.Float());
        default: break;
    }
    if (kind == 5 && floatCurves) {
        auto* curve = new FFX::FXFloatSequenceParamReal();
        const zk_int32 keys = in.Byte() % 4;
        if (curve->SetKeyCount(keys, nullptr))
            for (zk_int32 k = 0; k < keys; ++k) curve->SetKey(k, in.Float(), in.Float());
        return curve;
    }
    auto* curve = new FFX::FXRGBALinearSequenceParamReal();
    const zk_int32 keys = in.Byte() % 4;
    if (curve->SetKeyCount(keys, nullptr))
        for (zk_int32 k = 0; k < keys; ++k) curve->SetKey(k, in.Float(), in.Vector());
    return curve;
}

// Fills list with 0 to maxEntries entries (their count in *count); false when the list cannot
// take them.
inline bool BuildList(Reader& in, FFX::FXParamList* list, zk_int32 maxEntries, bool floatCurves, zk_int32* count) {
    *count = in.Byte() % (maxEntries + 1);
    if (!list->Reserve(nullptr, 0, *count)) return false;
    for (zk_int32 i = 0; i < *count; ++i) list->items[i] = MakeEntry(in, floatCurves);
    return true;
}

// The effect library started on the default heap, once for the process; then the input's list as
// BuildList fills it (false when the list cannot take its entries).
inline bool StartAndBuildList(Reader& in, FFX::FXParamList* list, zk_int32 maxEntries, bool floatCurves,
                              zk_int32* count) {
    static const bool ready = [] {
        FFX::RegisterEffectLibraryModule();
        FFX::FXSystemStartup(ZKKR::GetDefaultHeap(), 10240, nullptr, nullptr);
        return true;
    }();
    (void)ready;
    return BuildList(in, list, maxEntries, floatCurves, count);
}

}  // namespace FuzzEffectParamList
