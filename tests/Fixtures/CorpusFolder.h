// The command line of the tools that write a fuzz target's seed corpus: "<tool> <folder>" writes
// each file of the list into the folder, replacing what is there.
#pragma once

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "Fixtures/DcxWriter.h"

namespace ZKTest {

typedef std::vector<std::pair<std::string, Bytes>> CorpusFileList;

// The tool's exit code: 0 when every file was written, 1 when one was not, 2 on a wrong command
// line.
inline int WriteCorpusFolder(int argc, char** argv, const char* tool, const CorpusFileList& files) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    int status = 0;
    for (const auto& [name, bytes] : files) {
        if (!WriteFileBytes(folder + "/" + name, bytes)) {
            std::fprintf(stderr, "%s: cannot write %s/%s\n", tool, folder.c_str(), name.c_str());
            status = 1;
        }
    }
    return status;
}

}  // namespace ZKTest
