/*
 * Lets Lua scripts read, search and change the nodes of a RapidXML tree. A method turns its first
 * argument into a node and its document with Check, works on the tree, and hands other nodes back
 * as new objects through Push. Push adds to the document's count of node objects and Clear takes
 * that away again, so the two must stay paired. Strings from Lua are copied into the document's
 * pool, because RapidXML nodes keep bare pointers. Pool work runs inside RunGuarded, after the
 * arguments are checked. Register must run before the first Push, which looks up the metatable it
 * makes.
 */
#include "modules/rapidxml/LuaXmlNode.h"

#include <cstring>
#include <utility>
#include <vector>

#include "modules/rapidxml/LuaGuard.h"

extern "C" {
#include <lauxlib.h>
}

const char* const LuaXmlNode::kMetatable = "CXmlNode";

namespace
{
// Compares by length first, since a pool string has no NUL after it and a Lua string may contain
// one. The match is exact, case included, and two empty names are equal.
bool NameIs(const XmlNode* node, const char* name, size_t length)
{
    return node->name_size() == length && std::memcmp(node->name(), name, length) == 0;
}

// Climbs from `node` to the top of its tree, so the cost is the depth of `node`. A node counts as
// its own ancestor here, which AppendNode relies on.
bool IsSelfOrAncestor(const XmlNode* candidate, const XmlNode* node)
{
    for (; node; node = node->parent())
        if (node == candidate)
            return true;
    return false;
}

// RapidXML takes a size of zero to mean "measure up to the NUL", so an empty string must not reach
// allocate_string; a literal "" stands in for it and takes no pool memory. A pool copy holds
// exactly `length` characters with no NUL, so its size has to travel with it.
const char* CopyString(XmlDocument& pool, const char* text, size_t length)
{
    return length ? pool.allocate_string(text, length) : "";
}

// One node and its attributes, every string copied into `pool`.
XmlNode* CopyOne(XmlDocument& pool, const XmlNode& source)
{
    XmlNode* copy = pool.allocate_node(source.type());
    copy->name(CopyString(pool, source.name(), source.name_size()), source.name_size());
    copy->value(CopyString(pool, source.value(), source.value_size()), source.value_size());
    for (const auto* attribute = source.first_attribute(); attribute; attribute = attribute->next_attribute())
    {
        // allocate_attribute also measures a string given with size zero; CopyString's terminated
        // "" makes that come out as zero. Appending keeps the attributes in source order.
        copy->append_attribute(pool.allocate_attribute(
            CopyString(pool, attribute->name(), attribute->name_size()),
            CopyString(pool, attribute->value(), attribute->value_size()), attribute->name_size(),
            attribute->value_size()));
    }
    return copy;
}

// A deep copy living wholly in `pool`: RapidXML's own cloning shares the
// strings with the source, which may belong to a document that goes first.
// Iterative, so that a deep tree cannot exhaust the native stack.
XmlNode* DeepCopy(XmlDocument& pool, const XmlNode& source)
{
    XmlNode* root = CopyOne(pool, source);
    // Pairs of a source node and its copy whose children are still to be copied.
    std::vector<std::pair<const XmlNode*, XmlNode*>> pending{{&source, root}};
    while (!pending.empty())
    {
        // Taken by value: pop_back destroys the entry, and emplace_back below may move the rest.
        const auto [from, to] = pending.back();
        pending.pop_back();
        for (const XmlNode* child = from->first_node(); child; child = child->next_sibling())
        {
            XmlNode* copy = CopyOne(pool, *child);
            // The children of one node are all appended in one pass, so siblings keep their order
            // although the stack visits the parents last in, first out.
            to->append_node(copy);
            pending.emplace_back(child, copy);
        }
    }
    return root;
}
}

void LuaXmlNode::Register(lua_State* L)
{
    const luaL_Reg methods[] = {{"valid", Valid},
                                {"type", Type},
                                {"name", Name},
                                {"text", Text},
                                {"set_text", SetText},
                                {"attribute", Attribute},
                                {"exists_attr", ExistsAttribute},
                                {"set_attr", SetAttribute},
                                {"parent", Parent},
                                {"children", Children},
                                {"find", Find},
                                {"select", Select},
                                {"select_all", SelectAll},
                                {"append", Append},
                                {"remove", Remove},
                                {"__tostring", ToString},
                                {"__gc", Collect},
                                {nullptr, nullptr}};
    luaL_newmetatable(L, kMetatable);
    // The metatable is its own __index, so node:name() finds the method in the same table that
    // holds __gc and __tostring.
    lua_pushvalue(L, -1);
    lua_setfield(L, -2, "__index");
    luaL_register(L, nullptr, methods);
    lua_pop(L, 1);
}

