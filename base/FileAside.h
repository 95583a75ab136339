#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <wx/string.h>

// The files the program keeps for the user and reads at start-up (the
// settings, the recent-file lists, the colour schemes) stay small: the
// shipped settings are one kilobyte, a scheme twenty. One far larger is
// damaged or planted, and reading it would stall the start for seconds and
// take many times its size in memory. Such a file is moved aside to the
// first free name "<file>.bak", "<file>.bak2", ... (so the user keeps it to
// look at, and the next start is not stalled again), and the user is told
// in a box.
class CFileAside
{
public:
    // No file of that kind the program writes comes near this many bytes.
    static constexpr std::size_t kLargestKeptFile = 4 * 1024 * 1024;

    // What a link kept in place has its target given: the bytes the
    // program would put at a name left free, asked for only then (a scheme
    // read from the program's folder); null, or no function, leaves the
    // target as it is.
    using StandIn = std::function<const std::string*()>;

    // The first name beside the file that holds nothing yet.
    static std::string FreeBackupName(const std::string& path);

    // Keeps a damaged file aside under FreeBackupName, so that no later
    // start, finding the file damaged again, writes over what an earlier one
    // kept. The file is renamed; a file the user linked from elsewhere (a
    // dotfiles folder) stays linked, whatever its size, its bytes copied
    // aside instead, and its target is what the program writes next. A file
    // the program does not write again by itself (a colour scheme) gives
    // `standIn`, so that the next start finds the target sound and keeps
    // nothing more. The name kept, or empty with errno set when the file
    // could not be kept.
    static std::string KeepAside(const std::string& path, const StandIn& standIn = StandIn());

    // When `path` is a file larger than kLargestKeptFile (measured, not
    // read), keeps it aside (KeepAside with `standIn`) and tells the user,
    // whose file it was given by `what` ("Your list of recent files"). True
    // when the file must not be read, whether or not it could be kept.
    static bool SetAsideWhenOversized(const std::string& path, const wxString& what, const StandIn& standIn);

private:
    // The bytes of the file `path` names (links followed) copied to the
    // new file `backup` in pieces: a target of any size costs no more memory
    // than a piece.
    static bool CopyBytes(const std::string& path, const std::string& backup);
};
