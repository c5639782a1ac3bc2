// Configuration of the logging system from the system properties, and its vocabulary.
//
// Keys below the root word "Core_Logging" (tokens split at '.', blanks, tabs and line ends; case
// matters everywhere):
//   Core_Logging.<kind>.<name>            = <class name>      pass 1: creates the object <name>
//   Core_Logging.<kind>.<name>.<method>   = <arguments>       pass 2: calls <method> or Set<method>
//   Core_Logging.RootLogger               = <logger spec>     pass 3: the root category
//   Core_Logging.Logger.<category>        = <logger spec>     pass 3: that category ("ROOT": the root)
// A logger spec lists levels, "TERMINATE", "THROUGH" and appender names (an unknown name attaches
// the default console appender). The repository's ActivateAppenders runs between passes 2 and 3.
//
// The properties can come from the command line, so configuration builds only the logging
// system's own appender, layout and condition classes and calls only their listed setters
// (IsConfigurableClass, IsConfigurableSetter); any other class or method counts as unknown.
#pragma once

#include "ClassLibrary/Logging/ZKLogLevel.h"

namespace ZKLG {

// X(class name): the classes configuration may construct.
#define ZKLG_CONFIGURABLE_CLASSES(X) \
    X("ZKWriterAppender")            \
    X("ZKStdOutAppender")            \
    X("ZKFileAppender")              \
    X("ZKConditionalAppender")       \
    X("ZKConsoleAppender")           \
    X("ZKNetworkAppender")           \
    X("ZKNetworkTcpServerAppender")  \
    X("ZKSimpleLayout")              \
    X("ZKPatternLayout")             \
    X("ZKNetworkLayout")             \
    X("BelkoLogLayout")              \
    X("FilterByID")

// X(class name, method name): the setters configuration may call, by the class that registers them
// (bases included: "SetName" of "ZKAppender" serves every appender).
#define ZKLG_CONFIGURABLE_SETTERS(X)                                                                     \
    X("ZKAppender", "SetLayout")                                                                         \
    X("ZKAppender", "SetName")                                                                           \
    X("ZKLayout", "SetCharacterSet")                                                                     \
    X("ZKNetworkTcpServerAppender", "SetBufferSize")                                                     \
    X("ZKNetworkTcpServerAppender", "SetConnectionNumMax")                                               \
    X("ZKNetworkLayout", "SetCharacterCode")                                                             \
    X("ZKNetworkAppender", "SetServerAddr")                                                              \
    X("ZKNetworkAppender", "SetServerPort")                                                              \
    X("ZKNetworkAppender", "SetCreateThread")                                                            \
    X("ZKNetworkAppender", "SetBufferSize")                                                              \
    X("ZKFileAppender", "SetFilePath")                                                                   \
    X("ZKFileAppender", "SetCreateDate")                                                                 \
    X("ZKConditionalAppender", "SetFilter")                                                              \
    X("ZKConditionalAppender", "SetAppender")                                                            \
    X("ZKConditionalAppender", "SetDefaultAllow")                                                        \
    X("ZKConsoleAppender", "SetChannel")                                                                 \
    X("ZKSimpleLayout", "SetLogLevelEnabled")                                                            \
    X("ZKSimpleLayout", "SetLogLevelNumberEnabled")                                                      \
    X("ZKSimpleLayout", "SetThreadIDEnabled")                                                            \
    X("ZKSimpleLayout", "SetMessageEnabled")                                                             \
    X("ZKSimpleLayout", "SetEventCategoryEnabled")                                                       \
    X("ZKSimpleLayout", "SetProcessorCategoryEnabled")                                                   \
    X("ZKSimpleLayout", "SetNDCEnabled")                                                                 \
    X("ZKSimpleLayout", "SetDateEnabled")                                                                \
    X("ZKSimpleLayout", "SetTimeEnabled")                                                                \
    X("ZKSimpleLayout", "SetFilePathEnabled")                                                            \
    X("ZKSimpleLayout", "SetFileLineEnabled")                                                            \
    X("BelkoLogLayout", "SetLogLevelEnabled")                                                       \
    X("BelkoLogLayout", "SetLogLevelNumberEnabled")                                                 \
    X("BelkoLogLayout", "SetThreadIDEnabled")                                                       \
    X("BelkoLogLayout", "SetMessageEnabled")                                                        \
    X("BelkoLogLayout", "SetEventCategoryEnabled")                                                  \
    X("BelkoLogLayout", "SetProcessorCategoryEnabled")                                              \
    X("BelkoLogLayout", "SetNDCEnabled")                                                            \
    X("BelkoLogLayout", "SetDateEnabled")                                                           \
    X("BelkoLogLayout", "SetTimeEnabled")                                                           \
    X("BelkoLogLayout", "SetFilePathEnabled")                                                       \
    X("BelkoLogLayout", "SetFileLineEnabled")                                                       \
    X("BelkoLogLayout", "SetLocationIDEnabled")                                                     \
    X("BelkoLogLayout", "SetFilePath")                                                              \
    X("ZKPatternLayout", "SetPattern")                                                                   \
    X("FilterByID", "AddId")                                                                             \
    X("FilterByID", "RemoveId")                                                                          \
    X("FilterByID", "ClearId")                                                                           \
    X("FilterByID", "SetUpper")                                                                          \
    X("FilterByID", "SetLower")

bool IsConfigurableClass(const char* className);
bool IsConfigurableSetter(const char* className, const char* methodName);

// The level a token names: "NEVER" 0 ... "FATAL" 1500000001 as whole tokens, or "LogLevel(n)"
// (split at parentheses, blanks and tabs; n read as a decimal integer up to its first other
// character, 0 without digits or without n). False for anything else.
bool ParseLogLevel(const zk_wchar* token, zk_size_t length, zk_int32& level);

}  // namespace ZKLG