void LuaXmlNode::Push(lua_State* L, LuaXmlDocument* document, XmlNode* node)
{
    auto* object = static_cast<LuaXmlNode*>(lua_newuserdata(L, sizeof(LuaXmlNode)));
    // The userdata starts as raw memory, so both fields are set before the metatable brings in
    // __gc; otherwise Collect could read garbage. An empty object has null in both and counts
    // against no document.
    object->m_document = node ? document : nullptr;
    object->m_node = node;
    luaL_getmetatable(L, kMetatable);
    lua_setmetatable(L, -2);
    // Counted last, once Collect is in place to give the count back.
    if (node)
        document->Retain(L);
}

// Like luaL_checkudata, but gives null instead of raising, so that Remove can report every bad
// argument as "invalid node".
LuaXmlNode* LuaXmlNode::ToObject(lua_State* L, int index)
{
    // lua_getmetatable pushes nothing when there is no metatable, so this return leaves the stack
    // as it was.
    if (lua_type(L, index) != LUA_TUSERDATA || !lua_getmetatable(L, index))
        return nullptr;
    luaL_getmetatable(L, kMetatable);
    const bool isNode = lua_rawequal(L, -1, -2) != 0;
    // Popped before the object is fetched, so that a negative `index` counts from the right top
    // again.
    lua_pop(L, 2);
    return isNode ? static_cast<LuaXmlNode*>(lua_touserdata(L, index)) : nullptr;
}

// In use while the document lives and the node was not cut from its tree.
// Every node of a document is in its tree from the moment it is made, so
// the document's record of cut nodes decides without walking the parents.
bool LuaXmlNode::IsUsable() const
{
    // The order matters: an empty object stops at the first test, and Document() is null once the
    // document's own __gc has run, which can come before this object's when the state closes.
    return m_node && m_document && m_document->Document() && !m_document->IsRemoved(m_node);
}

XmlNode* LuaXmlNode::Check(lua_State* L, int index, LuaXmlDocument** document)
{
    auto* object = static_cast<LuaXmlNode*>(luaL_checkudata(L, index, kMetatable));
    // luaL_error does not return, so callers may use the result untested. It leaves by longjmp,
    // which is why Check is called while the caller holds no C++ object that needs a destructor.
    if (!object->IsUsable())
        luaL_error(L, "invalid node");
    if (document)
        *document = object->m_document;
    return object->m_node;
}

// Gives the count back once: the null m_node makes a second call do nothing, as when Collect
// follows Remove.
void LuaXmlNode::Clear(lua_State* L)
{
    if (m_node)
        m_document->Release(L);
    m_node = nullptr;
    m_document = nullptr;
}

// Asks IsUsable instead of Check, so an empty or cut object gives false rather than an error.
int LuaXmlNode::Valid(lua_State* L)
{
    lua_pushboolean(L, static_cast<LuaXmlNode*>(luaL_checkudata(L, 1, kMetatable))->IsUsable());
    return 1;
}

int LuaXmlNode::Type(lua_State* L)
{
    // The number is RapidXML's node_type value, for example 1 for an element.
    lua_pushinteger(L, Check(L, 1)->type());
    return 1;
}

int LuaXmlNode::Name(lua_State* L)
{
    const XmlNode* node = Check(L, 1);
    lua_pushlstring(L, node->name(), node->name_size());
    return 1;
}

// An element that holds only a CDATA section reads as that section's text.
int LuaXmlNode::Text(lua_State* L)
{
    const XmlNode* node = Check(L, 1);
    const XmlNode* first = node->first_node();
    // With <a><![CDATA[x]]></a> the value of `a` is empty and its first child is the CDATA node,
    // so "x" is read from there. With <a>x</a> the parser has already put "x" in the element's
    // value.
    if (node->value_size() == 0 && first && first->type() == rapidxml::node_cdata)
        node = first;
    lua_pushlstring(L, node->value(), node->value_size());
    return 1;
}

