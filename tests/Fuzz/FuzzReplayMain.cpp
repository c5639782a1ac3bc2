// Replays one fuzz target over its corpus: the target named first on the command line, then every
// file of every folder (or file) named after it, in name order. A crash or a sanitizer report
// fails the test; otherwise it passes.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKPanic.h"
#include "Fuzz/FuzzTargetTable.h"

namespace {

using FuzzEntry = int (*)(const std::uint8_t* data, std::size_t size);

void Replay(FuzzEntry run, const std::filesystem::path& file, int& count) {
    std::ifstream in(file, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    run(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    ++count;
}

}  // namespace

int main(int argc, char** argv) {
    // Malformed input must come back as a result code; a panic is a finding, so it stops the run.
    ZKKR::SetPanicMode(ZKKR::kPanicCoreDump);
    FuzzEntry run = nullptr;
    if (argc >= 2)
        for (std::size_t t = 0; t < kZKFuzzTargetCount; ++t)
            if (std::strcmp(kZKFuzzTargets[t].name, argv[1]) == 0) run = kZKFuzzTargets[t].run;
    if (run == nullptr) {
        std::fprintf(stderr, "usage: %s TARGET [CORPUS...]; targets:\n", argv[0]);
        for (std::size_t t = 0; t < kZKFuzzTargetCount; ++t)
            std::fprintf(stderr, "  %s\n", kZKFuzzTargets[t].name);
        return 2;
    }
    int count = 0;
    for (int i = 2; i < argc; ++i) {
        const std::filesystem::path root(argv[i]);
        if (std::filesystem::is_directory(root)) {
            std::vector<std::filesystem::path> files;
            for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
                if (entry.is_regular_file()) files.push_back(entry.path());
            std::sort(files.begin(), files.end());
            for (const auto& file : files) Replay(run, file, count);
        } else if (std::filesystem::is_regular_file(root)) {
            Replay(run, root, count);
        }
    }
    // The empty input is always part of the corpus.
    run(nullptr, 0);
    std::printf("replayed %d inputs\n", count + 1);
    return 0;
}
