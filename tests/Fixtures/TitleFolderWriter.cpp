#include "Fixtures/TitleFolderWriter.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <fstream>

#include "Fixtures/EncryptedArchiveWriter.h"
#include "Fixtures/KeyConfigParamWriter.h"
#include "Fixtures/ParamTableWriter.h"

namespace ZKTest {

namespace TitleFolderWriterParts {

bool WriteText(const std::string& path, const std::string& text) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << text;
    return static_cast<bool>(file);
}

std::string PropertiesText(const std::vector<std::pair<std::string, std::string>>& lines) {
    std::string text;
    for (const auto& line : lines) text += line.first + "=" + line.second + "\n";
    return text;
}

}  // namespace TitleFolderWriterParts

const std::vector<std::pair<std::string, std::pair<std::string, std::string>>>& TitleArchives() {
    static const std::vector<std::pair<std::string, std::pair<std::string, std::string>>> archives = {
        {"gamedata", {"GameDataEbl", "GameDataKeyCode"}}, {"chrhq", {"HqChrEbl", "HqChrKeyCode"}},
        {"partshq", {"HqPartsEbl", "HqPartsKeyCode"}},    {"objhq", {"HqObjEbl", "HqObjKeyCode"}},
        {"maphq", {"HqMapEbl", "HqMapKeyCode"}},
    };
    return archives;
}

bool WriteTitleFolder(const std::string& folderIn, const TitleFolderOptions& options) {
    using TitleFolderWriterParts::WriteText;
    const std::string folder = folderIn.empty() || folderIn.back() == '/' ? folderIn : folderIn + "/";
    mkdir(folder.c_str(), 0700);
    mkdir((folder + "param").c_str(), 0700);
    if (!WriteText(folder + "config.properties", TitleFolderWriterParts::PropertiesText(options.titleProperties)))
        return false;
    if (!options.userProperties.empty() &&
        !WriteText(folder + "userconfig.properties", TitleFolderWriterParts::PropertiesText(options.userProperties)))
        return false;

    const ArchiveKeyPair& key = SharedArchiveKeyPair();
    for (const auto& archive : TitleArchives()) {
        const auto& missing = options.missingArchives;
        if (std::find(missing.begin(), missing.end(), archive.first) != missing.end()) continue;
        EncryptedArchiveWriter writer;
        const std::string text = archive.first + " archive";
        writer.AddPlainEntry("/" + archive.first + ".txt", std::vector<uint8_t>(text.begin(), text.end()));
        if (!writer.WriteFiles(folder, archive.second.first, key)) return false;
        const std::string from = folder + archive.second.first + ".pem";
        const std::string to = folder + archive.second.second + ".pem";
        if (std::rename(from.c_str(), to.c_str()) != 0) return false;
    }

    const Bytes keyConfig = WriteKeyConfigTable({SampleKeyConfigRow()});
    std::ofstream param(folder + "param/KeyConfigParam.param", std::ios::binary | std::ios::trunc);
    param.write(reinterpret_cast<const char*>(keyConfig.data()), static_cast<std::streamsize>(keyConfig.size()));
    return static_cast<bool>(param);
}

}  // namespace ZKTest
