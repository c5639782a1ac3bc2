#include "Fixtures/TitleFolderWriter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>

#include "Fixtures/EncryptedArchiveWriter.h"
#include "Fixtures/KeyConfigParamWriter.h"
#include "Fixtures/ParamTableWriter.h"
#include "Fixtures/VoiceSyncWriter.h"
#include "Title/Source/App/RaveloMainApp.h"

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

// The file name of a "title:/<stem>.<extension>" path, without its extension.
std::string TitleFileStem(const zk_wchar* path) {
    std::string narrow;
    for (const zk_wchar* c = path; c != nullptr && *c != 0; ++c) narrow.push_back(static_cast<char>(*c));
    const size_t start = narrow.find(":/") == std::string::npos ? 0 : narrow.find(":/") + 2;
    const size_t dot = narrow.find_last_of('.');
    return narrow.substr(start, dot == std::string::npos || dot < start ? std::string::npos : dot - start);
}

// Makes every folder on the way to the file at path (relative to folder).
void MakeFolders(const std::string& folder, const std::string& path) {
    for (size_t slash = path.find('/'); slash != std::string::npos; slash = path.find('/', slash + 1))
        mkdir((folder + path.substr(0, slash)).c_str(), 0700);
}

// A key file: created readable by its owner only, and made so when it was there before.
bool WriteSecret(const std::string& path, const Bytes& bytes) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    bool ok = fchmod(fd, 0600) == 0;
    for (size_t done = 0; ok && done < bytes.size();) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        ok = n > 0;
        if (ok) done += static_cast<size_t>(n);
    }
    return close(fd) == 0 && ok;
}

bool WriteFile(const std::string& folder, const TitleFolderFile& file) {
    MakeFolders(folder, file.path);
    const std::string path = folder + file.path;
    if (file.secret) return WriteSecret(path, file.bytes);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(file.bytes.data()), static_cast<std::streamsize>(file.bytes.size()));
    return static_cast<bool>(out);
}

bool HasEntry(const TitleFolderOptions& options, const std::string& name) {
    for (const TitleArchiveEntry& entry : options.archiveEntries)
        if (entry.mount == "gamedata" && entry.name == name) return true;
    return false;
}

// The sound system's settings and an empty voice sync table, which the sound manager reads at
// start-up; entries the options give for them win.
void AddSoundFiles(EncryptedArchiveWriter& writer, const TitleFolderOptions& options) {
    if (!HasEntry(options, kSoundSettingsEntry)) {
        const std::string text = "MainThreadUpdateTime = 16666\n";
        writer.AddPlainEntry(kSoundSettingsEntry, Bytes(text.begin(), text.end()));
    }
    if (!HasEntry(options, kVoiceSyncEntry)) writer.AddPlainEntry(kVoiceSyncEntry, WriteVoiceSync({}));
}

}  // namespace TitleFolderWriterParts

const std::vector<std::pair<std::string, std::pair<std::string, std::string>>>& TitleArchives() {
    // The game's own mount table names the files, so the folder cannot drift from it.
    static const std::vector<std::pair<std::string, std::pair<std::string, std::string>>> archives = [] {
        std::vector<std::pair<std::string, std::pair<std::string, std::string>>> list;
        for (zk_int32 slot = 0; slot < RaveloMainApp::GetArchiveMountCount(); ++slot) {
            const RaveloMainApp::ArchiveMount* mount = RaveloMainApp::GetArchiveMount(slot);
            std::string name;
            for (const zk_wchar* c = mount->name; *c != 0; ++c) name.push_back(static_cast<char>(*c));
            list.push_back({name,
                            {TitleFolderWriterParts::TitleFileStem(mount->header),
                             TitleFolderWriterParts::TitleFileStem(mount->key)}});
        }
        return list;
    }();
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
        for (const TitleArchiveEntry& entry : options.archiveEntries)
            if (entry.mount == archive.first) writer.AddPlainEntry(entry.name, entry.bytes);
        if (options.soundFiles && archive.first == "gamedata") TitleFolderWriterParts::AddSoundFiles(writer, options);
        if (!writer.WriteFiles(folder, archive.second.first, key)) return false;
        const std::string from = folder + archive.second.first + ".pem";
        const std::string to = folder + archive.second.second + ".pem";
        if (std::rename(from.c_str(), to.c_str()) != 0) return false;
    }

    const Bytes keyConfig = WriteKeyConfigTable({SampleKeyConfigRow()});
    std::ofstream param(folder + "param/KeyConfigParam.param", std::ios::binary | std::ios::trunc);
    param.write(reinterpret_cast<const char*>(keyConfig.data()), static_cast<std::streamsize>(keyConfig.size()));
    if (!param) return false;
    param.close();
    for (const TitleFolderFile& file : options.files)
        if (!TitleFolderWriterParts::WriteFile(folder, file)) return false;
    return true;
}

}  // namespace ZKTest
