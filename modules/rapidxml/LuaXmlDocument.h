#pragma once

#include <memory>
#include <unordered_set>
#include <vector>

#include <rapidxml.hpp>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

using XmlDocument = rapidxml::xml_document<char>;
using XmlNode = rapidxml::xml_node<char>;

// A document as Lua holds it: the full userdata behind metatable
// "CXmlDocument". It owns the RapidXML document with its memory pool and the
// text the parsed tree points into.
//
// Keeping alive: every node object counts against its document. While the
// count is above zero the document userdata is anchored in the registry, so
// the collector keeps it however many references to it the script dropped;
// when the last node object goes, only a weak table still holds it. That weak
// table, keyed by address, is how a node finds its document's userdata.
class LuaXmlDocument
{
public:
    static const char* const kMetatable;

    // Creates the metatable and the weak table of documents in this state.
    static void Register(lua_State* L);

    // rapidxml.open(path) and rapidxml.parse(text).
    static int Open(lua_State* L);
    static int Parse(lua_State* L);

    // The live document at `index`; raises a Lua error for anything else.
    static LuaXmlDocument* Check(lua_State* L, int index);

    XmlDocument* Document() const { return m_document.get(); }

    // Nodes cut from the tree stay in the pool; they and everything below
    // them are noted here when cut, so that telling whether a node still
    // hangs in the tree costs one look-up, however deep it lies. A cut node
    // never returns to the tree: no object can reach it any more.
    void NoteRemoved(const XmlNode* node);
    bool IsRemoved(const XmlNode* node) const { return !m_removed.empty() && m_removed.count(node) != 0; }

    // Counting node objects; Retain may need the document userdata, which it
    // finds in the weak table.
    void Retain(lua_State* L);
    void Release(lua_State* L);

private:
    LuaXmlDocument(std::unique_ptr<XmlDocument> document, std::vector<char> text);

    static int PushParsed(lua_State* L, std::vector<char> text, const char* path);
    static void Push(lua_State* L, std::unique_ptr<XmlDocument> document, std::vector<char> text);

    static int Root(lua_State* L);
    static int Xml(lua_State* L);
    static int Save(lua_State* L);
    static int ToString(lua_State* L);
    static int Collect(lua_State* L);

    std::unique_ptr<XmlDocument> m_document;
    std::vector<char> m_text;
    std::unordered_set<const XmlNode*> m_removed;
    int m_liveNodes = 0;
    int m_anchor = LUA_NOREF;
};
