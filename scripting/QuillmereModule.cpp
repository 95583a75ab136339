/*
 * Opens the scripting module in a Lua state and gives native code two ways to deal in its editor
 * views. The opening links the module's static type records into a ring shared through the Lua
 * registry, then builds the module table, one metatable per bound class, and the constants. Type
 * records, casts and base links belong to the process and are filled once, while tables and
 * metatables are made anew for each state. The order matters: types come before classes, and bases
 * before metatables.
 */
#include "scripting/QuillmereModule.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "editor/ScintillaView.h"
#include "platform/TextVersionDoor.h"
#include "platform/luabind/error.hpp"
#include "scripting/ModuleConstants.h"
#include "scripting/ModuleFunctions.h"
#include "scripting/ModuleTypes.h"
#include "scripting/ScriptRuntime.h"

namespace
{
const char* const kModuleName = "Quillmere";
// Modules find one another's types only by looking under this exact registry key, so changing the
// string would split the ring.
const char* const kRingKey = "swig_runtime_data_type_pointer4";
// The module's own Lua code, run at the end of the opening.
const char* const kModuleLuaCode = "";

// Kept per process, not per state, because the records it guards are static and shared by all
// states.
bool g_classesPassedOn = false;

// ---- type sharing between the modules of one state

swig_type_info* FindByKey(swig_module_info* module, const char* key)
{
    // Binary search over the half-open range [low, high), so the table must be sorted by name in
    // strcmp order. With 5 types the first probe is index 2; a greater key moves low to 3 and the
    // next probe is 4. An empty table gives null.
    std::size_t low = 0, high = module->size;
    while (low < high)
    {
        const std::size_t mid = (low + high) / 2;
        const int order = std::strcmp(key, module->types[mid]->name);
        if (order == 0)
            return module->types[mid];
        if (order < 0)
            high = mid;
        else
            low = mid + 1;
    }
    return nullptr;
}

// Whether text names one of the "|"-separated alternatives of display, blanks ignored.
bool DisplayMatches(const char* text, const char* display)
{
    // Blanks are dropped from both sides before comparing. For the text "long*" and the display
    // "int *|long *", the bar at 5 gives "int*", which fails; the search resumes at 6, finds no
    // further bar, and the rest gives "long*", a match. Without a bar the length passed to substr
    // is huge, and substr cuts it to what remains.
    auto squeeze = [](const std::string& s) {
        std::string out;
        for (char c : s)
            if (c != ' ')
                out += c;
        return out;
    };
    const std::string wanted = squeeze(text);
    std::string all(display);
    std::size_t start = 0;
    while (true)
    {
        const std::size_t bar = all.find('|', start);
        if (squeeze(all.substr(start, bar - start)) == wanted)
            return true;
        if (bar == std::string::npos)
            return false;
        start = bar + 1;
    }
}

// A type of the ring from head, by key first and then by display string.
swig_type_info* FindInRing(swig_module_info* head, const char* name)
{
    // Two full rounds, so that an exact key in a later module wins over a display match in an
    // earlier one. The ring is circular and has no null end: the loops stop on coming back to
    // head.
    swig_module_info* module = head;
    do
    {
        if (swig_type_info* found = FindByKey(module, name))
            return found;
        module = module->next;
    } while (module != head);
    module = head;
    do
    {
        for (std::size_t i = 0; i < module->size; ++i)
            if (DisplayMatches(name, module->types[i]->str))
                return module->types[i];
        module = module->next;
    } while (module != head);
    return nullptr;
}

// This module is skipped because its own table is still being filled when this runs, and so is a
// module whose table has no first entry. The walk turns to null instead of returning to head.
swig_type_info* FindInOthers(swig_module_info* head, const char* key)
{
    for (swig_module_info* module = head; module; module = module->next == head ? nullptr : module->next)
        if (module != &swig_module && module->types[0])
            if (swig_type_info* found = FindByKey(module, key))
                return found;
    return nullptr;
}

// Compares record addresses, not names, so the source must already be the shared record.
bool HasCastFrom(swig_type_info* type, swig_type_info* source)
{
    for (swig_cast_info* cast = type->cast; cast; cast = cast->next)
        if (cast->type == source)
            return true;
    return false;
}

// Links the caller's record itself into the list without copying it, so the record must outlive
// the type. The newest cast comes first.
void PushCastFront(swig_type_info* type, swig_cast_info* cast)
{
    cast->prev = nullptr;
    cast->next = type->cast;
    if (type->cast)
        type->cast->prev = cast;
    type->cast = cast;
}

// Fills the type table, sharing the records of modules already in the ring.
void FillTypeTable(swig_module_info* head)
{
    // True when the ring holds any module besides this one; alone, there is nothing to share and
    // the searches are skipped.
    const bool others = head != &swig_module || swig_module.next != &swig_module;
    for (std::size_t i = 0; i < swig_module.size; ++i)
    {
        swig_type_info* own = swig_module.type_initial[i];
        swig_type_info* type = others ? FindInOthers(head, own->name) : nullptr;
        // A shared record takes this module's class and watch flag, but only where this module has
        // them, so nulls do not wipe out what the other module set.
        if (type && own->clientdata)
            type->clientdata = own->clientdata;
        if (type && own->watch)
            type->watch = own->watch;
        if (!type)
            type = own;
        // The walk goes by array position up to the entry with a null type, so relinking next and
        // prev on the way does not disturb it.
        for (swig_cast_info* cast = swig_module.cast_initial[i]; cast->type; ++cast)
        {
            swig_type_info* shared = others ? FindInOthers(head, cast->type->name) : nullptr;
            if (shared)
            {
                // Only a record from another module can already hold this cast; adding it again
                // would put a duplicate in its list.
                if (type != own && HasCastFrom(type, shared))
                    continue;
                cast->type = shared;
            }
            PushCastFront(type, cast);
        }
        swig_module.types[i] = type;
    }
    // The closing null takes one slot beyond size, so the array needs size + 1 entries.
    swig_module.types[swig_module.size] = nullptr;
}

// Links this module into the state's ring; returns the ring's head.
swig_module_info* JoinRing(lua_State* L, bool& fillTypes)
{
    fillTypes = false;
    // A null next means the first opening in this process. Later openings, in whatever state, find
    // the type table filled and must not link its casts a second time.
    if (!swig_module.next)
    {
        swig_module.next = &swig_module;
        fillTypes = true;
    }
    lua_pushstring(L, kRingKey);
    lua_rawget(L, LUA_REGISTRYINDEX);
    swig_module_info* head = nullptr;
    if (lua_islightuserdata(L, -1))
        head = static_cast<swig_module_info*>(lua_touserdata(L, -1));
    lua_pop(L, 1);
    // No ring in this state yet: this module becomes its head.
    if (!head)
    {
        lua_pushstring(L, kRingKey);
        lua_pushlightuserdata(L, &swig_module);
        lua_rawset(L, LUA_REGISTRYINDEX);
        return &swig_module;
    }
    // Opening twice in one state must not insert the module again, which would corrupt the ring.
    swig_module_info* module = head;
    do
    {
        if (module == &swig_module)
            return head;
        module = module->next;
    } while (module != head);
    // Inserted right after the head: A -> B -> A becomes A -> this -> B -> A, and the registry
    // entry stays valid.
    swig_module.next = head->next;
    head->next = &swig_module;
    return head;
}

// Hands a class to the types reached by a cast without a converter, where the pointer needs no
// adjustment, unless they have a class already. It reads the filled type table, so it must run
// after FillTypeTable.
void PassClassesOn()
{
    if (g_classesPassedOn)
        return;
    g_classesPassedOn = true;
    for (std::size_t i = 0; i < swig_module.size; ++i)
    {
        swig_type_info* type = swig_module.types[i];
        if (!type->clientdata)
            continue;
        for (swig_cast_info* cast = type->cast; cast; cast = cast->next)
            if (!cast->converter && !cast->type->clientdata)
                SWIG_TypeClientData(cast->type, type->clientdata);
    }
}

// ---- the module table

void SetRawFunction(lua_State* L, int table, const char* name, lua_CFunction f)
{
    // The raw store bypasses the module table's __newindex handler. The table index must be
    // absolute, since the pushes here would shift a relative one.
    lua_pushstring(L, name);
    SWIG_Lua_push_function(L, f);
    lua_rawset(L, table);
}

// Leaves the new module table on the stack, stored as the global "Quillmere".
void CreateModuleTable(lua_State* L, int globals)
{
    // The first table is the module, the second its metatable. Its handlers run only for keys the
    // module table lacks, so functions and constants stored raw are found directly.
    lua_newtable(L);
    lua_newtable(L);
    SWIG_Lua_push_function(L, SWIG_Lua_module_get);
    lua_setfield(L, -2, "__index");
    SWIG_Lua_push_function(L, SWIG_Lua_module_set);
    lua_setfield(L, -2, "__newindex");
    lua_newtable(L);
    lua_setfield(L, -2, ".get");
    lua_newtable(L);
    lua_setfield(L, -2, ".set");
    lua_setmetatable(L, -2);
    lua_pushstring(L, kModuleName);
    lua_pushvalue(L, -2);
    lua_rawset(L, globals);
}

// Turns base names into class pointers at the same positions. Slots filled by an earlier opening
// are kept, and a name found nowhere in the ring leaves its slot null.
void ResolveBases(swig_module_info* head)
{
    for (std::size_t i = 0; i < swig_module.size; ++i)
    {
        swig_lua_class* cls = swig_module.types[i]->clientdata;
        if (!cls)
            continue;
        for (int b = 0; cls->base_names[b]; ++b)
        {
            if (cls->bases[b])
                continue;
            if (swig_type_info* base = FindInRing(head, cls->base_names[b]))
                cls->bases[b] = base->clientdata;
        }
    }
}

// Looks through the bases too, since an inherited attribute or item handler also needs the
// runtime's lookup. It therefore relies on ResolveBases having run.
bool HasAttributes(const swig_lua_class* cls)
{
    if (cls->attributes[0].name)
        return true;
    for (const swig_lua_method* m = cls->methods; m->name; ++m)
        if (std::strcmp(m->name, "__getitem") == 0)
            return true;
    for (int b = 0; cls->bases[b]; ++b)
        if (HasAttributes(cls->bases[b]))
            return true;
    return false;
}

void RegisterClass(lua_State* L, int moduleTable, swig_lua_class* cls)
{
    // The constructor is stored under the class name, so Quillmere.Name(...) makes an object; a
    // class without one gets no such entry.
    if (cls->constructor)
        SetRawFunction(L, moduleTable, cls->name, cls->constructor);
    SWIG_Lua_get_class_registry(L);
    lua_pushstring(L, cls->name);
    lua_newtable(L);
    lua_pushstring(L, cls->name);
    lua_setfield(L, -2, ".type");
    for (const char* field : {".get", ".set", ".fn"})
    {
        lua_newtable(L);
        lua_setfield(L, -2, field);
    }
    SWIG_Lua_push_function(L, SWIG_Lua_class_get);
    lua_setfield(L, -2, "__index");
    SWIG_Lua_push_function(L, SWIG_Lua_class_set);
    lua_setfield(L, -2, "__newindex");
    SWIG_Lua_push_function(L, SWIG_Lua_class_destruct);
    lua_setfield(L, -2, "__gc");
    lua_rawset(L, -3);
    // From here the class registry lies below the metatable on the stack, and the two pops at the
    // end remove both.
    lua_getfield(L, -1, cls->name);
    SWIG_Lua_add_class_details(L, cls);
    if (!HasAttributes(cls))
    {
        // Without attributes or item handlers a read can only find a method,
        // so Lua looks it up in the method table itself, without a call into
        // the runtime: a method call then costs what a plain function call does.
        lua_getfield(L, -1, ".fn");
        lua_setfield(L, -2, "__index");
    }
    lua_pop(L, 2);
}

// The event-type rows take the ids the editing control registered.
void FillEventTypes()
{
    for (const SEventTypeRow* row = swig_event_type_rows; row->index >= 0; ++row)
        swig_constants[row->index].value = static_cast<wxEventType>(*row->type);
}

// The event ids are known only at run time, so they are written into the static table before it is
// copied.
void InstallConstants(lua_State* L, int moduleTable)
{
    FillEventTypes();
    for (const swig_lua_const_info* c = swig_constants; c->type; ++c)
    {
        lua_pushstring(L, c->name);
        lua_pushnumber(L, c->value);
        lua_rawset(L, moduleTable);
    }
}
}

