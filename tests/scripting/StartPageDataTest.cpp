// The start-page record's three texts as attributes: reads give copies as
// text objects, writes take only text objects.
#include <gtest/gtest.h>

#include "ScriptingTestSupport.h"
#include "scripting/ModuleTypes.h"
#include "base/StartPageData.h"

namespace
{
using scripting::CModuleState;

// Hands a heap-allocated record to Lua through the binding's pointer wrapper, then drives its
// attributes from script while the raw C++ pointer shows what really reached the record. Reads,
// writes, refused writes and collection run on one Lua state in that order, because the last step
// frees the record.
TEST(StartPageDataBinding, TextsAreReadAsCopiesAndWrittenFromTextObjects)
{
    CModuleState lua;
    auto* record = new StartPageData(wxT(""), wxT("/tmp/a.txt"), wxT("open-file"));
    // The 1 gives ownership to the Lua object, so the test must not delete the record and may use
    // `record` only while `rec` still holds it.
    SWIG_Lua_NewPointerObj(lua.L(), record, SWIGTYPE_p_StartPageData, 1);
    lua_setglobal(lua.L(), "rec");
    EXPECT_EQ("wxString *", lua.Value("swig_type(rec.file_path)"));
    // Two reads wrap two separate strings, so even swig_equals, which compares the wrapped
    // pointers, gives false.
    EXPECT_EQ("false", lua.Value("rec.file_path == rec.file_path"));
    EXPECT_EQ("false", lua.Value("swig_equals(rec.file_path, rec.file_path)"));
    ASSERT_EQ("", lua.Run("rec.action = rec.file_path; rec.name = rec.file_path"));
    EXPECT_EQ(wxT("/tmp/a.txt"), record->action);
    EXPECT_EQ(wxT("/tmp/a.txt"), record->name);
    const struct
    {
        const char* code;
        const char* error;
    } cases[] = {
        {"rec.action = 'open-solution'", "Error in action (arg 2), expected 'wxString' got 'string'"},
        {"rec.name = nil", "Error in name (arg 2), expected 'wxString' got 'nil'"},
        {"rec.file_path = Quillmere.string('x')",
         "Error in StartPageData_file_path_set (arg 2), expected 'wxString *' got 'std::string *'"},
        {"return debug.getregistry().SWIG.StartPageData['.get'].name(Quillmere.string('x'))",
         "Error in StartPageData_name_get (arg 1), expected 'StartPageData *' got 'std::string *'"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.error, lua.Error(c.code)) << c.code;
    // The refused writes above changed nothing.
    EXPECT_EQ(wxT("/tmp/a.txt"), record->action);
    // Collecting the owning object frees the record (the leak checker watches).
    EXPECT_EQ("", lua.Run("rec = nil; collectgarbage(); collectgarbage()"));
}
}
