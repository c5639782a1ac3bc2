// Builds ".flo" layout files in memory: every table (shapes with their quads and UV rectangles,
// mask rectangles, groups with their label and event tables, parts with their keys, scenes,
// textures and text boxes) laid out in the regions a loaded file keeps them in, with the header's
// version, byte 0x34, relocated byte 0x35 and frame rate byte 0x36 settable so tests can spoil them.
// Offsets of the records written are reported so tests can point them elsewhere.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKTest {

struct FloQuadSpec {
    float tx = 0, ty = 0, m00 = 1, m11 = 1, m10 = 0, m01 = 0;
    zk_uint8 colour[4] = {255, 255, 255, 255};
    zk_int32 texture = -1;  // index into the texture table; -1 writes offset 0
    bool hasUV = false;
    float uv[4] = {0, 0, 0, 0};
    zk_uint16 flags = 0;
};

struct FloShapeSpec {
    zk_uint16 id = 0;
    std::vector<FloQuadSpec> quads;
};

struct FloMaskRectSpec {
    zk_uint16 id = 0;
    float left = 0, top = 0, height = 0, width = 0;
};

struct FloKeySpec {
    float tx = 0, ty = 0, m00 = 1, m11 = 1, m10 = 0, m01 = 0;
    zk_uint8 multiply[4] = {255, 255, 255, 255};
    zk_uint8 add[4] = {0, 0, 0, 0};
    zk_uint32 flags = 0;  // blend mode in the low 4 bits, 0x100 colour pair, loader bits
    zk_uint16 frame = 0;
};

struct FloPartSpec {
    zk_uint16 elementId = 0;
    zk_uint16 depth = 0;
    zk_uint16 kind = 1;
    zk_uint16 endFrame = 0xFFFF;
    zk_uint16 startFrame = 0;
    zk_uint16 clipDepth = 0;
    zk_uint32 lookupId = 0;
    std::vector<FloKeySpec> keys = std::vector<FloKeySpec>(1);  // one identity key
};

struct FloLabelSpec {
    zk_uint32 id = 0;
    zk_uint16 startFrame = 0;
};

struct FloEventSpec {
    zk_uint32 type = 0;
    zk_uint16 frame = 0;
    zk_int32 value = 0;
};

struct FloGroupSpec {
    zk_uint16 id = 0;
    zk_uint32 frameCount = 1;
    bool hasLabels = false;
    std::vector<FloLabelSpec> labels;
    bool hasEvents = false;
    std::vector<FloEventSpec> events;
    std::vector<FloPartSpec> parts;
    zk_int16 rect[4] = {0, 0, 0, 0};
};

struct FloSceneSpec {
    zk_uint32 id = 0;
    zk_uint32 group = 0;  // index into the groups
    float x = 0, y = 0;
};

struct FloTextureSpec {
    std::string name;
    zk_uint16 width = 0, height = 0;
};

struct FloTextBoxSpec {
    zk_uint16 id = 0;
    zk_uint16 lookupId = 0;
    std::string text;  // empty: offset 0
    zk_uint16 fontId = 0;
    zk_uint16 flags = 0;
    zk_uint16 size = 20;
    zk_int16 top = 0, bottom = 0, left = 0, right = 0;
    zk_uint8 colour[4] = {255, 255, 255, 255};  // R, G, B, A
    zk_uint8 letterSpacing = 0;
    zk_uint8 lineSpacing = 0;
};

// Where Write put things, for tests that spoil them.
struct FloLayout {
    std::vector<zk_uint32> shapes, quads, groups, labelHeaders, eventHeaders, parts, keys, scenes, textures;
};

struct FloFileSpec {
    zk_uint32 version = 0x00020000;
    zk_uint8 byte34 = 0;
    zk_uint8 relocated = 0;
    zk_uint8 framesPerSecond = 30;
    std::vector<FloShapeSpec> shapes;
    std::vector<FloMaskRectSpec> maskRects;
    std::vector<FloGroupSpec> groups;
    std::vector<FloSceneSpec> scenes;
    std::vector<FloTextureSpec> textures;
    std::vector<FloTextBoxSpec> textBoxes;
};

std::vector<zk_uint8> WriteFloFile(const FloFileSpec& spec, FloLayout* layout = nullptr);

// A layout whose scenes 0 to 3 each play the labels every front-end scene uses (101 rest, 102
// appear, 103 shown, 104 disappear, 115 fading, 116 re-appear): one group whose image starts late,
// which gives the group the timeline that plays them.
FloFileSpec FloLabelledScenesSpec();

}  // namespace ZKTest

namespace ZKTest {

// Seed inputs of the layout fuzz target: a scene of every record kind with labels, events and
// keys, and its spoiled forms (wrong version, bytes 0x34 to 0x36, offsets out of bounds).
std::vector<std::pair<std::string, std::vector<zk_uint8>>> FloSeedFiles();

}  // namespace ZKTest
