// Runs the corpus writer named by the program's own name (a link named after the writer) or, when
// that names none, by its first argument.
#include <cstdio>
#include <cstring>

#include "tools/CorpusToolTable.h"

namespace CorpusToolMainDetail {

const ZKCorpusTool* Find(const char* name) {
    for (std::size_t i = 0; i < kZKCorpusToolCount; ++i)
        if (std::strcmp(kZKCorpusTools[i].name, name) == 0) return &kZKCorpusTools[i];
    return nullptr;
}

const char* BaseName(const char* path) {
    const char* slash = std::strrchr(path, '/');
    return slash != nullptr ? slash + 1 : path;
}

}  // namespace CorpusToolMainDetail

int main(int argc, char** argv) {
    using namespace CorpusToolMainDetail;
    if (argc >= 1) {
        if (const ZKCorpusTool* tool = Find(BaseName(argv[0]))) return tool->main(argc, argv);
    }
    if (argc >= 2) {
        if (const ZKCorpusTool* tool = Find(argv[1])) return tool->main(argc - 1, argv + 1);
    }
    std::fprintf(stderr, "usage: %s WRITER FOLDER; writers:\n", argc >= 1 ? argv[0] : "ZKCorpusTools");
    for (std::size_t i = 0; i < kZKCorpusToolCount; ++i) std::fprintf(stderr, "  %s\n", kZKCorpusTools[i].name);
    return 2;
}
