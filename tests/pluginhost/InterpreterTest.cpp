// The interpreter: preparation of the state, running scripts (plain files
// with their compiled twins, scripts inside packages), finding methods, the
// suite names, and its lifetime.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <wx/datetime.h>
#include <wx/filename.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include "InterpreterTestSupport.h"
#include "support/TestSupport.h"
#include "platform/luabind/luabind.hpp"
#include "pluginhost/ScriptSource.h"
#include "base/AppPaths.h"

using namespace luahost;

namespace
{
// Gives the bytes in the C library's current encoding, so that wide paths can be compared with the
// byte strings Lua hands back.
std::string Narrow(const wxString& text)
{
    return std::string(text.mb_str(wxConvLibc));
}

// Lua 5.1 bytecode of a chunk, as luac would write it.
std::string Compile(const std::string& source)
{
    // A state of its own keeps the compilation away from the globals and the stack of the shared
    // interpreter.
    lua_State* L = luaL_newstate();
    std::string bytes;
    // Loading only compiles: the chunk stays on the stack as a function, unrun, and lua_dump takes
    // it from the top.
    EXPECT_EQ(0, luaL_loadstring(L, source.c_str()));
    lua_dump(
        L,
        [](lua_State*, const void* data, size_t size, void* out) {
            // lua_dump delivers the bytecode in several pieces, so each is appended; returning 0
            // tells it to go on.
            static_cast<std::string*>(out)->append(static_cast<const char*>(data), size);
            return 0;
        },
        &bytes);
    lua_close(L);
    return bytes;
}

// Entries go into the package in the order given, which lets a test choose whether the source or
// its compiled twin comes first.
void WriteZip(const wxString& path, const std::vector<std::pair<wxString, std::string>>& entries)
{
    wxFFileOutputStream file(path);
    wxZipOutputStream zip(file);
    for (const auto& entry : entries)
    {
        // PutNextEntry takes ownership of the entry, so nothing deletes it here.
        auto* header = new wxZipEntry(entry.first);
        // Stored, not deflated, so that a test can damage the text in place.
        header->SetMethod(wxZIP_METHOD_STORE);
        zip.PutNextEntry(header);
        zip.Write(entry.second.data(), entry.second.size());
    }
    zip.Close();
}

// Sets access and modification time and leaves the creation time alone. A failed assertion returns
// from this helper only; the calling test goes on.
void SetModificationTime(const wxString& path, time_t seconds)
{
    const wxDateTime time(seconds);
    ASSERT_TRUE(wxFileName(path).SetTimes(&time, &time, nullptr));
}

// Runs a script; returns "" or the error message (popped).
std::string Execute(const wxString& path)
{
    CStackCheck stack;
    lua_State* L = State();
    // The height before the run is the reference for both outcomes: what a script leaves behind is
    // dropped, and a failure must add exactly one value.
    const int top = lua_gettop(L);
    try
    {
        Host().ExecuteScriptFile(path);
        lua_settop(L, top);
        return std::string();
    }
    catch (const luabind::error&)
    {
        // The text is copied before the stack is cut back, because Lua may collect the string once
        // nothing refers to it.
        std::string text = lua_tostring(L, -1);
        EXPECT_EQ(top + 1, lua_gettop(L));
        lua_settop(L, top);
        return text;
    }
}

// Reads the value from a fresh state, since it depends on how Lua was built and on the
// environment; the test then needs no fixed text for it.
std::string DefaultCPath()
{
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    lua_getglobal(L, "package");
    lua_getfield(L, -1, "cpath");
    std::string value = lua_tostring(L, -1);
    lua_close(L);
    return value;
}
}

