#pragma once

#include <string>

// One plugin as listed to Lua: where its description lives, as the file
// system's bytes: the path of its plugin.xml, or for a package the package
// path followed by "#zip:plugin.xml".
class CPluginInfo
{
public:
    CPluginInfo() = default;
    explicit CPluginInfo(const std::string& description) : strDescription(description) {}

    std::string strDescription;
};
