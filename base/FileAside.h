#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>
#include <wx/string.h>

#include "platform/FileReplace.h"

// The files the program keeps for the user and reads at start-up (the
// settings, the recent-file lists, the colour schemes) stay small: the
// shipped settings are one kilobyte, a scheme twenty. One far larger is
// damaged or planted, and reading it would stall the start for seconds and
// take many times its size in memory. Such a file is moved aside to the
// first free name "<file>.bak", "<file>.bak2", ... (so the user keeps it to
// look at, and the next start is not stalled again), and the user is told
// in Plugins Output.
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

    // Where a file's bytes are kept: the name, or empty and why not.
    struct SKept
    {
        std::string name;
        wxString why;
        // The file's owner, group and permission bits when keeping it left
        // its name free (the file renamed), for what is written there next.
        std::optional<struct stat> left;

        bool Kept() const { return !name.empty(); }
    };

    // The first name beside the file that holds nothing yet.
    static std::string FreeBackupName(const std::string& path);

    // Keeps a damaged file aside under FreeBackupName, so that no later
    // start, finding the file damaged again, writes over what an earlier one
    // kept. The file is renamed; a file the user linked from elsewhere (a
    // dotfiles folder) stays linked, whatever its size, its bytes copied
    // aside instead, and its target is what the program writes next. A file
    // the program does not write again by itself (a colour scheme) gives
    // `standIn`, so that the next start finds the target sound and keeps
    // nothing more.
    //
    // Bytes already kept are kept once: a file whose bytes one of its
    // "….bak" files already holds (a target that cannot take what the
    // program writes, found damaged again at every start) is kept as that
    // one, and no new copy stays. A copy is made private and takes at most
    // the permission bits of the file copied, so a private file stays so.
    // Only a file that keeps bytes is copied: a link to a file the kernel
    // makes up as it is read (under /proc or /sys: the program's own
    // environment, say) is not kept, nor anything but a regular file; a copy
    // takes at most the bytes the file stated when it was opened.
    static SKept KeepAside(const std::string& path, const StandIn& standIn = StandIn());

    // Writes `bytes` at `path` after KeepAside (platform/FileReplace.h): a
    // name it left free gets a new file with the owner, group and permission
    // bits of the file kept, as a replacement of it would have, so a private
    // file (a recent list of 0600) does not come back readable by all; a
    // link kept in place has its target replaced, which keeps its own.
    static SReplaceOutcome WriteInItsPlace(const std::string& path, const SKept& kept, const std::string& bytes,
                                           EFlush flush = EFlush::Waited);

    // When `path` is a file larger than kLargestKeptFile (measured, not
    // read), keeps it aside (KeepAside with `standIn`) and tells the user,
    // whose file it was given by `what` ("Your list of recent files"), once
    // in Plugins Output (COutputNotices): it is found before the window,
    // and nothing in a box there would let the user mend it. Where it was
    // kept (for WriteInItsPlace) when the file must not be read, whether or
    // not it could be kept; nothing when it may be read.
    static std::optional<SKept> SetAsideWhenOversized(const std::string& path, const wxString& what,
                                                      const StandIn& standIn = StandIn());

private:
    static SKept KeepRenamed(const std::string& path);
    static SKept KeepCopied(const std::string& path);
    // The bytes of the open file `from` (of `size` bytes and permission
    // bits `bits`) copied to the new file `backup` in pieces: a target of any
    // size costs no more memory than a piece.
    static bool CopyBytes(int from, off_t size, mode_t bits, const std::string& backup);
    // The earliest "….bak" file of `path` other than `except` whose bytes are
    // those of the open file `fd` of `size` bytes; empty when there is none.
    static std::string KeptAlready(const std::string& path, int fd, off_t size, const std::string& except);
};
