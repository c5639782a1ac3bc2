#include "Title/Source/Graphics/Draw/UserFolder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "Platform/Win32Ui/Win32Ui.h"

namespace UserFolderDetail {

// A folder the user alone may use: made 0700 when missing; an existing one must be a real folder
// (not a link) of this user, and loses any group or other access.
bool EnsurePrivateFolder(const std::string& path) {
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
    struct stat info;
    if (::lstat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid()) return false;
    if ((info.st_mode & 077) != 0 && ::chmod(path.c_str(), info.st_mode & 0700) != 0) return false;
    return true;
}

// The base folder of the user's configuration: an absolute XDG_CONFIG_HOME, else an absolute
// HOME's ".config"; empty when neither is set to an absolute path.
std::string ConfigHome() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config != nullptr && config[0] == '/') return config;
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/') return std::string(home) + "/.config";
    return std::string();
}

bool IsSafeName(const zk_wchar* name) {
    if (name == nullptr || *name == 0) return false;
    zk_size_t length = 0;
    for (const zk_wchar* c = name; *c != 0; ++c, ++length)
        if (*c == u'/' || *c == u'\\') return false;
    if (name[0] == u'.' && (length == 1 || (length == 2 && name[1] == u'.'))) return false;
    return true;
}

}  // namespace UserFolderDetail

bool GetUserFolder(ZKTX::ZKWString& out) {
    out.clear();
    const std::string home = UserFolderDetail::ConfigHome();
    if (home.empty()) return false;
    // The configuration home may not exist yet on a fresh account; it is made like our own folder.
    struct stat info;
    if (::stat(home.c_str(), &info) != 0 && (errno != ENOENT || ::mkdir(home.c_str(), 0700) != 0)) return false;
    const std::string folder = home + "/GreyvaultII";
    if (!UserFolderDetail::EnsurePrivateFolder(folder)) return false;
    out.assign(plat::win32::WidePath(folder + "/").c_str());
    return true;
}

bool GetGraphicsConfigPath(ZKTX::ZKWString& out) {
    if (!GetUserFolder(out)) return false;
    out.append(u"GraphicsConfig.xml");
    return true;
}

bool GetUserSubFolder(ZKTX::ZKWString& out, const zk_wchar* name) {
    if (name == nullptr) return GetUserFolder(out);
    if (!UserFolderDetail::IsSafeName(name)) {
        out.clear();
        return false;
    }
    if (!GetUserFolder(out)) return false;
    out.append(name);
    if (!UserFolderDetail::EnsurePrivateFolder(plat::win32::NativePath(out.c_str()))) {
        out.clear();
        return false;
    }
    out.append(u"/");
    return true;
}

bool GetUserSubFolderPath(ZKTX::ZKWString& out, const zk_wchar* name) {
    out.clear();
    const std::string home = UserFolderDetail::ConfigHome();
    if (home.empty() || !UserFolderDetail::IsSafeName(name)) return false;
    out.assign(plat::win32::WidePath(home + "/GreyvaultII/").c_str());
    out.append(name);
    out.append(u"/");
    return true;
}
