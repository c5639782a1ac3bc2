// Writes the seed corpus of the headless options' fuzz target: "MakeHeadlessOptionsCorpus <folder>".
// Each seed is a command line with its arguments separated by NUL bytes.
#include <string>

#include "Fixtures/CorpusFolder.h"

namespace MakeHeadlessOptionsCorpus {

ZKTest::Bytes CommandLine(const std::string& joined) {
    ZKTest::Bytes bytes;
    for (const char c : joined) bytes.push_back(static_cast<unsigned char>(c == '|' ? '\0' : c));
    return bytes;
}

}  // namespace MakeHeadlessOptionsCorpus

int main(int argc, char** argv) {
    using MakeHeadlessOptionsCorpus::CommandLine;
    const ZKTest::CorpusFileList files = {
        {"full", CommandLine("--frames|120|--title-dir|/tmp/title|--clock|virtual|--frame-step|0.016")},
        {"real-clock", CommandLine("--clock|real|--frames|1")},
        {"missing-value", CommandLine("--frames")},
        {"bad-number", CommandLine("--frames|12x|--frame-step|1e999")},
        {"unknown", CommandLine("--ZKsysprop_add_entry|a=b|--title-dir")},
    };
    return ZKTest::WriteCorpusFolder(argc, argv, "MakeHeadlessOptionsCorpus", files);
}
