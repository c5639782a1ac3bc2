// MakeTitleFolder [--bare] [--no-enemy] FOLDER: writes the sample title folder into FOLDER (made when
// missing): the properties, the five archives with what the game reads from them, the encrypted
// regulation with every parameter table and special-effect file the game asks for, the shader
// binders and programs, the sealed word-filter lexicon, the key configuration table, the
// folder's three keys and the login server's key pair (its private half mode 0600, for the
// loopback game server). The keys come from the OS random source; a folder that already holds a
// well-formed key file (or a matching pair) keeps it, so what was sealed or saved under it stays
// readable. No key is ever printed. --bare writes only the properties, the archives (one text file each) and
// the key configuration table. --no-enemy leaves the sample area's enemy generator without rows, so
// two players can wait in the world for each other (the summon run's folders).
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "Fixtures/ChrParamWriter.h"
#include "Fixtures/LoginKeyPairFiles.h"
#include "Fixtures/SampleTitleFolder.h"
#include "Fixtures/TitleFolderWriter.h"

namespace MakeTitleFolderTool {

// What MakeTitleFolder --help prints (README shows the same text).
constexpr const char* kUsage =
    "usage: MakeTitleFolder [--bare] [--no-enemy] FOLDER\n"
    "Writes the sample title folder into FOLDER (made when missing), keeping the keys a folder\n"
    "already holds.\n"
    "  --bare       write only the properties, the five archives (one text file each) and the\n"
    "               key configuration table\n"
    "  --no-enemy   the sample area's enemy generator makes no enemy\n"
    "  --help, -h   print these options and exit\n";

// The key the folder's file holds, when it holds one the game would take; else the fresh one.
void KeepKey(const std::string& folder, const char* file, zk_uint8 (&key)[16]) {
    std::ifstream in(folder + "/" + file, std::ios::binary);
    if (!in) return;
    std::stringstream text;
    text << in.rdbuf();
    ZKTest::ParseKeyFileText(text.str(), key);
}

// The generator tables of the sample area keep only their zero row: no generator, no enemy.
void LeaveOutEnemy(ZKTest::TitleFolderOptions& options) {
    for (ZKTest::TitleArchiveEntry& entry : options.archiveEntries) {
        for (const char* table : {"/GeneratorParam_", "/GeneratorRegistParam_", "/GeneratorLocation_"})
            if (entry.name.find(table) != std::string::npos) entry.bytes = ZKTest::WriteChrParamTable({ZKTest::ChrParamRow(0, 64)});
    }
}

}  // namespace MakeTitleFolderTool

int main(int argc, char** argv) {
    bool bare = false;
    bool noEnemy = false;
    const char* target = nullptr;
    for (int i = 1; i < argc; ++i) {
        const char* argument = argv[i];
        if (std::strcmp(argument, "--help") == 0 || std::strcmp(argument, "-h") == 0) {
            std::fputs(MakeTitleFolderTool::kUsage, stdout);
            return 0;
        }
    }
    for (int i = 1; i < argc; ++i) {
        const char* argument = argv[i];
        if (std::strcmp(argument, "--bare") == 0) {
            bare = true;
        } else if (std::strcmp(argument, "--no-enemy") == 0) {
            noEnemy = true;
        } else if (argument[0] == '-') {
            // An option nobody knows is refused rather than taken for the folder's name.
            std::fprintf(stderr, "MakeTitleFolder: unknown option %s\n%s", argument, MakeTitleFolderTool::kUsage);
            return 2;
        } else if (target != nullptr) {
            std::fprintf(stderr, "MakeTitleFolder: one folder only, not also %s\n%s", argument, MakeTitleFolderTool::kUsage);
            return 2;
        } else {
            target = argument;
        }
    }
    if (target == nullptr) {
        std::fprintf(stderr, "MakeTitleFolder: no folder given\n%s", MakeTitleFolderTool::kUsage);
        return 2;
    }
    const std::string folder = target;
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
        if (noEnemy) MakeTitleFolderTool::LeaveOutEnemy(options);
    }
    if (!ZKTest::WriteTitleFolder(folder, options)) {
        std::fprintf(stderr, "MakeTitleFolder: cannot write %s\n", folder.c_str());
        return 1;
    }
    if (!bare && !ZKTest::WriteLoginKeyPair(folder)) {
        std::fprintf(stderr, "MakeTitleFolder: cannot write the login key pair into %s\n", folder.c_str());
        return 1;
    }
    return 0;
}
