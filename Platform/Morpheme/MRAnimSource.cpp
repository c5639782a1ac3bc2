#include "Platform/Morpheme/MRAnimSource.h"

namespace MR {

// Placeholder bodies until the clip reader lands.
const AnimSource* AnimSource::locate(const void*, size_t, const char*) { return nullptr; }
uint64_t AnimSource::computeSize(uint32_t channels, uint32_t keys, bool trajectory, uint32_t userFloats) {
    return HeaderSize + (uint64_t(channels) + (trajectory ? 1 : 0)) * keys * KeySize + uint64_t(userFloats) * 4;
}
const char* AnimSource::getFormatName() const { return ""; }
uint32_t AnimSource::getNumChannels() const { return 0; }
uint32_t AnimSource::getNumKeys() const { return 0; }
float AnimSource::getSampleRate() const { return 0.0f; }
float AnimSource::getDuration() const { return 0.0f; }
bool AnimSource::hasTrajectory() const { return false; }
uint32_t AnimSource::getNumUserFloats() const { return 0; }
float AnimSource::getUserFloat(uint32_t) const { return 0.0f; }
size_t AnimSource::getDataSize() const { return 0; }
void AnimSource::getKey(uint32_t, uint32_t, NMP::Vector3& pos, NMP::Quat& rot) const {
    pos = {};
    rot = {};
}
void AnimSource::sampleChannel(uint32_t, float, NMP::Vector3& pos, NMP::Quat& rot) const {
    pos = {};
    rot = {};
}
void AnimSource::sampleTrajectory(float, NMP::Vector3& pos, NMP::Quat& rot) const {
    pos = {};
    rot = {};
}
void AnimSource::readKey(size_t, NMP::Vector3&, NMP::Quat&) const {}
void AnimSource::sampleAt(size_t, float, NMP::Vector3&, NMP::Quat&) const {}

}  // namespace MR
