// MakeTitleFolder [--bare] FOLDER: writes the sample title folder into FOLDER (made when
// missing): the properties, the five archives with what the game reads from them, the encrypted
// regulation with every parameter table and special-effect file the game asks for, the shader
// binders and programs, the sealed word-filter lexicon, the key configuration table and the
// folder's three keys. The keys come from the OS random source; a folder that already holds a
// well-formed key file keeps that key, so what was sealed or saved under it stays readable. No
// key is ever printed. --bare writes only the properties, the archives (one text file each) and
// the key configuration table.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "Fixtures/SampleTitleFolder.h"
#include "Fixtures/TitleFolderWriter.h"

namespace MakeTitleFolderTool {

// The key the folder's file holds, when it holds one the game would take; else the fresh one.
void KeepKey(const std::string& folder, const char* file, zk_uint8 (&key)[16]) {
    std::ifstream in(folder + "/" + file, std::ios::binary);
    if (!in) return;
    std::stringstream text;
    text << in.rdbuf();
    ZKTest::ParseKeyFileText(text.str(), key);
}

}  // namespace MakeTitleFolderTool

int main(int argc, char** argv) {
    const bool bare = argc == 3 && std::strcmp(argv[1], "--bare") == 0;
    if (argc != 2 && !bare) {
        std::fprintf(stderr, "usage: MakeTitleFolder [--bare] FOLDER\n");
        return 2;
    }
    const std::string folder = argv[argc - 1];
    ZKTest::TitleFolderOptions options;
    options.titleProperties = ZKTest::SampleTitleProperties();
    options.soundFiles = true;
    if (!bare) {
        ZKTest::SampleTitleKeys keys;
        if (!ZKTest::MakeSampleTitleKeys(keys)) {
            std::fprintf(stderr, "MakeTitleFolder: the random source gave no keys\n");
            return 1;
        }
        MakeTitleFolderTool::KeepKey(folder, ZKTest::kRegulationKeyFile, keys.regulation);
        MakeTitleFolderTool::KeepKey(folder, ZKTest::kWordFilterKeyFile, keys.wordFilter);
        MakeTitleFolderTool::KeepKey(folder, ZKTest::kSaveDataKeyFile, keys.saveData);
        if (!ZKTest::AddSampleTitleData(options, keys)) {
            std::fprintf(stderr, "MakeTitleFolder: cannot make the sample data\n");
            return 1;
        }
    }
    if (!ZKTest::WriteTitleFolder(folder, options)) {
        std::fprintf(stderr, "MakeTitleFolder: cannot write %s\n", folder.c_str());
        return 1;
    }
    return 0;
}