int LuaXmlNode::SetText(lua_State* L)
{
    LuaXmlDocument* document = nullptr;
    XmlNode* node = Check(L, 1, &document);
    size_t length = 0;
    const char* text = luaL_checklstring(L, 2, &length);
    return RunGuarded(L, [&] {
        // Lua may collect its string after the call, hence the copy. The former value stays in the
        // pool until the document goes, so repeated calls make the pool grow.
        node->value(CopyString(*document->Document(), text, length), length);
        return 0;
    });
}

int LuaXmlNode::Attribute(lua_State* L)
{
    const XmlNode* node = Check(L, 1);
    size_t length = 0;
    const char* name = luaL_checklstring(L, 2, &length);
    const auto* attribute = node->first_attribute(name, length, true);
    if (attribute)
        lua_pushlstring(L, attribute->value(), attribute->value_size());
    else
        lua_pushliteral(L, "");
    return 1;
}

int LuaXmlNode::ExistsAttribute(lua_State* L)
{
    const XmlNode* node = Check(L, 1);
    size_t length = 0;
    const char* name = luaL_checklstring(L, 2, &length);
    lua_pushboolean(L, node->first_attribute(name, length, true) != nullptr);
    return 1;
}

int LuaXmlNode::SetAttribute(lua_State* L)
{
    LuaXmlDocument* document = nullptr;
    XmlNode* node = Check(L, 1, &document);
    size_t nameLength = 0;
    size_t valueLength = 0;
    const char* name = luaL_checklstring(L, 2, &nameLength);
    const char* value = luaL_checklstring(L, 3, &valueLength);
    return RunGuarded(L, [&] {
        XmlDocument& pool = *document->Document();
        // Copied before the node is touched, so running out of memory leaves the attributes as
        // they were. An existing attribute keeps its place; a new one goes last.
        const char* copied = CopyString(pool, value, valueLength);
        if (auto* attribute = node->first_attribute(name, nameLength, true))
            attribute->value(copied, valueLength);
        else
            node->append_attribute(
                pool.allocate_attribute(CopyString(pool, name, nameLength), copied, nameLength, valueLength));
        return 0;
    });
}

// The top element's parent is the document node, so a script can get an object for that too; only
// the document node itself gives nil.
int LuaXmlNode::Parent(lua_State* L)
{
    LuaXmlDocument* document = nullptr;
    XmlNode* parent = Check(L, 1, &document)->parent();
    if (parent)
        Push(L, document, parent);
    else
        lua_pushnil(L);
    return 1;
}

template <class Keep>
int LuaXmlNode::PushChildren(lua_State* L, LuaXmlDocument* document, XmlNode* parent, Keep keep)
{
    lua_newtable(L);
    int count = 0;
    for (XmlNode* child = parent->first_node(); child; child = child->next_sibling())
    {
        // `count` moves only for accepted children, so the table has no gaps: with the second of
        // three refused, the others land at 1 and 2.
        if (!keep(child))
            continue;
        Push(L, document, child);
        // Push left the object above the table, hence -2; lua_rawseti pops it.
        lua_rawseti(L, -2, ++count);
    }
    return 1;
}

int LuaXmlNode::Children(lua_State* L)
{
    LuaXmlDocument* document = nullptr;
    XmlNode* node = Check(L, 1, &document);
    // Text and CDATA children are included: <a>x<b/></a> gives two objects.
    return PushChildren(L, document, node, [](const XmlNode*) { return true; });
}

int LuaXmlNode::Find(lua_State* L)
{
    LuaXmlDocument* document = nullptr;
    XmlNode* node = Check(L, 1, &document);
    size_t length = 0;
    const char* name = luaL_checklstring(L, 2, &length);
    // Looks at direct children only, of whatever type, and stops at the first match.
    XmlNode* child = node->first_node();
    while (child && !NameIs(child, name, length))
        child = child->next_sibling();
    if (child)
        Push(L, document, child);
    else
        lua_pushnil(L);
    return 1;
}

// Direct children that are elements. For <a>hi<b/></a>, select("") gives an empty table, while
// select_all("") gives the text node, whose name is empty.
int LuaXmlNode::Select(lua_State* L)
{
    LuaXmlDocument* document = nullptr;
    XmlNode* node = Check(L, 1, &document);
    size_t length = 0;
    const char* name = luaL_checklstring(L, 2, &length);
    return PushChildren(L, document, node, [name, length](const XmlNode* child) {
        return child->type() == rapidxml::node_element && NameIs(child, name, length);
    });
}

