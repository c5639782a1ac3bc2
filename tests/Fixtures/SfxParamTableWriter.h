// Builds "sfxp" Sfx parameter files: the 17-byte header, then 64-byte records (sorted by effect
// id unless told otherwise). The header's magic, version, count and offset can be set to anything,
// so that refused files are as easy to make as good ones.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace SfxParamTableWriter {

struct Row {
    zk_int32 effectId = 0;
    zk_uint32 baseFrameCount = 0;
    zk_uint32 randomFrameRange = 0;
    zk_uint8 secondViewByte = 0;
    zk_uint8 targetPointsByte = 0;
    zk_uint8 windFlag = 0;
    zk_uint32 windFrameCount = 0;
    zk_uint8 windFadeFlag = 0;
    zk_uint8 areaLightRecordFlag = 0;
    zk_uint32 windValue = 0;
    zk_float32 areaLightWeights[3] = {0.0f, 0.0f, 0.0f};
    zk_float32 areaLightStrength = 0.0f;
    zk_float32 colour[3] = {0.0f, 0.0f, 0.0f};
    zk_float32 colourScale = 0.0f;
    // The bytes at 4, 19, 24 and 27, which the reader carries unread.
    zk_uint8 unread[4] = {0xA4, 0xA5, 0xA6, 0xA7};
    // Written as the float at 4 (over unread[0]) when set.
    bool hasDrawDistance = false;
    zk_float32 drawDistance = 0.0f;
};

struct Table {
    std::vector<Row> rows;
    std::string magic = "sfxp";
    zk_int32 version = 5;
    // Bytes between the header and the first record.
    zk_uint32 gap = 3;
    bool sort = true;
    // Written instead of the true count and offset when set.
    bool overrideCount = false;
    zk_int32 count = 0;
    bool overrideOffset = false;
    zk_uint32 offset = 0;
};

std::vector<zk_uint8> Write(const Table& table);
// A good table of the rows.
std::vector<zk_uint8> Write(const std::vector<Row>& rows);

}  // namespace SfxParamTableWriter

namespace SfxParamTableWriter {
// The seed corpus of the table reader: good tables, a duplicate-id pair, and refused headers.
std::vector<std::pair<std::string, std::vector<zk_uint8>>> SeedFiles();
}  // namespace SfxParamTableWriter