extern "C" int luaopen_Quillmere_user(lua_State* L)
{
    if (!*kModuleLuaCode)
        return 0;
    const int top = lua_gettop(L);
    // A failure to load and a failure to run both leave their message on top of the stack; it is
    // printed, and the opening goes on.
    if (luaL_loadstring(L, kModuleLuaCode) != 0 || lua_pcall(L, 0, 0, 0) != 0)
        std::fprintf(stderr, "%s\n", lua_tostring(L, -1));
    lua_settop(L, top);
    return 0;
}

extern "C" int luaopen_Quillmere(lua_State* L)
{
    // Copies the globals pseudo-index to a real stack slot, giving the helpers an absolute index
    // that stays valid while they push.
    lua_pushvalue(L, LUA_GLOBALSINDEX);
    const int globals = lua_gettop(L);
    bool fillTypes = false;
    swig_module_info* head = JoinRing(L, fillTypes);
    if (fillTypes)
        FillTypeTable(head);
    PassClassesOn();
    SetRawFunction(L, globals, "swig_type", SWIG_Lua_type);
    SetRawFunction(L, globals, "swig_equals", SWIG_Lua_equal);
    SWIG_Lua_push_marker(L);
    lua_pop(L, 1);
    CreateModuleTable(L, globals);
    const int moduleTable = lua_gettop(L);
    for (const swig_lua_method* f = swig_commands; f->name; ++f)
        SetRawFunction(L, moduleTable, f->name, f->func);
    ResolveBases(head);
    for (std::size_t i = 0; i < swig_module.size; ++i)
        if (swig_lua_class* cls = swig_module.types[i]->clientdata)
            RegisterClass(L, moduleTable, cls);
    InstallConstants(L, moduleTable);
    luaopen_Quillmere_user(L);
    // Removes the module table and the copy of the globals, restoring the caller's stack.
    lua_pop(L, 2);
    return 1;
}