TEST(LuaInterpreterTest, TheStateIsPreparedForPlugins)
{
    Host();
    EXPECT_EQ("table", LuaValue("type(Quillmere)"));
    EXPECT_EQ("true", LuaValue("getmetatable(Quillmere) ~= nil"));
    RunLua("Quillmere.plain_entry = 5");
    // rawget passes by the metatable, so this shows that the assignment stored the value in the
    // table itself.
    EXPECT_EQ("5", LuaValue("rawget(Quillmere, 'plain_entry')"));
    EXPECT_EQ("table", LuaValue("type(Quillmere_suite_name_collection)"));

    const std::string folder = Narrow(GetExeDirectory());
    // The comparison is exact, so it fixes the order too: Lua's own entries first, then the
    // program folder, clibs and clibs-win, each with the plain name before the one ending in 51.
    EXPECT_EQ(DefaultCPath() + ";" + folder + "/?.so;" + folder + "/?51.so;" + folder + "/clibs/?.so;" + folder +
                  "/clibs/?51.so;" + folder + "/clibs-win/?.so;" + folder + "/clibs-win/?51.so",
              LuaValue("package.cpath"));
    // Position 0 means that the start-up folder is searched before every other entry of the path.
    EXPECT_EQ(0u, LuaValue("package.path").find(folder + "/plugins/startup/?.lua;"));
    // An entry in package.loaded makes require return at once, without searching for a file.
    EXPECT_EQ("true", LuaValue("package.loaded.Quillmere ~= nil"));
}

TEST(LuaInterpreterTest, ACompiledTwinWinsOnlyWhenNewerThanItsSource)
{
    const wxString dir = qmtest::MakeTempDir(wxT("twin"));
    const wxString source = dir + wxT("/x.lua");
    const wxString twin = dir + wxT("/x.luc");
    ASSERT_TRUE(qmtest::WriteFile(source, "which = 'source'"));
    ASSERT_TRUE(qmtest::WriteFile(twin, Compile("which = 'twin'")));
    // Offsets are seconds from the source's time: +10 makes the twin newer and it runs, while 0,
    // an equal time, still picks the source.
    const struct
    {
        int twinOffset;
        const char* expected;
    } cases[] = {{+10, "twin"}, {0, "source"}, {-10, "source"}};
    for (const auto& one : cases)
    {
        // Both times are set explicitly, so the result does not depend on when the files were
        // written or on how finely the file system keeps time.
        SetModificationTime(source, 1700000000);
        SetModificationTime(twin, 1700000000 + one.twinOffset);
        // Cleared so that a run which sets nothing cannot pass on the value left by the previous
        // case.
        RunLua("which = nil");
        EXPECT_EQ("", Execute(source));
        EXPECT_EQ(one.expected, LuaValue("which")) << one.twinOffset;
    }

    // A twin without a source of its own beside it (x.txt gives x.txc, whose
    // source would be x.txa) is always taken.
    ASSERT_TRUE(qmtest::WriteFile(dir + wxT("/x.txt"), "which = 'text'"));
    ASSERT_TRUE(qmtest::WriteFile(dir + wxT("/x.txc"), Compile("which = 'text twin'")));
    EXPECT_EQ("", Execute(dir + wxT("/x.txt")));
    EXPECT_EQ("text twin", LuaValue("which"));
}

TEST(LuaInterpreterTest, AMissingScriptIsNamedEvenWhenItsTwinExists)
{
    const wxString dir = qmtest::MakeTempDir(wxT("missing"));
    ASSERT_TRUE(qmtest::WriteFile(dir + wxT("/gone.luc"), Compile("which = 'orphan twin'")));
    // The message carries the path that was asked for, not that of the twin lying beside it.
    EXPECT_EQ("file '" + Narrow(dir) + "/gone.lua' does not exist.", Execute(dir + wxT("/gone.lua")));
    EXPECT_EQ("file '' does not exist.", Execute(wxEmptyString));

    ASSERT_TRUE(qmtest::WriteFile(dir + wxT("/syntax.lua"), "x = = 1"));
    // Only the script name and the line number are checked, not Lua's wording. A run without an
    // error would give an empty string and fail here as well.
    EXPECT_NE(std::string::npos, Execute(dir + wxT("/syntax.lua")).find("syntax.lua:1:"));
}

