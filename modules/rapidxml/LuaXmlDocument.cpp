#include "modules/rapidxml/LuaXmlDocument.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <stdexcept>
#include <string>

#include "modules/rapidxml/LuaGuard.h"
#include "modules/rapidxml/LuaXmlNode.h"
#include "modules/rapidxml/XmlPrinter.h"
#include "modules/rapidxml/XmlStack.h"
#include "platform/FileBytes.h"
#include "platform/FileReplace.h"
#include "platform/XmlNesting.h"

extern "C" {
#include <lauxlib.h>
}

const char* const LuaXmlDocument::kMetatable = "CXmlDocument";

namespace
{
// Registry key of the weak table of documents: address -> document userdata.
char g_documentsKey;

void PushDocuments(lua_State* L)
{
    lua_pushlightuserdata(L, &g_documentsKey);
    lua_rawget(L, LUA_REGISTRYINDEX);
}

// The whole file, with the NUL the parser needs after it; false with errno
// when it cannot be read.
bool ReadAll(const char* path, std::vector<char>& text)
{
    std::string bytes;
    if (!CFileBytes::ReadFile(path, bytes))
        return false;
    text.reserve(bytes.size() + 1);
    text.assign(bytes.begin(), bytes.end());
    text.push_back('\0');
    return true;
}

// How deep RapidXML's parser can recurse in the text (`length` characters
// followed by a NUL). Counting '<' is a vectorised pass that settles most
// texts; the walk that follows the parser's rules costs about as much as
// the parse itself.
size_t DepthOf(const char* text, size_t length)
{
    length = strnlen(text, length);
    const auto tags = static_cast<size_t>(std::count(text, text + length, '<'));
    return tags <= XmlStack::kDirectLevels ? tags : CXmlNesting::Depth(text, length);
}
}

LuaXmlDocument::LuaXmlDocument(std::unique_ptr<XmlDocument> document, std::vector<char> text)
    : m_document(std::move(document)), m_text(std::move(text))
{
}

void LuaXmlDocument::Register(lua_State* L)
{
    const luaL_Reg methods[] = {{"root", Root},         {"xml", Xml},         {"save", Save},
                                {"__tostring", ToString}, {"__gc", Collect}, {nullptr, nullptr}};
    luaL_newmetatable(L, kMetatable);
    lua_pushvalue(L, -1);
    lua_setfield(L, -2, "__index");
    luaL_register(L, nullptr, methods);
    lua_pop(L, 1);

    lua_pushlightuserdata(L, &g_documentsKey);
    lua_newtable(L);
    lua_newtable(L);
    lua_pushliteral(L, "v");
    lua_setfield(L, -2, "__mode");
    lua_setmetatable(L, -2);
    lua_rawset(L, LUA_REGISTRYINDEX);
}

LuaXmlDocument* LuaXmlDocument::Check(lua_State* L, int index)
{
    auto* document = static_cast<LuaXmlDocument*>(luaL_checkudata(L, index, kMetatable));
    if (!document->m_document)
        luaL_error(L, "invalid document");
    return document;
}

int LuaXmlDocument::Open(lua_State* L)
{
    const char* path = luaL_checkstring(L, 1);
    return RunGuarded(L, [&] {
        std::vector<char> text;
        if (!ReadAll(path, text))
            throw std::runtime_error(std::string("cannot open file ") + path);
        return PushParsed(L, std::move(text), path);
    });
}

// The text ends at its first NUL.
int LuaXmlDocument::Parse(lua_State* L)
{
    const char* text = luaL_checkstring(L, 1);
    return RunGuarded(L, [&] { return PushParsed(L, std::vector<char>(text, text + std::strlen(text) + 1), nullptr); });
}

// Pushes the new document. A malformed text raises an error for a file and
// gives nil and the parser's message for a string: a half-built document
// must not pass for a good one.
int LuaXmlDocument::PushParsed(lua_State* L, std::vector<char> text, const char* path)
{
    auto document = std::make_unique<XmlDocument>();
    std::string problem;
    int offset = -1;
    try
    {
        const size_t levels = DepthOf(text.data(), text.size() - 1);
        if (!XmlStack::Run(levels, [&] { document->parse<0>(text.data()); }))
            problem = "elements nested too deeply";
    }
    catch (const rapidxml::parse_error& error)
    {
        problem = error.what();
        offset = static_cast<int>(error.where<char>() - text.data());
    }
    if (!problem.empty())
    {
        if (path)
            throw std::runtime_error(std::string("error: could not load file ") + path);
        lua_pushnil(L);
        if (offset >= 0)
            lua_pushfstring(L, "%s at offset %d", problem.c_str(), offset);
        else
            lua_pushstring(L, problem.c_str());
        return 2;
    }
    Push(L, std::move(document), std::move(text));
    return 1;
}

