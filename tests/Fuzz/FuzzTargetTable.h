// The fuzz targets the replay program holds, by name (the generated table of the build).
#pragma once

#include <cstddef>
#include <cstdint>

struct ZKFuzzTarget {
    const char* name;
    int (*run)(const std::uint8_t* data, std::size_t size);
};

extern const ZKFuzzTarget kZKFuzzTargets[];
extern const std::size_t kZKFuzzTargetCount;
