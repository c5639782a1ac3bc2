// Writes map layout files (".msb") for tests, fuzz corpora and the sample data set: a chain of
// sections, each a header (version, name offset, N, N offsets), its UTF-16 name and its entries.
// Entries are built position-independent (their name, type data and shape data follow the fixed
// fields, reached by offsets relative to the entry), so any entry can go into any section. The
// written image says where every section and entry lies, so tests can patch bad offsets in.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Fixtures/DcxWriter.h"
#include "Fixtures/FontFileWriter.h"  // PatchU32, for tests that patch bad offsets in

namespace ZKTest {

// The eight section names the map reads, in the layout's order.
extern const char16_t* const kMsbSectionNames[8];

struct MsbPartSpec {
    std::u16string name;
    zk_int8 type = 0;
    zk_int16 index = 0;
    zk_int16 model = 0;
    zk_float32 position[3] = {0.0f, 0.0f, 0.0f};
    zk_float32 rotation[3] = {0.0f, 0.0f, 0.0f};
    zk_float32 scale[3] = {1.0f, 1.0f, 1.0f};
    zk_uint32 drawGroups[4] = {};
    zk_uint32 floorGroups[4] = {};
    zk_uint32 displayGroups[4] = {};
    zk_int8 condition = 0;
    zk_uint8 filterId = 0;
    // The part's zone (1..16; 0 none).
    zk_uint8 zone = 0;
    // Written after the name; its offset goes at 0x6C unless rawTypeDataWord is set.
    Bytes typeData;
    bool hasRawTypeDataWord = false;
    zk_int32 rawTypeDataWord = 0;
};

// A part with its name, type, index within the type and model index; the rest as above.
MsbPartSpec MsbPart(const std::u16string& name, zk_int8 type, zk_int16 index, zk_int16 model);

// Collision (type 3) type data, 0x40 bytes.
struct MsbCollisionSpec {
    zk_uint32 navigationGroups[4] = {};
    zk_int8 kind = 0;
    zk_int8 effect1Mode = 0;
    zk_int8 areaParamFlag = 0;
    zk_int32 effect1Id = 0;
    zk_int32 floorValue = 0;
    zk_int8 passage[2] = {0, 0};
    zk_int32 areaNameNumber = -1;
    zk_int8 hidesAreaName = 0;
    zk_int8 effect2Mode = 0;
    zk_int16 floorAttribute = 0;
    zk_int32 effect2Id = 0;
    zk_int32 collisionGroup = 0;
};
Bytes MsbCollisionData(const MsbCollisionSpec& spec);
// Object (type 1): instance-parameter id, object group (8 bytes).
Bytes MsbObjectData(zk_int32 instanceParamId, zk_uint16 group);
// Map piece (type 0): the piece group at 0x08 (0x0C bytes).
Bytes MsbPieceData(zk_int32 pieceGroup);
// Connect collision (type 5): the collision index and the map numbers AA, BB, CC, DD.
Bytes MsbConnectData(zk_int32 collisionIndex, zk_int8 aa, zk_int8 bb, zk_int8 cc, zk_int8 dd);

struct MsbModelSpec {
    std::u16string name;
    zk_int8 type = 0;
    zk_int16 index = 0;
    // Type 1: the data word written after the name (its offset at 0x08).
    zk_int32 objectWord = 0;
    bool hasRawDataWord = false;
    zk_int32 rawDataWord = 0;
};

MsbModelSpec MsbModel(const std::u16string& name, zk_int8 type, zk_int16 index, zk_int32 objectWord = 0);

struct MsbEventSpec {
    std::u16string name;
    zk_int8 type = 0;
    zk_int16 index = 0;
    Bytes typeData;
};
MsbEventSpec MsbEvent(const std::u16string& name, zk_int8 type, zk_int16 index, const Bytes& typeData = {});
// Type 5's data: the origin offset.
Bytes MsbOriginData(zk_float32 x, zk_float32 y, zk_float32 z);

struct MsbPointSpec {
    std::u16string name;
    zk_int8 kind = 0;
    zk_int8 shape = 0;
    zk_int16 index = 0;
    zk_float32 position[3] = {0.0f, 0.0f, 0.0f};
    zk_float32 rotation[3] = {0.0f, 0.0f, 0.0f};
    std::vector<zk_float32> shapeValues;
    Bytes kindData;
};

MsbPointSpec MsbPoint(const std::u16string& name, zk_int8 kind, zk_int8 shape, zk_int16 index,
                      const std::vector<zk_float32>& shapeValues = {});
// A light point's kind data (16 bytes): type (0 point, 1 spot), shadow flag, diffuse colour and
// intensity in tenths, specular colour and intensity in tenths.
struct MsbLightPointSpec {
    zk_uint8 type = 0;
    zk_uint8 castsShadow = 0;
    zk_uint8 diffuse[3] = {255, 255, 255};
    zk_uint8 diffuseTenths = 10;
    zk_uint8 specular[3] = {255, 255, 255};
    zk_uint8 specularTenths = 10;
};
Bytes MsbLightPointData(const MsbLightPointSpec& spec);
// A cube-environment point's kind data: the region priority first (4 bytes).
Bytes MsbCubeEnvPointData(zk_uint8 priority);

struct MsbRouteSpec {
    std::u16string name;
    zk_int16 start = 0;
    zk_int16 end = 0;
};

struct MsbBoneSpec {
    zk_int32 nameIndex = 0;
    zk_float32 translation[3] = {0.0f, 0.0f, 0.0f};
    zk_float32 rotation[3] = {0.0f, 0.0f, 0.0f};
    zk_float32 scale[3] = {1.0f, 1.0f, 1.0f};
};
struct MsbPoseSpec {
    zk_uint16 partIndex = 0;
    std::vector<MsbBoneSpec> bones;
};

Bytes MsbPartBytes(const MsbPartSpec& spec);
Bytes MsbModelBytes(const MsbModelSpec& spec);
Bytes MsbEventBytes(const MsbEventSpec& spec);
Bytes MsbPointBytes(const MsbPointSpec& spec);
Bytes MsbRouteBytes(const MsbRouteSpec& spec);
Bytes MsbLayerBytes(const std::u16string& name);
Bytes MsbPoseBytes(const MsbPoseSpec& spec);
Bytes MsbBoneNameBytes(const std::u16string& name);

struct MsbSectionSpec {
    std::u16string name;
    std::vector<Bytes> entries;
};

// A whole layout in the usual order (all eight sections, empty ones too).
struct MsbLayoutSpec {
    std::vector<MsbPartSpec> parts;
    std::vector<MsbModelSpec> models;
    std::vector<MsbEventSpec> events;
    std::vector<MsbPointSpec> points;
    std::vector<MsbRouteSpec> routes;
    std::vector<std::u16string> layers;
    std::vector<MsbPoseSpec> poses;
    std::vector<std::u16string> boneNames;
};
std::vector<MsbSectionSpec> MsbSections(const MsbLayoutSpec& spec);

// The written file and where its sections and entries lie.
struct MsbImage {
    Bytes bytes;
    std::vector<zk_uint32> sectionAt;
    std::vector<std::vector<zk_uint32>> entryAt;
};
MsbImage WriteMsb(const std::vector<MsbSectionSpec>& sections, zk_int32 version = 5);
inline MsbImage WriteMsb(const MsbLayoutSpec& spec) { return WriteMsb(MsbSections(spec)); }

// Seed files for the layout loader's fuzz target: a full layout, one of light and cube points, an
// empty one, an old version,
// unknown and repeated sections, and refused ones (bad offsets, a backward chain, a cut name).
std::vector<std::pair<std::string, Bytes>> MsbSeeds();

}  // namespace ZKTest