void LuaXmlDocument::Push(lua_State* L, std::unique_ptr<XmlDocument> document, std::vector<char> text)
{
    auto* object = new (lua_newuserdata(L, sizeof(LuaXmlDocument))) LuaXmlDocument(std::move(document), std::move(text));
    luaL_getmetatable(L, kMetatable);
    lua_setmetatable(L, -2);
    PushDocuments(L);
    lua_pushlightuserdata(L, object);
    lua_pushvalue(L, -3);
    lua_rawset(L, -3);
    lua_pop(L, 1);
}

void LuaXmlDocument::Retain(lua_State* L)
{
    if (m_liveNodes++ > 0)
        return;
    PushDocuments(L);
    lua_pushlightuserdata(L, this);
    lua_rawget(L, -2);
    m_anchor = luaL_ref(L, LUA_REGISTRYINDEX);
    lua_pop(L, 1);
}

void LuaXmlDocument::Release(lua_State* L)
{
    if (--m_liveNodes > 0)
        return;
    luaL_unref(L, LUA_REGISTRYINDEX, m_anchor);
    m_anchor = LUA_NOREF;
}

int LuaXmlDocument::Root(lua_State* L)
{
    LuaXmlDocument* document = Check(L, 1);
    XmlNode* root = document->m_document->first_node();
    while (root && root->type() != rapidxml::node_element)
        root = root->next_sibling();
    LuaXmlNode::Push(L, document, root);
    return 1;
}

int LuaXmlDocument::Xml(lua_State* L)
{
    const LuaXmlDocument* document = Check(L, 1);
    return RunGuarded(L, [&] {
        const std::string text = XmlPrinter::Print(*document->m_document);
        lua_pushlstring(L, text.data(), text.size());
        return 1;
    });
}

// The flag is required and has no effect. The file is replaced in one step:
// a failed write (a full disk) leaves the old one whole.
int LuaXmlDocument::Save(lua_State* L)
{
    const LuaXmlDocument* document = Check(L, 1);
    const char* path = luaL_checkstring(L, 2);
    luaL_checktype(L, 3, LUA_TBOOLEAN);
    return RunGuarded(L, [&] {
        const std::string text = XmlPrinter::Print(*document->m_document);
        if (!ReplaceFileContents(path, text).Done())
            throw std::runtime_error(std::string("could not save xml to ") + path);
        lua_pushboolean(L, 1);
        return 1;
    });
}

int LuaXmlDocument::ToString(lua_State* L)
{
    lua_pushfstring(L, "<xml document at: '%p`>", luaL_checkudata(L, 1, kMetatable));
    return 1;
}

// Frees the tree, its pool and its text. The object itself stays in the
// userdata's memory until Lua frees that: node objects finalised in the same
// sweep (at state close) may still count down against it.
int LuaXmlDocument::Collect(lua_State* L)
{
    auto* document = static_cast<LuaXmlDocument*>(luaL_checkudata(L, 1, kMetatable));
    // The userdata's memory is Lua's and no destructor runs on it: every
    // member that holds memory gives it back here.
    document->m_document.reset();
    std::vector<char>().swap(document->m_text);
    std::unordered_set<const XmlNode*>().swap(document->m_removed);
    return 0;
}

// All or nothing: when memory runs out half way, what was noted is taken
// back and the node stays in its tree.
void LuaXmlDocument::NoteRemoved(const XmlNode* node)
{
    std::vector<const XmlNode*> subtree{node};
    for (size_t i = 0; i < subtree.size(); ++i)
        for (const XmlNode* child = subtree[i]->first_node(); child; child = child->next_sibling())
            subtree.push_back(child);
    size_t noted = 0;
    try
    {
        for (; noted < subtree.size(); ++noted)
            m_removed.insert(subtree[noted]);
    }
    catch (...)
    {
        for (size_t i = 0; i < noted; ++i)
            m_removed.erase(subtree[i]);
        throw;
    }
}
