// Script projects built in code for the project-model tests, the fuzz corpus and the benchmark,
// and a text description that two projects share exactly when they hold the same content (object
// pointers are described by their place in the project, not by address).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Orvane/Source/Interface/OrvaneEvent.h"
#include "Orvane/Source/Interface/OrvaneProject.h"

namespace ZKTest {

// Registers the reflection and serialisation modules and the script loader's classes. Runs once.
void RegisterOrvaneProjectClasses();

// A project of mapCount maps with statesPerMap states each. Every state has a transition to the
// next state (the last to the first) and a second one to itself, shared by the map's list; the
// events cover every event class: external events of each size (with 0 and with several
// arguments), spawn, kill, register set (one with empty expressions), a plain event, and a
// transition-host event naming the state's first transition. The project's objects are made on
// heap.
Orvane23Loader::OrvaneProject* BuildOrvaneProject(ZKKR::ZKAllocator* heap, int mapCount = 2, int statesPerMap = 3);
// Destroys a project built above or loaded, through the heap that owns it.
void DestroyOrvaneProject(Orvane23Loader::OrvaneProject* project);

std::string DescribeOrvaneProject(const Orvane23Loader::OrvaneProject& project);

// Hand-written XML archives of older versions: content goes inside the document element, and the
// document is encoded as UTF-16 little-endian.
std::vector<std::uint8_t> OrvaneXmlDocument(const std::string& content);
std::string OrvaneEmptyPointerXml(const char* type);
// A version-1 project holding a version-1 map (id 9, no initial state) of two version-2 states:
// state 20 lists a version-1 transition (its condition object's code [7 161], target state 20);
// state 21 lists a version-2 transition (no condition, no target) and then the first one again.
std::string OrvaneVersionOneMapXml();

}  // namespace ZKTest
