// Attribute data a network hands out: control-parameter values, and the root attributes the game
// asks post-update access to (semantics 6, 7, 9 and 13).
#pragma once

#include <cstdint>

#include "Platform/Morpheme/NMPMath.h"

namespace MR {

enum AttribDataSemantic : uint16_t {
    ATTRIB_SEMANTIC_CP_FLOAT = 0,
    ATTRIB_SEMANTIC_CP_INT = 1,
    ATTRIB_SEMANTIC_CP_VECTOR4 = 2,
    ATTRIB_SEMANTIC_TRANSFORM_BUFFER = 6,
    ATTRIB_SEMANTIC_TRAJECTORY_DELTA_TRANSFORM = 7,
    ATTRIB_SEMANTIC_TIME_POS = 9,
    ATTRIB_SEMANTIC_SAMPLED_EVENTS_BUFFER = 13,
};

struct AttribData {
    AttribDataSemantic semantic;
    explicit AttribData(AttribDataSemantic s) : semantic(s) {}
};

struct AttribDataFloat : AttribData {
    AttribDataFloat() : AttribData(ATTRIB_SEMANTIC_CP_FLOAT) {}
    float m_value = 0.0f;
};

struct AttribDataInt : AttribData {
    AttribDataInt() : AttribData(ATTRIB_SEMANTIC_CP_INT) {}
    int32_t m_value = 0;
};

struct AttribDataVector4 : AttribData {
    AttribDataVector4() : AttribData(ATTRIB_SEMANTIC_CP_VECTOR4) {}
    float m_value[4] = {0.0f, 0.0f, 0.0f, 0.0f};
};

// The output pose in the network frame, one entry per bone of the active set's rig. A bone the
// network wrote is marked in the used flags: bit 31 - (bone mod 32) of word bone / 32.
struct AttribDataTransformBuffer : AttribData {
    AttribDataTransformBuffer() : AttribData(ATTRIB_SEMANTIC_TRANSFORM_BUFFER) {}
    uint32_t m_length = 0;
    NMP::Vector3* m_pos = nullptr;
    NMP::Quat* m_quat = nullptr;
    uint32_t* m_usedFlags = nullptr;  // (m_length + 31) / 32 words
    bool isUsed(uint32_t bone) const {
        return bone < m_length && (m_usedFlags[bone / 32] & (1u << (31 - bone % 32))) != 0;
    }
};

struct AttribDataTrajectoryDeltaTransform : AttribData {
    AttribDataTrajectoryDeltaTransform() : AttribData(ATTRIB_SEMANTIC_TRAJECTORY_DELTA_TRANSFORM) {}
    NMP::Vector3 m_deltaPos;
    NMP::Quat m_deltaAtt;
};

// The root's playback time (seconds of the active state's source) after the update.
struct AttribDataPlaybackPos : AttribData {
    AttribDataPlaybackPos() : AttribData(ATTRIB_SEMANTIC_TIME_POS) {}
    float m_currentPosReal = 0.0f;
    float m_previousPosReal = 0.0f;
};

// An event crossed during the update: word 0 the track's user data, word 1 the event's user data,
// word 2 the track's id, value the weight of the source that played it.
struct TriggeredDiscreteEvent {
    uint32_t m_sourceTrackUserData = 0;
    uint32_t m_userData = 0;
    uint32_t m_sourceTrackRuntimeID = 0;
    float m_blendWeight = 0.0f;
};

// A duration event under the playback position: words as above, a = how far through the event
// (0 to 1), b = the weight of the source that played it.
struct SampledDurationEvent {
    uint32_t m_sourceTrackUserData = 0;
    uint32_t m_userData = 0;
    uint32_t m_sourceTrackRuntimeID = 0;
    float m_a = 0.0f;
    float m_b = 0.0f;
};

struct AttribDataSampledEvents : AttribData {
    AttribDataSampledEvents() : AttribData(ATTRIB_SEMANTIC_SAMPLED_EVENTS_BUFFER) {}
    uint32_t m_numDiscreteEvents = 0;
    const TriggeredDiscreteEvent* m_discreteEvents = nullptr;
    uint32_t m_numDurationEvents = 0;
    const SampledDurationEvent* m_durationEvents = nullptr;
};

}  // namespace MR
