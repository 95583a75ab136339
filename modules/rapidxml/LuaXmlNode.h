#pragma once

#include "modules/rapidxml/LuaXmlDocument.h"

// A node object: the full userdata behind metatable "CXmlNode", referring to
// one node of one document, or to none (an empty object). Objects are not
// unique: asking twice for one node gives two objects.
//
// An object is usable only while its node still hangs in its document's tree:
// once the node, or a node above it, is removed, every object referring to it
// raises "invalid node", whichever object the removal went through. Removed
// nodes stay in the document's pool (RapidXML never frees single nodes), so a
// stale object never reaches freed memory.
//
// Nodes never change documents: appending a node of another document appends
// a deep copy made in this document's pool.
class LuaXmlNode
{
public:
    static const char* const kMetatable;

    static void Register(lua_State* L);

    // Pushes a new object for `node` (null: an empty object), counted against
    // the document.
    static void Push(lua_State* L, LuaXmlDocument* document, XmlNode* node);

private:
    static LuaXmlNode* ToObject(lua_State* L, int index);
    // The node behind the object at `index`; raises "invalid node" when the
    // object is empty or its node is no longer in its document.
    static XmlNode* Check(lua_State* L, int index, LuaXmlDocument** document = nullptr);
    bool IsUsable() const;
    void Clear(lua_State* L);

    static int Valid(lua_State* L);
    static int Type(lua_State* L);
    static int Name(lua_State* L);
    static int Text(lua_State* L);
    static int SetText(lua_State* L);
    static int Attribute(lua_State* L);
    static int ExistsAttribute(lua_State* L);
    static int SetAttribute(lua_State* L);
    static int Parent(lua_State* L);
    static int Children(lua_State* L);
    static int Find(lua_State* L);
    static int Select(lua_State* L);
    static int SelectAll(lua_State* L);
    static int Append(lua_State* L);
    static int Remove(lua_State* L);
    static int ToString(lua_State* L);
    static int Collect(lua_State* L);

    static int AppendNamed(lua_State* L, LuaXmlDocument* document, XmlNode* parent);
    static int AppendNode(lua_State* L, LuaXmlDocument* document, XmlNode* parent);
    // Pushes a table 1..n of objects for the children that `keep` accepts.
    template <class Keep>
    static int PushChildren(lua_State* L, LuaXmlDocument* document, XmlNode* parent, Keep keep);

    LuaXmlDocument* m_document;
    XmlNode* m_node;
};
