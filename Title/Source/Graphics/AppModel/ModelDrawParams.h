#pragma once
// The per-instance draw parameters a model control copies into every draw request it queues.
// Plain data; the field order follows the record the draw path reads.
#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"

class IDrawContext;
struct IblCubeRecord;

// Runs once per draw of the model that carries it (an owner's extra constants); its presence keeps
// the model out of instance batches, since a batch draws many models in one call.
class ModelDrawHook {
public:
    virtual ~ModelDrawHook() = default;
    virtual void Run(IDrawContext* context) = 0;
};

struct ModelDrawParams {
    Vector4 colourMultiplier{1, 1, 1, 1};
    Vector4 vertexConstant104{0, 0, 0, 0};
    Vector4 vertexConstant132{1, 1, 1, 1};
    zk_uint32 materialGroupMask[2] = {0xFFFFFFFFu, 0xFFFFFFFFu};
    zk_uint32 constant44Colour = 0xFFFFFFFFu;
    zk_uint32 glowBaseBits = 0xFFFFFFFFu;  // a float; all bits set until an owner sets it
    zk_uint32 drawDataWords[4] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
    zk_float32 textureOffset[2] = {0.0f, 0.0f};
    zk_uint8 glowOffset = 0;
    zk_uint8 glowFactor = 255;
    // Two intensities, a scale (/255) and the wet-aspect row id.
    zk_uint8 wetLook[4] = {0, 0, 255, 0};
    // Two phantom row ids and their blend weight (/255).
    zk_uint8 phantomBlend[3] = {0, 0, 0};
    zk_uint8 constant62Value = 0;
    // Light-set index, point-light table index, light index.
    zk_uint8 lightSelection[3] = {0, 0, 0};
    zk_uint8 blendModeOverride = 255;  // 255: none
    zk_uint8 emissiveMultipliers[2] = {255, 255};
    zk_uint8 constant64And65Colours[7] = {};
    ModelDrawHook* perDrawHook = nullptr;
    const IblCubeRecord* currentEnvironment = nullptr;
    const IblCubeRecord* previousEnvironment = nullptr;
    zk_uint8 previousEnvironmentWeight = 0;  // 0..255
    zk_uint8 drawDataFlagSwitch = 0;
    zk_uint8 stencilReferenceSwitch = 0;
    zk_uint8 textureOffsetSwitch = 0;
    zk_uint8 secondTargetWrites = 1;
};
