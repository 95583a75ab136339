// Proves the generated wrappers against the tables they come from: every
// member of every table is installed and checks its own arity.
#include <algorithm>
#include <dirent.h>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <sstream>
#include <vector>

#include "ScriptingTestSupport.h"

namespace
{
using scripting::CModuleState;

// A row of a member table. The arity counts the object argument when the row has one, and
// memberName is the name an arity error reports, which for a constructor differs from the Lua
// name.
struct SMember
{
    std::string lua;
    int arity = 0;
    std::string memberName;
};

// The trailing set also holds the carriage return, so a row from a file with CRLF line ends loses
// it. Text of spaces and tabs only gives an empty string.
std::string Trim(const std::string& s)
{
    const auto first = s.find_first_not_of(" \t");
    const auto last = s.find_last_not_of(" \t\r");
    return first == std::string::npos ? std::string() : s.substr(first, last - first + 1);
}

// Empty parts in the middle are kept, but getline yields nothing after a final separator: "a;;b"
// gives three parts, "a;b;" gives two and empty text gives none.
std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::stringstream in(text);
    std::string part;
    while (std::getline(in, part, separator))
        parts.push_back(Trim(part));
    return parts;
}

// The member rows of a table (not its overload, include or attribute rows).
std::vector<SMember> ReadTable(const std::string& path, const std::string& nativeName)
{
    std::vector<SMember> members;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line))
    {
        line = Trim(line);
        if (line.empty() || line[0] == '#' || line.rfind("overload ", 0) == 0 || line.rfind("include ", 0) == 0 ||
            line.rfind("attribute ", 0) == 0)
            continue;
        const std::vector<std::string> f = Split(line, ';');
        // A short row fails the test but reading goes on; the check after it keeps f[1] and f[2]
        // in range.
        EXPECT_GE(f.size(), 4u) << line;
        if (f.size() < 4)
            continue;
        SMember m;
        m.lua = f[0];
        // Field 1 is the object argument and field 2 the comma-separated rest, with "-" for none.
        // An object and two further arguments give 1 + 2 = 3; "-" in both fields gives 0.
        m.arity = (f[1] != "-" ? 1 : 0) + (f[2] != "-" ? static_cast<int>(Split(f[2], ',').size()) : 0);
        m.memberName = m.lua == "new" ? nativeName : m.lua;
        members.push_back(m);
    }
    return members;
}

// Maps field 0 of the class rows, the Lua name, to field 2, the name that constructor errors use,
// such as std::string for string.
std::map<std::string, std::string> NativeNames()
{
    std::map<std::string, std::string> names;
    std::ifstream in(std::string(QM_SOURCE_DIR) + "/scripting/data/types.txt");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("class ", 0) == 0)
        {
            const std::vector<std::string> f = Split(line.substr(6), ';');
            names[f[0]] = f[2];
        }
    return names;
}

// The Lua name of each class's base class ("" for none).
std::map<std::string, std::string> BaseNames()
{
    std::map<std::string, std::string> bases;
    std::ifstream in(std::string(QM_SOURCE_DIR) + "/scripting/data/types.txt");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("class ", 0) == 0)
        {
            const std::vector<std::string> f = Split(line.substr(6), ';');
            // The base's Lua name ends at the first blank of field 4. Without a blank, find gives
            // npos and substr keeps the whole field.
            bases[f[0]] = f[4] == "-" ? "" : f[4].substr(0, f[4].find(' '));
        }
    return bases;
}

// Nils(3) is "nil, nil, nil"; zero or less gives an empty argument list.
std::string Nils(int n)
{
    std::string args;
    for (int i = 0; i < n; ++i)
        args += i ? ", nil" : "nil";
    return args;
}

// Calls the members with one argument too many, all nil. The expected error is about the count and
// not about a nil object, so the count must be checked before the types, and no real object is
// needed for the call.
TEST(GeneratedMembers, EveryMemberChecksTheArityOfItsTable)
{
    CModuleState lua;
    const std::string dir = std::string(QM_SOURCE_DIR) + "/scripting/data/members/";
    const std::map<std::string, std::string> natives = NativeNames();
    DIR* listing = opendir(dir.c_str());
    ASSERT_NE(nullptr, listing);
    int checked = 0;
    while (dirent* entry = readdir(listing))
    {
        const std::string file = entry->d_name;
        // The length test also passes over the entries "." and "..", and keeps substr from
        // starting below zero. The shortest name taken has one character before ".txt".
        if (file.size() < 5 || file.substr(file.size() - 4) != ".txt" || file == "README.txt")
            continue;
        const std::string cls = file.substr(0, file.size() - 4);
        const bool module = cls == "module";
        // A table without a class row in types.txt makes at() throw, which fails the test.
        const std::vector<SMember> members = ReadTable(dir + file, module ? "" : natives.at(cls));
        std::map<std::string, int> candidates, widest;
        for (const SMember& m : members)
        {
            // Rows that share a Lua name are overloads behind one dispatcher, whose error differs
            // from that of a single function, so they are counted before the calls start.
            ++candidates[m.lua];
            widest[m.lua] = std::max(widest[m.lua], m.arity);
        }
        for (const SMember& m : members)
        {
            std::string function;
            if (module)
                function = "Quillmere." + m.lua;
            else if (m.lua == "new")
                function = "Quillmere." + cls;
            else
                function = "debug.getregistry().SWIG." + cls + "['.fn']." + m.lua;
            ASSERT_EQ("function", lua.Value("type(" + function + ")")) << cls << " " << m.lua;
            if (candidates[m.lua] > 1)
            {
                // One argument more than any candidate takes.
                const std::string error = lua.Error(function + "(" + Nils(widest[m.lua] + 1) + ")");
                EXPECT_EQ(0u, error.find("Wrong arguments for overloaded function '")) << error;
            }
            else
            {
                // For an arity of 2 this passes three nils and expects "expected 2..2 args, got
                // 3".
                const std::string error = lua.Error(function + "(" + Nils(m.arity + 1) + ")");
                EXPECT_EQ("Error in " + m.memberName + " expected " + std::to_string(m.arity) + ".." +
                              std::to_string(m.arity) + " args, got " + std::to_string(m.arity + 1),
                          error);
            }
            ++checked;
        }
        if (!module)
        {
            // Nothing else is in the method table but the base class's methods.
            std::string own = "{";
            for (const auto& c : candidates)
                if (c.first != "new")
                    own += "['" + c.first + "'] = true, ";
            own += "}";
            const std::string base = BaseNames()[cls];
            const size_t methods = std::count_if(candidates.begin(), candidates.end(),
                                                 [](const auto& c) { return c.first != "new"; });
            // An own method adds 1, an inherited one 0 and a stranger 1000. With five own methods
            // the sum must be 5; one stranger makes it 1005, so a stranger cannot make up for a
            // missing method.
            EXPECT_EQ(std::to_string(methods),
                      lua.Value("(function() local own, n = " + own + ", 0 local base = " +
                                (base.empty() ? std::string("{}") : "debug.getregistry().SWIG." + base + "['.fn']") +
                                " for k in pairs(debug.getregistry().SWIG." + cls +
                                "['.fn']) do if own[k] then n = n + 1 elseif not base[k] then n = n + 1000 end end "
                                "return n end)()"))
                << cls;
        }
    }
    closedir(listing);
    // An empty folder would otherwise pass without a single check.
    EXPECT_GT(checked, 50);
}
}
