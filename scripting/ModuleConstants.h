#pragma once

#include "editor/wxScintilla.h"

// The module's constants table (generated from data/constants.txt): the
// opening copies every row into the module table as a Lua number.
enum
{
    SWIG_LUA_INT = 1
};

struct swig_lua_const_info
{
    int type; // SWIG_LUA_INT; 0 ends the table
    const char* name;
    int value;
};

extern swig_lua_const_info swig_constants[];

// The rows that take the editing control's event types, which the toolkit
// hands out at start-up; the table ends with index -1.
struct SEventTypeRow
{
    int index;
    const wxEventTypeTag<wxScintillaEvent>* type;
};

extern const SEventTypeRow swig_event_type_rows[];
