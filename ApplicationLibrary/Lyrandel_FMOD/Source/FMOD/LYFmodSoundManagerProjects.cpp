// The sound manager's project index and the browsing calls over it.
#include <cstring>

#include "ApplicationLibrary/Lyrandel_FMOD/Source/FMOD/LYFmodEventGroupNode.h"
#include "ApplicationLibrary/Lyrandel_FMOD/Source/FMOD/LYFmodSoundManager.h"
#include "Platform/Fmod/FmodEvent.h"

namespace ZKLY {

namespace LYFmodSoundManagerProjects {

char LowerChar(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Whether the node's name is the component [text, text + length), ignoring case.
bool NamesNode(const LYFmodEventGroupNode* node, const char* text, size_t length) {
    if (node->name.size() != length) return false;
    for (size_t i = 0; i < length; ++i) {
        if (LowerChar(node->name[i]) != LowerChar(text[i])) return false;
    }
    return true;
}

// The node below the matched one that the rest of the path names, depth first in child order;
// rest is past the '/' that follows the matched component, or null at the path's end.
LYFmodEventGroupNode* Resolve(LYFmodEventGroupNode* node, const char* rest) {
    if (rest == nullptr) return node;
    const char* slash = std::strchr(rest, '/');
    const size_t length = slash != nullptr ? static_cast<size_t>(slash - rest) : std::strlen(rest);
    for (LYFmodEventGroupNode* child : node->children) {
        if (child == nullptr || !NamesNode(child, rest, length)) continue;
        LYFmodEventGroupNode* found = Resolve(child, slash != nullptr ? slash + 1 : nullptr);
        if (found != nullptr) return found;
    }
    return nullptr;
}

}  // namespace LYFmodSoundManagerProjects

bool LYFmodSoundManager::IndexProject(FMOD::EventProject* project) {
    char* projectName = nullptr;
    if (project == nullptr || project->getInfo(nullptr, &projectName) != FMOD::kResultOk) return false;
    LYFmodEventGroupNode* node = LYFmodEventGroupNode::Create(projectName);
    if (node == nullptr) return false;
    int groups = 0;
    project->getNumGroups(&groups);
    for (int i = 0; i < groups; ++i) {
        FMOD::EventGroup* group = nullptr;
        if (project->getGroupByIndex(i, false, &group) == FMOD::kResultOk && group != nullptr) IndexGroup(group, node);
    }
    projects.push_back(node);
    return true;
}

void LYFmodSoundManager::IndexGroup(FMOD::EventGroup* group, LYFmodEventGroupNode* parent) {
    int events = 0;
    int groups = 0;
    char* groupName = nullptr;
    group->getNumEvents(&events);
    group->getNumGroups(&groups);
    group->getInfo(nullptr, &groupName);
    LYFmodEventGroupNode* node = LYFmodEventGroupNode::Create(groupName);
    if (node == nullptr) return;
    if (!parent->AddChild(node)) {
        LYFmodEventGroupNode::DestroyTree(node);
        return;
    }
    for (int i = 0; i < groups; ++i) {
        FMOD::EventGroup* subgroup = nullptr;
        if (group->getGroupByIndex(i, false, &subgroup) == FMOD::kResultOk && subgroup != nullptr) {
            IndexGroup(subgroup, node);
        }
    }
    for (int i = 0; i < events; ++i) {
        FMOD::Event* event = nullptr;
        char* eventName = nullptr;
        if (group->getEventByIndex(i, FMOD::kEventModeInfoOnly, &event) != FMOD::kResultOk || event == nullptr ||
            event->getInfo(nullptr, &eventName, nullptr) != FMOD::kResultOk) {
            eventName = nullptr;
        }
        // Our layer names an event by its whole path; the index lists names within their group.
        if (eventName != nullptr) {
            const char* slash = std::strrchr(eventName, '/');
            if (slash != nullptr) eventName = const_cast<char*>(slash + 1);
        }
        if (!node->AddEventName(eventName)) break;
    }
}

LYFmodEventGroupNode* LYFmodSoundManager::FindIndexNode(const char* path) {
    if (path == nullptr) return nullptr;
    const char* slash = std::strchr(path, '/');
    const size_t length = slash != nullptr ? static_cast<size_t>(slash - path) : std::strlen(path);
    for (LYFmodEventGroupNode* project : projects) {
        if (!LYFmodSoundManagerProjects::NamesNode(project, path, length)) continue;
        LYFmodEventGroupNode* found = LYFmodSoundManagerProjects::Resolve(project, slash != nullptr ? slash + 1 : nullptr);
        if (found != nullptr) return found;
    }
    return nullptr;
}

void LYFmodSoundManager::DestroyProjectIndex() {
    for (LYFmodEventGroupNode* node : projects) LYFmodEventGroupNode::DestroyTree(node);
    projects.clear();
}

zk_uint32 LYFmodSoundManager::GetGroupCount(const char* path) {
    LYFmodEventGroupNode* node = FindIndexNode(path);
    return node != nullptr ? static_cast<zk_uint32>(node->children.size()) : 0;
}

const char* LYFmodSoundManager::GetGroupName(const char* path, zk_uint32 index) {
    LYFmodEventGroupNode* node = FindIndexNode(path);
    if (node == nullptr || index >= node->children.size()) return nullptr;
    return node->children[index]->name.c_str();
}

zk_uint32 LYFmodSoundManager::GetEventCount(const char* path) {
    LYFmodEventGroupNode* node = FindIndexNode(path);
    return node != nullptr ? static_cast<zk_uint32>(node->eventNames.size()) : 0;
}

const char* LYFmodSoundManager::GetEventName(const char* path, zk_uint32 index) {
    LYFmodEventGroupNode* node = FindIndexNode(path);
    if (node == nullptr || index >= node->eventNames.size()) return nullptr;
    return node->eventNames[index];
}

}  // namespace ZKLY