TEST(LuaInterpreterTest, ScriptsInsidePackagesAreLoadedFromMemory)
{
    const wxString dir = qmtest::MakeTempDir(wxT("packages"));
    const wxString plain = dir + wxT("/plain.zip");
    // Level 1 of debug.getinfo is the running chunk itself, so the script records the chunk name
    // it was loaded under.
    WriteZip(plain, {{wxT("lua/main.lua"), "which = 'zip source'; chunk = debug.getinfo(1, 'S').source"}});
    EXPECT_EQ("", Execute(plain + wxT("#zip:lua/main.lua")));
    EXPECT_EQ("zip source", LuaValue("which"));
    // The leading @ is Lua's mark for a chunk name that is a file name; tracebacks then show the
    // path inside the package.
    EXPECT_EQ("@" + Narrow(plain) + "#zip:lua/main.lua", LuaValue("chunk"));
    // Nothing was copied out of the package.
    EXPECT_FALSE(wxFileName::FileExists(wxFileName::GetTempDir() + wxT("/quillmaer/lua_main.lua")));

    // In a package the compiled twin always wins; no times are compared.
    const wxString both = dir + wxT("/both.zip");
    WriteZip(both, {{wxT("lua/main.lua"), "which = 'zip source'"}, {wxT("lua/main.luc"), Compile("which = 'zip twin'")}});
    EXPECT_EQ("", Execute(both + wxT("#zip:lua/main.lua")));
    EXPECT_EQ("zip twin", LuaValue("which"));
    // The same pair in reverse order: the choice must not depend on which entry the package lists
    // first.
    const wxString twinFirst = dir + wxT("/twinfirst.zip");
    WriteZip(twinFirst, {{wxT("main.luc"), Compile("which = 'twin first'")}, {wxT("main.lua"), "which = 'source'"}});
    EXPECT_EQ("", Execute(twinFirst + wxT("#zip:main.lua")));
    EXPECT_EQ("twin first", LuaValue("which"));

    // A missing entry and a missing package give the same message, which differs from the one for
    // a missing plain file.
    const std::string missingEntry = Narrow(plain) + "#zip:lua/none.lua";
    EXPECT_EQ("Cannot open file '" + missingEntry + "' for reading.", Execute(plain + wxT("#zip:lua/none.lua")));
    const wxString noPackage = dir + wxT("/absent.zip#zip:main.lua");
    EXPECT_EQ("Cannot open file '" + Narrow(noPackage) + "' for reading.", Execute(noPackage));
}

TEST(LuaInterpreterTest, ADamagedPackageEntryDoesNotRunInPart)
{
    const wxString dir = qmtest::MakeTempDir(wxT("damaged"));
    const wxString package = dir + wxT("/damaged.zip");
    WriteZip(package, {{wxT("main.lua"), "damaged_ran = 1"}});
    std::string bytes = qmtest::ReadFile(package);
    const size_t at = bytes.find("damaged_ran = 1");
    ASSERT_NE(std::string::npos, at);
    // Offset 14 is the digit in "damaged_ran = 1". The text stays valid Lua of the same length, so
    // only the checksum stored in the package gives the change away.
    bytes[at + 14] = '2';
    ASSERT_TRUE(qmtest::WriteFile(package, bytes));

    EXPECT_EQ("Cannot open file '" + Narrow(package) + "#zip:main.lua' for reading.",
              Execute(package + wxT("#zip:main.lua")));
    // Neither 1 nor 2 was assigned, so no part of the script ran before the damage was noticed.
    EXPECT_EQ("nil", LuaValue("damaged_ran"));
}

