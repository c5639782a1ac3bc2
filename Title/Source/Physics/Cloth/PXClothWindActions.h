// The game's local winds on cloth: a wind of one direction and a wind blowing out of a point.
// The kit applies each to every simulated cloth of the instances it is added to, once per step;
// apply is O(particles) and allocation-free. Each particle is pushed by its share of the cloth's
// total mass, against its own velocity and along the wind, more where its normal faces the wind.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "Platform/Havok/hclClothInstance.h"

// What a caller configures a local wind with: the direction (direction wind) or the point (point
// wind), the strength and the coefficient.
struct PXClothWindParams {
    Vector4 vector;
    zk_float32 strength;
    zk_float32 coefficient;
};

// The particles of one simulated cloth as the winds read them. normals is null when the cloth has
// no normal per particle.
struct PXClothWindParticles {
    zk_int32 count = 0;
    const hkVector4* positions = nullptr;
    const hkVector4* previousPositions = nullptr;
    const hkVector4* normals = nullptr;
    const hclSimClothParticle* particles = nullptr;
    zk_float32 totalMass = 0.0f;

    static PXClothWindParticles From(const hclSimClothInstance& cloth);
};

// Fields shared by both winds; zero after construction.
class PXClothLocalWindAction : public hclAction {
public:
    void SetWindParams(const PXClothWindParams& params);
    const Vector4& GetVector() const { return m_vector; }
    zk_float32 GetStrength() const { return m_strength; }
    zk_float32 GetCoefficient() const { return m_coefficient; }

    // Share of the wind a particle takes when the cloth has no normals.
    static constexpr zk_float32 kNoNormalFactor = 0.7f;

protected:
    Vector4 m_vector{0.0f, 0.0f, 0.0f, 0.0f};
    zk_float32 m_strength = 0.0f;
    zk_float32 m_coefficient = 0.0f;
};

// force_i += ((p_i - q_i) * (-1 / dt) + strength * direction) * k_i, with
// k_i = (m_i / M) * coefficient * |n_i . direction| (0.7 in place of the dot without normals).
// Nothing when the total mass M is 0. The kit steps only with dt > 0.
class PXClothLocalDirectionWindAction : public PXClothLocalWindAction {
public:
    void apply(hclSimClothInstance& cloth, float dt, hkVector4* forces) override;
    void Accumulate(const PXClothWindParticles& cloth, zk_float32 dt, hkVector4* forces) const;
};

// force_i += ((p_i - q_i) * (-1 / dt) + (p_i - point) * strength) * k_i, with k_i as above but
// dotted with p_i - point. Nothing when the total mass is 0.
class PXClothLocalPointWindAction : public PXClothLocalWindAction {
public:
    void apply(hclSimClothInstance& cloth, float dt, hkVector4* forces) override;
    void Accumulate(const PXClothWindParticles& cloth, zk_float32 dt, hkVector4* forces) const;
};
