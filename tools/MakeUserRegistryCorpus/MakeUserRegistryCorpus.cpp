// Writes the seed corpus of the user registry fuzz target into the folder given on the command
// line, one file per stream of the fixture writer's list.
#include <cstdio>
#include <fstream>
#include <string>

#include "Fixtures/UserRegistryWriter.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: MakeUserRegistryCorpus <folder>\n");
        return 2;
    }
    for (const auto& [name, bytes] : ZKTest::MakeUserRegistryCorpus()) {
        std::ofstream out(std::string(argv[1]) + "/" + name, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            std::fprintf(stderr, "cannot write %s\n", name.c_str());
            return 1;
        }
    }
    return 0;
}
