// Writes a title folder the game starts on: "config.properties" (and, when asked,
// "userconfig.properties"), the five encrypted archives with their key files ("GameDataEbl.bhd",
// ".bdt" and "GameDataKeyCode.pem", and the four high-quality ones), each holding
// "/<mount>.txt" and the entries given for its mount (with soundFiles, the "gamedata" archive
// also the sound settings and voice sync data unless given), "param/KeyConfigParam.param", and any
// further files given. With no entries and files it is the minimal folder the application tests
// use; the sample data set (SampleTitleFolder) fills both. Shared by the application tests, the
// smoke test's tool and the sample data set.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKTest {

typedef std::vector<zk_uint8> Bytes;

// The sound files of the "gamedata" archive.
constexpr const char* kSoundSettingsEntry = "/sound/Lyrandel.ini";
constexpr const char* kVoiceSyncEntry = "/sound/marn2_voice_sync_data.vsd";

// An entry of the archive mounted under mount ("gamedata", "partshq", ...): its name is the path
// after the mount name and ':' ("/model/parts/common.commonbnd.dcx").
struct TitleArchiveEntry {
    std::string mount;
    std::string name;
    Bytes bytes;
};

// A file of the folder by its path relative to the folder ("shader/Filter.bnd"); the folders on
// the way are made. A secret file (a key) is readable by its owner only (mode 0600).
struct TitleFolderFile {
    std::string path;
    Bytes bytes;
    bool secret = false;
};

struct TitleFolderOptions {
    // Lines of "config.properties" as (key, value).
    std::vector<std::pair<std::string, std::string>> titleProperties;
    // Lines of "userconfig.properties"; no file when empty.
    std::vector<std::pair<std::string, std::string>> userProperties;
    // Archives to leave out (their mount names, e.g. "maphq").
    std::vector<std::string> missingArchives;
    // Entries of the archives after their "/<mount>.txt", in order.
    std::vector<TitleArchiveEntry> archiveEntries;
    // Further files, written after the key configuration table.
    std::vector<TitleFolderFile> files;
    // The sound system's settings and voice sync data in "gamedata", which start the sound system.
    bool soundFiles = false;
};

// The archives as (mount name, file stem of the header and data, file stem of the key), in the
// order the game mounts them.
const std::vector<std::pair<std::string, std::pair<std::string, std::string>>>& TitleArchives();

// Writes into folder (made when missing; a trailing "/" is optional). False when a file cannot be
// written.
bool WriteTitleFolder(const std::string& folder, const TitleFolderOptions& options = {});

}  // namespace ZKTest