void qmscript::PushModuleView(lua_State* L, void* view)
{
    if (!SWIGTYPE_p_CScintillaView)
        luabind::detail::raise(L, "editor views reach Lua through the scripting module, which was never opened");
    // The final 0 leaves ownership with the program: collecting the Lua object does not delete the
    // view.
    SWIG_Lua_NewPointerObj(L, view, SWIGTYPE_p_CScintillaView, 0);
}

namespace
{
// Nothing unwinds through the interpreter: a view that cannot take the
// version keeps the one it had.
int TextVersionDoor(lua_State* L)
{
    void* view = nullptr;
    std::size_t pathLength = 0;
    std::size_t textLength = 0;
    // The exact type is tested because lua_tolstring would also accept a number and convert it in
    // place.
    const char* path = lua_type(L, 2) == LUA_TSTRING ? lua_tolstring(L, 2, &pathLength) : nullptr;
    const char* text = lua_type(L, 3) == LUA_TSTRING ? lua_tolstring(L, 3, &textLength) : nullptr;
    SKnownVersion version;
    // A path with an embedded zero byte is refused: "a\0b" has length 3, but strlen gives 1. The
    // view must convert to the module's own type before the cast below may be made.
    if (!SWIGTYPE_p_CScintillaView || lua_type(L, 1) != LUA_TUSERDATA ||
        SWIG_Lua_ConvertPtr(L, 1, &view, SWIGTYPE_p_CScintillaView) != 0 || !view || !path ||
        std::strlen(path) != pathLength || !CTextVersionDoor::Read(text, textLength, version))
        return 0;
    try
    {
        static_cast<CScintillaView*>(view)->TextIsVersion(std::string(path, pathLength), version);
    }
    catch (...)
    {
    }
    return 0;
}
}

void qmscript::OpenTextVersionDoor(lua_State* L)
{
    lua_pushcfunction(L, &TextVersionDoor);
    lua_setfield(L, LUA_REGISTRYINDEX, CTextVersionDoor::kLuaDoor);
}
