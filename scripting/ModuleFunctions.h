#pragma once

#include "scripting/ScriptRuntime.h"

// The module functions (generated from data/members/module.txt), entered in
// the module table in this order; the table ends with a null name.
extern swig_lua_method swig_commands[];
