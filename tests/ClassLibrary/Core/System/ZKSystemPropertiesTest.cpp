// The list of system properties: its keys are unique and well-formed, and it is complete: no
// source of the class library or the game names a wide "Core." key that the list does not hold.
#include "ClassLibrary/Core/System/ZKSystemProperties.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace ZKSystemPropertiesTest {

using ZKSY::kSystemPropertyTable;
using ZKSY::ZKSystemPropertyInfo;
using ZKSY::ZKSystemPropertyType;

std::string Narrow(std::u16string_view text) {
    return std::string(text.begin(), text.end());
}

// "Core" (or one of the title areas "Windows" and "SaveLoad2") and at least two more pieces, each of
// letters, digits and underscores, one dot apart.
bool IsWellFormedKey(std::u16string_view key) {
    std::vector<std::u16string_view> pieces;
    zk_size_t start = 0;
    for (zk_size_t i = 0; i <= key.size(); ++i) {
        if (i < key.size() && key[i] != u'.') {
            const char16_t c = key[i];
            const bool word =
                (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_';
            if (!word) return false;
            continue;
        }
        if (i == start) return false;
        pieces.push_back(key.substr(start, i - start));
        start = i + 1;
    }
    return pieces.size() >= 3 && (pieces[0] == u"Core" || pieces[0] == u"Windows" || pieces[0] == u"SaveLoad2");
}

// True when the key is listed, or names a member "<prefix>.<name>..." of a listed prefix.
bool IsListed(std::u16string_view key) {
    for (const ZKSystemPropertyInfo& info : kSystemPropertyTable) {
        const std::u16string_view listed(info.key);
        if (info.type != ZKSystemPropertyType::Prefix && key == listed) return true;
        if (info.type == ZKSystemPropertyType::Prefix && key.size() > listed.size() + 1 &&
            key.substr(0, listed.size()) == listed && key[listed.size()] == u'.')
            return true;
    }
    return false;
}

TEST(ZKSystemProperties, KeysAreUniqueAndWellFormed) {
    std::set<std::u16string_view> keys;
    for (const ZKSystemPropertyInfo& info : kSystemPropertyTable) {
        const std::u16string_view key(info.key);
        SCOPED_TRACE(Narrow(key));
        EXPECT_TRUE(IsWellFormedKey(key));
        EXPECT_TRUE(keys.insert(key).second) << "listed twice";
        EXPECT_NE(info.meaning[0], '\0');
        if (info.type == ZKSystemPropertyType::Text) {
            EXPECT_NE(info.textDefault, nullptr);
        }
        // A plain key inside a prefix's family would be read twice, once by each.
        if (info.type != ZKSystemPropertyType::Prefix) {
            for (const ZKSystemPropertyInfo& other : kSystemPropertyTable) {
                const std::u16string prefix = std::u16string(other.key) + u".";
                if (other.type == ZKSystemPropertyType::Prefix) {
                    EXPECT_NE(key.substr(0, prefix.size()), prefix)
                        << "inside the family " << Narrow(other.key);
                }
            }
        }
    }
    // Members of a prefix count as listed; the prefix alone and its look-alikes do not.
    EXPECT_TRUE(IsListed(u"Core.IO.Alias.rtdata"));
    EXPECT_FALSE(IsListed(u"Core.IO.Alias"));
    EXPECT_FALSE(IsListed(u"Core.IO.Aliases.x"));
    EXPECT_FALSE(IsListed(u"Core.IO.Cache"));
}

// Property keys are wide texts: every u"Core.…" literal in the sources is a listed key or a member
// of a listed prefix. The sources are read from the checkout the tests were built from.
TEST(ZKSystemProperties, EveryKeyTheSourcesNameIsListed) {
    namespace fs = std::filesystem;
    // CTest names the checkout; run by hand, set ZK_SOURCE_DIR to it.
    const char* sourceDir = std::getenv("ZK_SOURCE_DIR");
    if (sourceDir == nullptr || *sourceDir == 0) GTEST_SKIP() << "ZK_SOURCE_DIR is not set";
    const fs::path root(sourceDir);
    const fs::path listFile = root / "ClassLibrary/Core/System/ZKSystemProperties.h";
    std::vector<std::string> unlisted;
    zk_size_t scanned = 0;
    bool sawRuntime = false;
    for (const char* area : {"ClassLibrary", "Title"}) {
        if (!fs::exists(root / area)) continue;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root / area)) {
            const fs::path& path = entry.path();
            if (!entry.is_regular_file() || (path.extension() != ".h" && path.extension() != ".cpp"))
                continue;
            if (fs::equivalent(path, listFile)) continue;
            ++scanned;
            sawRuntime = sawRuntime || path.filename() == "ZKRuntime.cpp";
            std::ifstream file(path, std::ios::binary);
            const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
            const std::string opening = "u\"Core.";
            for (zk_size_t at = text.find(opening); at != std::string::npos;
                 at = text.find(opening, at + 1)) {
                const zk_size_t begin = at + 2;
                const zk_size_t end = text.find('"', begin);
                const std::string key =
                    text.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
                if (!IsListed(std::u16string(key.begin(), key.end())))
                    unlisted.push_back(fs::relative(path, root).string() + ": " + key);
            }
        }
    }
    ASSERT_TRUE(sawRuntime) << "the runtime's sources were not found under " << root;
    EXPECT_GT(scanned, 100u);
    EXPECT_TRUE(unlisted.empty()) << ::testing::PrintToString(unlisted);
}

}  // namespace ZKSystemPropertiesTest