TEST(LuaInterpreterTest, GetModuleMethodLeavesTheTableAndTheFunction)
{
    lua_State* L = State();
    for (const char* id : {"order_a", "returns_values"})
    {
        const int top = lua_gettop(L);
        ASSERT_TRUE(Host().GetModuleMethod(wxString(id), wxT("notify")));
        // An assertion rather than an expectation, because the two checks below address the values
        // from the top and mean nothing at another height.
        ASSERT_EQ(top + 2, lua_gettop(L)) << id;
        EXPECT_TRUE(lua_istable(L, -2));
        EXPECT_TRUE(lua_isfunction(L, -1));
        Host().AdjustLuaStack(2);
    }
}

TEST(LuaInterpreterTest, GetModuleMethodFailuresLeaveOnlyTheMessage)
{
    // The counter starts at zero here so that the last check counts only the attempts made by the
    // table below, whose first two rows are the same on purpose.
    RunLua("not_table_runs = 0");
    const struct
    {
        const char* id;
        const char* method;
        const char* message;
    } cases[] = {
        {"not_table", "notify", "not_table is not a lua table."},
        {"not_table", "notify", "not_table is not a lua table."},
        {"no_method", "absent", "function absent is not in table no_method."},
        {"no_method", "notify", "function notify is not in table no_method."},
        {"unknown_extension", "notify", "file '' does not exist."},
        {"meta_raising", "notify", "no member notify"},
        {"failing_script", "notify", "script failed"},
    };
    lua_State* L = State();
    for (const auto& one : cases)
    {
        const int top = lua_gettop(L);
        try
        {
            Host().GetModuleMethod(wxString(one.id), wxString(one.method));
            ADD_FAILURE() << one.id << " gave no error";
        }
        catch (const luabind::error&)
        {
            // Stops the test at a wrong height, where the top value need not be the message.
            ASSERT_EQ(top + 1, lua_gettop(L)) << one.id;
            EXPECT_STREQ(one.message, lua_tostring(L, -1));
            Host().AdjustLuaStack(1);
        }
    }
    // The script of an extension without its table runs at every attempt.
    EXPECT_EQ("2", LuaValue("not_table_runs"));
}

// Globals guarded by a strict mode raise on unknown names; the lookup must
// turn that into the extension's error rather than an unprotected one.
TEST(LuaInterpreterTest, GlobalsWithRaisingMetamethodsAreReadInProtectedMode)
{
    CStackCheck stack;
    // Level 0 keeps Lua from putting a position before the message, so the whole text can be
    // compared: "undeclared " followed by the name looked up.
    RunLua("setmetatable(_G, { __index = function(_, name) error('undeclared ' .. name, 0) end })");
    lua_State* L = State();
    try
    {
        Host().GetModuleMethod(wxString(wxT("undeclared_extension")), wxString(wxT("notify")));
        ADD_FAILURE() << "no error";
    }
    catch (const luabind::error&)
    {
        EXPECT_STREQ("undeclared undeclared_extension", lua_tostring(L, -1));
        Host().AdjustLuaStack(1);
    }
    // The metatable sits on the shared globals; left in place, it would make later tests raise
    // whenever they read an unset name.
    RunLua("setmetatable(_G, nil)");
}

// xpcall's message handler is called by the interpreter itself, straight
// from the error, whatever guard the program keeps around it: it sees the
// levels and the traceback that lua5.1 shows for the same script.
TEST(LuaInterpreterTest, AMessageHandlerSeesTheStackAsTheErrorLeftIt)
{
    const std::string script = QM_TEST_FIXTURES "/handler_stack.lua";
    const std::string ours = LuaValue("dofile('" + script + "')");
    std::string stock;
    // Needs lua5.1 at this path. The script name passes through shell and Lua quotes, so the
    // fixture folder must not contain quote characters.
    FILE* lua = popen(("/usr/bin/lua5.1 -e \"io.write(dofile('" + script + "'))\"").c_str(), "r");
    ASSERT_NE(nullptr, lua);
    char buffer[4096];
    for (size_t got; (got = fread(buffer, 1, sizeof buffer, lua)) > 0;)
        stock.append(buffer, got);
    // The output has been read to its end by now; the exit status shows that the stock interpreter
    // itself did not fail.
    ASSERT_EQ(0, pclose(lua));
    // Guards the comparison below, which two equally empty or useless outputs would also satisfy.
    ASSERT_NE(std::string::npos, stock.find("in function 'raises'")) << stock;
    EXPECT_EQ(stock, ours);
}

