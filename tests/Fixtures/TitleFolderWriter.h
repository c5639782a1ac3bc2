// Writes a minimal title folder the game starts on: "config.properties" (and, when asked,
// "userconfig.properties"), the five encrypted archives with their key files ("GameDataEbl.bhd",
// ".bdt" and "GameDataKeyCode.pem", and the four high-quality ones), and
// "param/KeyConfigParam.param". Shared by the application tests, the smoke test's tool and the
// sample data set.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace ZKTest {

struct TitleFolderOptions {
    // Lines of "config.properties" as (key, value).
    std::vector<std::pair<std::string, std::string>> titleProperties;
    // Lines of "userconfig.properties"; no file when empty.
    std::vector<std::pair<std::string, std::string>> userProperties;
    // Archives to leave out (their mount names, e.g. "maphq").
    std::vector<std::string> missingArchives;
};

// The archives as (mount name, file stem of the header and data, file stem of the key).
const std::vector<std::pair<std::string, std::pair<std::string, std::string>>>& TitleArchives();

// Writes into folder (made when missing; a trailing "/" is optional). False when a file cannot be
// written.
bool WriteTitleFolder(const std::string& folder, const TitleFolderOptions& options = {});

}  // namespace ZKTest
