/*
 * Runs the flicker that scales a light's brightness, frees a light to its heap, and copies the
 * shadow settings shared by draw lights. The flicker's factor is advanced by Update and read later
 * when the draw light's colours are converted.
 */
#include "Title/Source/Graphics/Light/GXLightBase.h"

#include <cstdint>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "Title/Source/Graphics/Light/GXDrawLightBase.h"

void GXLightFlicker::Init(GXLightBase* light) {
    owner = light;
    // The light's address is the seed on purpose: lights made together flicker differently.
    random.Seed(static_cast<zk_uint32>(reinterpret_cast<std::uintptr_t>(light)));
}

void GXLightFlicker::Update(zk_float32 dt) {
    if (periodMin == 0.0f && periodMax == 0.0f) {
        factor = 1.0f;
        return;
    }
    // A new flicker has period and elapsed both 0, so its first update gives the ends' factor and
    // a later one draws the first period.
    if (elapsed > period) {
        XorShiftRandom generator;
        generator.state = random;
        const zk_float32 u = generator.GetFloat();
        random = generator.state;
        // The bounds may be given in either order.
        const zk_float32 lo = periodMin < periodMax ? periodMin : periodMax;
        const zk_float32 hi = periodMin < periodMax ? periodMax : periodMin;
        period = lo + (hi - lo) * u;
        elapsed = 0.0f;
    }
    const zk_float32 half = period * 0.5f;
    // Distance to the nearer end of the period, so t falls from 1 to 0 at half and rises again.
    // With period 2 and elapsed 0.5, v is 0.5 and t is 0.5.
    const zk_float32 v = elapsed < half ? elapsed : period - elapsed;
    const zk_float32 t = half > 0.0f ? (half - v) / half : 1.0f;
    factor = factorMid + (factorEnds - factorMid) * t;
    elapsed += dt;
}

void GXLightBase::DeleteSelf() {
    // Finds the start of the complete object, the address the heap knows. It and the heap must be
    // read before the destructor ends the object.
    void* block = dynamic_cast<void*>(this);
    ZKKR::ZKAllocator* heap = m_heap != nullptr ? m_heap : ZKKR::GetAllocatorOf(block);
    this->~GXLightBase();
    ZKKR::HeapDelete(block, heap);
}

void GXLightBase::FillDrawShadow(GXDrawLightBase* draw, zk_int32 kind) const {
    draw->shadowStrength = shadowStrength;
    draw->shadowCubeFlag = shadowCubeFlag;
    draw->shadowMaskChoice = shadowMaskChoice;
    draw->shadowPriority = shadowPriority;
    draw->kind = kind;
}