int LuaXmlNode::SelectAll(lua_State* L)
{
    LuaXmlDocument* document = nullptr;
    XmlNode* node = Check(L, 1, &document);
    size_t length = 0;
    const char* name = luaL_checklstring(L, 2, &length);
    return PushChildren(L, document, node, [name, length](const XmlNode* child) { return NameIs(child, name, length); });
}

// append(name) makes a new element; append(node) moves a node of this
// document (detached from its parent first) or copies one of another.
int LuaXmlNode::Append(lua_State* L)
{
    LuaXmlDocument* document = nullptr;
    XmlNode* parent = Check(L, 1, &document);
    switch (lua_type(L, 2))
    {
    case LUA_TSTRING:
    case LUA_TNUMBER:
        return AppendNamed(L, document, parent);
    case LUA_TUSERDATA:
        return AppendNode(L, document, parent);
    default:
        return luaL_error(L, "invalid node");
    }
}

int LuaXmlNode::AppendNamed(lua_State* L, LuaXmlDocument* document, XmlNode* parent)
{
    size_t length = 0;
    // Turns a number into a string in its stack slot, which keeps the characters alive during the
    // copy.
    const char* name = lua_tolstring(L, 2, &length);
    return RunGuarded(L, [&] {
        XmlDocument& pool = *document->Document();
        XmlNode* child = pool.allocate_node(rapidxml::node_element, CopyString(pool, name, length), nullptr, length, 0);
        parent->append_node(child);
        Push(L, document, child);
        return 1;
    });
}

int LuaXmlNode::AppendNode(lua_State* L, LuaXmlDocument* document, XmlNode* parent)
{
    luaL_checkudata(L, 2, kMetatable);
    LuaXmlDocument* sourceDocument = nullptr;
    XmlNode* source = Check(L, 2, &sourceDocument);
    // Such a node can get here through parent(). It is the top of a tree and part of the document
    // object, so it cannot become a child.
    if (source->type() == rapidxml::node_document)
        return luaL_error(L, "a document node cannot be appended");
    if (sourceDocument == document)
    {
        // Moving a node below itself would cut the subtree off in a loop.
        if (IsSelfOrAncestor(source, parent))
            return luaL_error(L, "a node cannot be appended inside itself");
        // append_node requires a node without a parent. Appending to the present parent moves the
        // node to the end: a, b, c becomes b, c, a. Nothing is noted as removed, so objects for
        // the node stay usable.
        if (source->parent())
            source->parent()->remove_node(source);
        parent->append_node(source);
        Push(L, document, source);
        return 1;
    }
    return RunGuarded(L, [&] {
        // The copy is finished before it is attached, so a failure half way leaves the target tree
        // unchanged.
        XmlNode* copy = DeepCopy(*document->Document(), *source);
        parent->append_node(copy);
        Push(L, document, copy);
        return 1;
    });
}

int LuaXmlNode::Remove(lua_State* L)
{
    XmlNode* parent = Check(L, 1);
    LuaXmlNode* child = ToObject(L, 2);
    // Only a direct child is accepted, not a deeper descendant. IsUsable has to come before m_node
    // is followed.
    if (!child || !child->IsUsable() || child->m_node->parent() != parent)
        return luaL_error(L, "invalid node");
    LuaXmlDocument* document = child->m_document;
    // Noting may run out of memory, so it comes before the cut. RunGuarded then raises without
    // returning, and the lines below run only once the whole subtree is noted.
    RunGuarded(L, [&] {
        document->NoteRemoved(child->m_node);
        return 0;
    });
    parent->remove_node(child->m_node);
    // Empties just this object; others that refer into the subtree keep their counts until
    // collected and fail IsUsable meanwhile.
    child->Clear(L);
    return 0;
}

int LuaXmlNode::ToString(lua_State* L)
{
    // An element `item` gives "< item node>"; an unusable object raises here too.
    const XmlNode* node = Check(L, 1);
    lua_pushliteral(L, "< ");
    lua_pushlstring(L, node->name(), node->name_size());
    lua_pushliteral(L, " node>");
    lua_concat(L, 3);
    return 1;
}

int LuaXmlNode::Collect(lua_State* L)
{
    // Skips Check, because objects whose node was cut must still give back their count.
    static_cast<LuaXmlNode*>(luaL_checkudata(L, 1, kMetatable))->Clear(L);
    return 0;
}
