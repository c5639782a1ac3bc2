/*
 * Computes the forces of two local winds on a simulated cloth. In both, apply takes a view of the
 * kit's particle arrays and hands it to Accumulate, which skips a cloth without mass and then adds
 * one force per particle through Weight and AddForce. The winds differ in the vector they pass on:
 * one for the whole cloth, or one worked out per particle from the point.
 */
#include "Title/Source/Physics/Cloth/PXClothWindActions.h"

#include <cmath>

namespace PXClothWindActionsDetail {

float Dot3(const hkVector4& a, const hkVector4& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// The mass share, the coefficient and how squarely the particle's normal faces d.
float Weight(const PXClothWindParticles& cloth, zk_int32 i, zk_float32 coefficient, const hkVector4& d) {
    // Divides by totalMass, so Accumulate must rule out 0 first. The fabs below makes front and
    // back faces count alike. Without normals, a particle with 1 of 4 mass units and a coefficient
    // of 2 weighs 0.25 * 2 * 0.7 = 0.35.
    const float share = cloth.particles[i].m_mass / cloth.totalMass;
    const float facing = cloth.normals != nullptr ? std::fabs(Dot3(cloth.normals[i], d)) : PXClothLocalWindAction::kNoNormalFactor;
    return share * coefficient * facing;
}

// Adds (velocity term + push) * k to the force, in x, y and z.
void AddForce(const PXClothWindParticles& cloth, zk_int32 i, float inverseDt, const hkVector4& push, float k,
              hkVector4* forces) {
    const hkVector4& p = cloth.positions[i];
    const hkVector4& q = cloth.previousPositions[i];
    // The position change over dt is the velocity, so the force fades as the particle catches up
    // with push: moving 0.1 in a step of 0.02 is a speed of 5, and a push of 5 then adds nothing.
    forces[i].x += ((p.x - q.x) * -inverseDt + push.x) * k;
    forces[i].y += ((p.y - q.y) * -inverseDt + push.y) * k;
    forces[i].z += ((p.z - q.z) * -inverseDt + push.z) * k;
}

}  // namespace PXClothWindActionsDetail

PXClothWindParticles PXClothWindParticles::From(const hclSimClothInstance& cloth) {
    PXClothWindParticles view;
    view.count = cloth.getNumParticles();
    view.positions = cloth.getPositions();
    view.previousPositions = cloth.getPreviousPositions();
    view.normals = cloth.getNormals();
    view.particles = cloth.getSimClothData()->m_particles.data();
    view.totalMass = cloth.getTotalMass();
    return view;
}

void PXClothLocalWindAction::SetWindParams(const PXClothWindParams& params) {
    m_vector = params.vector;
    m_strength = params.strength;
    m_coefficient = params.coefficient;
}

void PXClothLocalDirectionWindAction::apply(hclSimClothInstance& cloth, float dt, hkVector4* forces) {
    Accumulate(PXClothWindParticles::From(cloth), dt, forces);
}

void PXClothLocalDirectionWindAction::Accumulate(const PXClothWindParticles& cloth, zk_float32 dt,
                                                 hkVector4* forces) const {
    using namespace PXClothWindActionsDetail;
    if (cloth.totalMass == 0.0f || forces == nullptr) return;
    // Used at the length given, not normalised: doubling the vector doubles the wind and, with
    // normals, the weight as well.
    const hkVector4 direction{m_vector.x, m_vector.y, m_vector.z, 0.0f};
    const hkVector4 wind{direction.x * m_strength, direction.y * m_strength, direction.z * m_strength, 0.0f};
    const float inverseDt = 1.0f / dt;
    for (zk_int32 i = 0; i < cloth.count; ++i)
        AddForce(cloth, i, inverseDt, wind, Weight(cloth, i, m_coefficient, direction), forces);
}

void PXClothLocalPointWindAction::apply(hclSimClothInstance& cloth, float dt, hkVector4* forces) {
    Accumulate(PXClothWindParticles::From(cloth), dt, forces);
}

void PXClothLocalPointWindAction::Accumulate(const PXClothWindParticles& cloth, zk_float32 dt,
                                             hkVector4* forces) const {
    using namespace PXClothWindActionsDetail;
    if (cloth.totalMass == 0.0f || forces == nullptr) return;
    const float inverseDt = 1.0f / dt;
    for (zk_int32 i = 0; i < cloth.count; ++i) {
        const hkVector4& p = cloth.positions[i];
        // Also not normalised, so the push is zero at the point and grows with distance; with
        // normals the weight grows too.
        const hkVector4 away{p.x - m_vector.x, p.y - m_vector.y, p.z - m_vector.z, 0.0f};
        const hkVector4 push{away.x * m_strength, away.y * m_strength, away.z * m_strength, 0.0f};
        AddForce(cloth, i, inverseDt, push, Weight(cloth, i, m_coefficient, away), forces);
    }
}
