// The corpus writers the corpus-tool program holds, by name (the generated table of the build).
#pragma once

#include <cstddef>

struct ZKCorpusTool {
    const char* name;
    int (*main)(int argc, char** argv);
};

extern const ZKCorpusTool kZKCorpusTools[];
extern const std::size_t kZKCorpusToolCount;
