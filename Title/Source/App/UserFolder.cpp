/*
 * Answers every user folder or path request with an empty string and false.
 */
#include "Title/Source/App/UserFolder.h"

bool GetUserFolder(ZKTX::ZKWString& out) {
    out.clear();
    return false;
}
bool GetGraphicsConfigPath(ZKTX::ZKWString& out) { return GetUserFolder(out); }
bool GetUserSubFolder(ZKTX::ZKWString& out, const zk_wchar*) { return GetUserFolder(out); }
