#include "Platform/Havok/hclClothInstance.h"

#include <algorithm>
#include <cstring>

#include "Platform/Havok/hclWorld.h"

int32_t hclClothData::findStateIndex(const char* name) const {
    if (name == nullptr) return -1;
    for (size_t i = 0; i < m_stateNames.size(); ++i)
        if (m_stateNames[i] != nullptr && std::strcmp(m_stateNames[i], name) == 0) return static_cast<int32_t>(i);
    return -1;
}

bool hclClothData::isSimulationState(int32_t i) const {
    if (i < 0 || i >= getNumStates() || m_stateNames[i] == nullptr) return false;
    return std::strncmp(m_stateNames[i], "Simulate", 8) == 0 || std::strncmp(m_stateNames[i], "AnimToSim", 9) == 0;
}

bool hclClothData::hasOperator(uint32_t type) const {
    return std::find(m_operatorTypes.begin(), m_operatorTypes.end(), type) != m_operatorTypes.end();
}

void hclCollidable::setTransform(const hkTransform& transform, const hkTransform& previousTransform, float dt) {
    m_transform = transform;
    m_previousTransform = previousTransform;
    m_linearVelocity = {};
    (void)dt;
}

hclTransformSet::hclTransformSet(int32_t numTransforms)
    : m_transforms(static_cast<size_t>(std::max(numTransforms, 0))),
      m_outputTransforms(static_cast<size_t>(std::max(numTransforms, 0))) {
    setOwnedByCount(true);
}

void hclTransformSet::transformsChanged() {
    m_outputTransforms = m_transforms;
    ++m_changes;
}

hclBuffer::hclBuffer() { setOwnedByCount(true); }

hclSimClothInstance::hclSimClothInstance(const hclSimClothData* data) : m_data(data) {}

hkAabb hclSimClothInstance::getAabb() const { return hkAabb{}; }

hclAction::hclAction() { setOwnedByCount(true); }

hclSimpleWindAction::hclSimpleWindAction(const hkVector4& direction) : m_direction(direction) {}

void hclSimpleWindAction::setWindParams(float minSpeed, float maxSpeed, float frequency, float turbulence) {
    m_minSpeed = minSpeed;
    m_maxSpeed = maxSpeed;
    m_frequency = frequency;
    m_turbulence = turbulence;
}

hkVector4 hclSimpleWindAction::getCurrentWind() const { return hkVector4{}; }

void hclSimpleWindAction::apply(hclSimClothInstance&, float, hkVector4*) {}

hclInstantiationUtil::hclInstantiationUtil() { setOwnedByCount(true); }

bool hclInstantiationUtil::instantiate(hclClothInstance&) { return true; }

void hclInstantiationUtil::storeBuffer(hclClothInstance& instance, int32_t index, hclBuffer* buffer) {
    instance.setBuffer(index, buffer);
    if (buffer != nullptr) buffer->removeReference();
}

hclClothInstance::hclClothInstance(const hclClothData* setup) : m_setup(setup) { setOwnedByCount(true); }

hclClothInstance::~hclClothInstance() = default;

bool hclClothInstance::setState(int32_t) { return false; }

bool hclClothInstance::isSimulating() const { return false; }

void hclClothInstance::setTransformSet(int32_t, hclTransformSet*) {}

hclTransformSet* hclClothInstance::getTransformSet(int32_t) const { return nullptr; }

void hclClothInstance::setBuffer(int32_t, hclBuffer*) {}

hclBuffer* hclClothInstance::getBuffer(int32_t) const { return nullptr; }

void hclClothInstance::addCollidable(hclCollidable*) {}

void hclClothInstance::removeCollidable(hclCollidable*) {}

void hclClothInstance::addAction(hclAction*) {}

void hclClothInstance::removeAction(hclAction*) {}

void hclClothInstance::teleport(const hkMatrix4&, const hkMatrix4& to, bool) { m_placement = to; }

void hclClothInstance::step(float, const hkVector4&, const std::vector<hclAction*>&) { ++m_steps; }
