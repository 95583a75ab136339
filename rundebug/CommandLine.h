#pragma once

#include <wx/arrstr.h>
#include <wx/string.h>

// A command line as a child process receives it: split into arguments by the
// toolkit's Unix rules (quotes group words, a backslash escapes the next
// character) and run without a shell, so ";", "|", "$VAR", globs and
// redirections reach the program as plain words.
//
// The program is looked up before the start as execvp will look it up in the
// child: a name with a "/" relative to the child's directory, any other name
// along PATH. On Linux a program that cannot be executed does not fail the
// start (the forked child reports it and ends), so this check is what tells a
// caller that nothing could be run.
class CCommandLine
{
public:
    explicit CCommandLine(const wxString& command);

    const wxArrayString& GetArguments() const { return m_arguments; }
    // The first word, or empty for a blank command.
    wxString GetProgram() const;

    // Why the command cannot be started in `directory` (empty: the editor's
    // own), or empty when it can.
    wxString CheckStart(const wxString& directory) const;

private:
    wxString FindProblemOfProgram(const wxString& directory) const;

    wxArrayString m_arguments;
};