TEST(LuaInterpreterTest, SuiteNamesArePublishedInOrder)
{
    // Starting from an empty table, the names found afterwards can only come from this call.
    RunLua("Quillmere_suite_name_collection = {}");
    Host().PrepareSuiteNames();
    EXPECT_EQ("alpha beta", LuaValue("table.concat(Quillmere_suite_name_collection, ' ')"));

    // Without its table (the start-up module did not make it) nothing breaks.
    RunLua("Quillmere_suite_name_collection = nil");
    CErrorCapture errors;
    Host().PrepareSuiteNames();
    EXPECT_EQ("Quillmere_suite_name_collection is not a lua table.\n", errors.Text());
}

namespace
{
// Runs after the holder's own exit handler, which was registered later.
void UseAfterDestruction()
{
    try
    {
        // Exit code 3 stands for the expected exception, and 4 for a call that returned as if the
        // holder were still alive.
        CLuaInterpreterHolder::Instance();
    }
    catch (const std::logic_error& failure)
    {
        std::fprintf(stderr, "%s\n", failure.what());
        std::fflush(stderr);
        std::error_code ignored;
        // _Exit skips the remaining exit handlers, so the test's home folder is removed here; the
        // error code form does not throw if that fails.
        std::filesystem::remove_all(Narrow(qmtest::TestHome()), ignored);
        std::_Exit(3);
    }
    std::_Exit(4);
}
}

TEST(LuaInterpreterDeathTest, UseAfterExitDestructionIsADeadReference)
{
    // This style starts the test program anew for the child, so the holder does not yet exist when
    // the exit handler is registered. Handlers run in reverse order, which puts
    // UseAfterDestruction after the holder's destruction.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            std::atexit(UseAfterDestruction);
            CLuaInterpreterHolder::Instance();
            std::exit(0);
        },
        testing::ExitedWithCode(3), "Dead Reference Detected");
}

TEST(LuaInterpreterTest, APackageEntryExpandingBeyondTheCapIsRefused)
{
    const wxString dir = qmtest::MakeTempDir(wxT("bomb"));
    const wxString package = dir + wxT("/bomb.zip");
    {
        // Compressed, the entry takes a few kilobytes of the package.
        wxFFileOutputStream file(package);
        // Both streams end with the inner block, so the package is complete on disk before its
        // size is read.
        wxZipOutputStream zip(file, 9);
        zip.PutNextEntry(wxT("main.lua"));
        const std::string block(1 << 20, ' ');
        // The loop also runs when the count equals the cap, so the entry ends up one block beyond
        // it: with a cap of 16 MiB, 17 blocks of 1 MiB are written.
        for (size_t written = 0; written <= CScriptSource::kMaxPackageEntryBytes; written += block.size())
            zip.Write(block.data(), block.size());
        ASSERT_TRUE(zip.Close());
    }
    // The package itself stays below 1 MiB, which shows that the refusal concerns the expanded
    // size and not the size on disk.
    ASSERT_LT(wxFileName::GetSize(package), wxULongLong(1 << 20));
    EXPECT_EQ(CScriptSource::EStatus::TooLarge, CScriptSource(package + wxT("#zip:main.lua")).GetStatus());
    EXPECT_EQ("'" + Narrow(package) + "#zip:main.lua' expands to more than 16 MB; a packaged script may not be larger.",
              Execute(package + wxT("#zip:main.lua")));
}
