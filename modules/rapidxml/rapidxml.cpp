// The XML document module: rapidxml.open(path) and rapidxml.parse(text) give
// document objects over RapidXML; their node objects walk and change the
// tree, and xml/save print it back.
#include "modules/rapidxml/LuaXmlDocument.h"
#include "modules/rapidxml/LuaXmlNode.h"

extern "C" {
#include <lauxlib.h>
}

namespace
{
const luaL_Reg kFunctions[] = {{"open", LuaXmlDocument::Open}, {"parse", LuaXmlDocument::Parse}, {nullptr, nullptr}};

const struct
{
    const char* name;
    int type;
} kNodeTypes[] = {{"node_document", rapidxml::node_document}, {"node_element", rapidxml::node_element},
                  {"node_data", rapidxml::node_data},         {"node_cdata", rapidxml::node_cdata},
                  {"node_comment", rapidxml::node_comment},   {"node_declaration", rapidxml::node_declaration},
                  {"node_doctype", rapidxml::node_doctype},   {"node_pi", rapidxml::node_pi}};
}

extern "C" __attribute__((visibility("default"))) int luaopen_rapidxml(lua_State* L)
{
    LuaXmlDocument::Register(L);
    // Node lists have a metatable of their own, with no methods yet.
    luaL_newmetatable(L, "CXmlNodelist");
    lua_pushvalue(L, -1);
    lua_setfield(L, -2, "__index");
    lua_pop(L, 1);
    LuaXmlNode::Register(L);

    luaL_register(L, "rapidxml", kFunctions);
    lua_pushliteral(L, "rapidxml v0.1, XML documents for Lua over RapidXML");
    lua_setfield(L, -2, "_VERSION");
    for (const auto& type : kNodeTypes)
    {
        lua_pushinteger(L, type.type);
        lua_setfield(L, -2, type.name);
    }
    return 1;
}
