#pragma once

#include <functional>
#include <string>

struct lua_State;

// Whether a save may put its text in place of the file it writes, asked by
// the writer just before the step after which the file no longer holds what
// another program may have written there since the save began
// (CFileReplace::AskBeforeReplacing, platform/FileReplace.h: the rename of a
// save in one step, the first change of the file written in place).
//
// Whoever runs a save through the plugins (an editor view saving its file)
// opens a CReplaceCheck for the file for as long as it runs them, with the
// judge of that file: its version against the one the save may replace and,
// where it changed, the user's answer. A writer asks about the file its path
// names: the innermost check open for that same file answers (a link or
// another spelling of the path is the same file); a file no check is open for
// (a plugin's own file, a save outside the program) may be replaced. Checks
// come and go on the UI thread.
//
// A judge that cannot give its answer (it throws) keeps the file as it is,
// and the save says why, as a failed save does: Failed, with the reason.
//
// A native Lua module holds its own copy of what it compiles of this layer,
// not the program's: it asks through the door the program's interpreter
// keeps in the Lua registry under kLuaDoor, a C function called
//     door(path)
// with the path as the writer was given it, which answers one of the words
// of EAnswer (Word), and after "failed" the reason. Where the registry
// holds no function there (the stock interpreter), the file is replaced, as
// a writer with no one to ask does; a door put there by a script that
// raises or answers anything else has failed, and keeps the file.
class CReplaceCheck
{
public:
    enum class EAnswer
    {
        Replace,         // the file is the version the save may replace, or the user said to overwrite it
        Keep,            // it changed since the save began, and is left as it now is
        DocumentChanged, // the text saved changed while the user was asked: it is not the one written
        Failed           // no answer could be had (FailureText says why): the file is kept
    };
    using Judge = std::function<EAnswer()>;

    static constexpr const char* kLuaDoor = "quillmere.may_replace";

    CReplaceCheck(std::string path, Judge judge);
    ~CReplaceCheck();
    CReplaceCheck(const CReplaceCheck&) = delete;
    CReplaceCheck& operator=(const CReplaceCheck&) = delete;

    // The answer for a writer about to replace the file at the path.
    static EAnswer Ask(const std::string& path);

    // The door's word for an answer, and the answer a word gives (Failed
    // for anything that is none of them, or null).
    static const char* Word(EAnswer answer);
    static EAnswer FromWord(const char* word);
    // What a save that got no answer says, in the suite's words, with the
    // reason the judge or the door gave.
    static std::string FailureText(const std::string& reason);

    // Puts the door in the interpreter's registry.
    static void OpenLuaDoor(lua_State* L);

private:
    static int LuaDoor(lua_State* L);

    CReplaceCheck* m_outer;
    std::string m_path;
    Judge m_judge;

    // The innermost check open.
    static CReplaceCheck* s_open;
};
