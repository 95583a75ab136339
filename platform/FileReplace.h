#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <sys/stat.h>

#include "platform/ByteDigest.h"
#include "platform/FileVersion.h"

// Replaces a user file in one step; every writer of the user's files goes
// through here, the program's own and the suite's (through the qmsave module,
// which compiles this file in).
//
// The bytes go to a temporary file in the target's own folder, created
// exclusively and never through a link (O_CREAT|O_EXCL|O_NOFOLLOW), under a
// name no other file has and no one can guess:
//     "." <target's name, cut to kMaxStemLength bytes> "." <process id> "-" <12 random letters> ".qmsave"
// (at most 232 bytes, within every file system's name limit). It is created
// readable by its owner only, so no other user can open it while the new text
// goes in; once the last byte is written it is cut to what was written (the
// room reserved ahead is no part of the text), flushed and given the owner,
// group and permission bits the old file had when the replacement began,
// where the user may give them (a new file: read and write for all under the
// process's umask, and at most the bits a writer limits it to; one that
// follows a file moved aside, that file's), synced to
// disk and renamed over the target; the folder is
// synced last, so a reader never sees half a file and a crash leaves the old
// file or the new one. A name that by then holds another file than the one
// the replacement began with (another user's, swapped in through a folder
// open to all) is not replaced: Replaced, and the temporary file goes.
//
// A linked target is written where the link points, so the link survives. The
// links are resolved here, so the kernel's protection of links in shared
// folders does not apply and is done here instead: a link is followed only
// when the user or root owns it, or when its owner also owns the folder that
// holds it and no one else may write in that folder. Any other link (planted
// in /tmp, or swapped for the file in a folder open to all) is refused
// (LinkRefused) before anything is created.
//
// A target that is not a regular file, a link to nothing and a file without
// write permission are refused before anything is created. A writable file in
// a folder that takes no new file gives FolderRefused: only a write in place
// (EReplaceMode::InPlace, chosen by the user) can save it. On any failure the
// old file stays whole, the temporary file is removed and the result carries
// the system's error.
//
// In place, the target itself is opened (never created, never through a
// link), written from its start, cut to the new length and synced: no
// temporary file, but a failure half-way leaves a file that is partly new.
// A writer that knows the new length reserves it first (Reserve): the file's
// blocks are allocated for the whole new text before its first byte is
// overwritten, so a full disk or a file-size limit fails while the file is
// still as it was (Outcome().partlyWritten tells the two apart); a text
// longer than the process may write (RLIMIT_FSIZE) fails there too, on any
// file system. The file opened in place must be the one examined at the
// start (Replaced otherwise). Where the
// file system allocates nothing ahead, the part beyond the old end is
// written with zeros instead, which takes the same blocks; a failure there
// cuts the file back to its old length, as does a discard before the first
// byte was overwritten.
//
// Whoever owns the text may be asked, once, just before the step after
// which the target no longer holds what another program may have written
// there since the replacement began (AskBeforeReplacing): in one step, the
// rename, asked once the temporary file is synced and the name still holds
// the file the replacement began with (and looked at again after the
// answer, which may take a user a while); in place, the first change of
// the file (the room reserved, the first byte, the cut), since nothing
// after it could leave the file as another program left it. A "no" leaves
// the file as it now is and removes the temporary file: Kept.
//
// A replacement that is done knows the version it put in place (Written):
// the digest of the bytes written and the stamp of the file they went to,
// taken of the file written, not of whatever the name holds a moment later,
// when another program may have written it. In one step the stamp is the
// one the file had just before its rename, but for the change time the
// rename gives it: where the name holds a file that moved in any other way
// by then, the version noted is the one before the rename, which no longer
// stands there. In place it is the file's once its last byte is written
// and synced.
//
// A temporary file of this form for the same target, a regular file owned by
// the user, whose process no longer runs (a save that was killed) is removed
// when the next replacement of that target starts, in either mode.
enum class EReplaceResult
{
    Done,
    CannotOpen,     // the target is refused or the temporary file cannot be created
    LinkRefused,    // the target is a link of another user that is not followed
    FolderRefused,  // the target may be written, but its folder takes no temporary file
    WriteFailed,    // writing, keeping the attributes, flushing or renaming failed
    Replaced,       // the name no longer holds the file the replacement began with
    Kept            // asked before the final step, the owner of the text kept the file as it is
};

enum class EReplaceMode
{
    Atomic,  // through a temporary file renamed over the target
    InPlace  // the target itself rewritten: for a folder that takes no new file
};

struct SReplaceOutcome
{
    EReplaceResult result = EReplaceResult::Done;
    int error = 0;   // the system's error number when not Done
    // In place only: the failure came after the first byte of the old text
    // was overwritten, so the file now holds part of the new text.
    bool partlyWritten = false;

    bool Done() const { return result == EReplaceResult::Done; }
    // The system's own description of the error, such as "Permission denied";
    // for a refused link, why it is not followed.
    std::string ErrorText() const;
};

// One replacement written in pieces: the temporary file is created by the
// constructor, Write adds bytes, Commit puts the file in place. A replacement
// that is destroyed or discarded before Commit removes its temporary file and
// leaves the target alone.
class CFileReplace
{
public:
    static constexpr std::size_t kMaxStemLength = 200;

    explicit CFileReplace(const std::string& path, EReplaceMode mode = EReplaceMode::Atomic);
    ~CFileReplace();
    CFileReplace(const CFileReplace&) = delete;
    CFileReplace& operator=(const CFileReplace&) = delete;

    // Done while the temporary file is open and nothing has failed; else why not.
    const SReplaceOutcome& Outcome() const { return m_outcome; }
    // In place: whether the old text has been touched (written over or cut).
    bool OldTextTouched() const { return m_overwriting; }
    // The temporary file's path (empty when none was made, and in place).
    const std::string& TemporaryPath() const { return m_temp; }

    // Allocates room for the whole new text of `length` bytes before any is
    // written (see the header comment); false once anything failed. A file
    // system that cannot allocate ahead costs a temporary file nothing.
    bool Reserve(std::uint64_t length);
    // A new file (none stood at the name when the replacement began) gets
    // at most these permission bits, besides the umask's limit: a copy of a
    // private file stays private.
    void LimitNewFileBits(mode_t bits) { m_newFileBits = bits & 0666; }
    // A new file written where a file of the user's was just moved aside
    // (a damaged settings file kept as "….bak") takes that file's owner,
    // group and permission bits, as a replacement of it would have: a
    // private file does not come back readable by all. A file standing at
    // the name when the replacement began keeps its own.
    void NewFileTakesAttributesOf(const struct stat& movedAside)
    {
        m_movedAside = movedAside;
        m_followsMovedAside = true;
    }
    // A file whose loss a crash makes harmless (one the program writes
    // again at its next start) is renamed into place without waiting for
    // the disk: readers still never see half a file while the system runs.
    void LeaveFlushToTheSystem() { m_flush = false; }
    // Whether the file may be replaced, asked once just before the final
    // step (see the header comment); without it, it may.
    void AskBeforeReplacing(std::function<bool()> mayReplace) { m_mayReplace = std::move(mayReplace); }
    // Appends bytes; false once anything failed (see Outcome).
    bool Write(const char* bytes, std::size_t length);
    // Puts the written bytes in place of the target. After it, and after a
    // failure, the object writes nothing more.
    SReplaceOutcome Commit();
    // Removes the temporary file; the target stays as it was.
    void Discard();
    // After a commit that is done, the version put in place (see the header
    // comment); a stamp that is not valid before.
    const SKnownVersion& Written() const { return m_version; }

    // Why a replacement of `path` would be refused before anything is made
    // (see the header comment: not a regular file, a link to nothing or one
    // not followed, a read-only file); Done when it would be tried. Nothing
    // is created or removed.
    static SReplaceOutcome Refusal(const std::string& path);

    // Whether a file name has the form of a temporary file of the target
    // name (see the header comment); the process id it names in *pid.
    static bool IsTemporaryName(const std::string& name, const std::string& targetName, long* pid = nullptr);

private:
    void Fail(EReplaceResult result, int error);
    // In place: false, the replacement failed, when the owner keeps the
    // file untouched.
    bool MayTouchInPlace();
    bool Asked();
    // The attributes the new file takes over (see KeepAttributes); null for
    // a new file of its own.
    const struct stat* AttributesToKeep() const;
    EReplaceResult CheckBeforeRename();
    // Notes the version put in place by the rename of the file whose
    // status, just before it, was `written`.
    void NoteWritten(const struct stat& written);
    SReplaceOutcome CommitInPlace();
    int ReserveInPlace(std::uint64_t length);

    SReplaceOutcome m_outcome;
    std::string m_target;   // the file itself, links resolved
    // The file at the start (st_nlink 0: there was none), whose attributes
    // the new one takes.
    struct stat m_original = {};
    std::string m_temp;
    int m_fd = -1;
    bool m_inPlace = false;
    // In place: a write into the old text was tried; the length the file had
    // before Reserve grew it (-1: not grown).
    bool m_overwriting = false;
    long long m_oldLength = -1;
    long long m_written = 0;
    CByteDigest m_digest;
    // The version put in place, once done.
    SKnownVersion m_version;
    mode_t m_newFileBits = 0666;
    struct stat m_movedAside = {};
    bool m_followsMovedAside = false;
    bool m_flush = true;
    std::function<bool()> m_mayReplace;
    // The owner's answer, once asked.
    bool m_asked = false;
    bool m_replaceAllowed = true;
};

enum class EFlush
{
    Waited,          // the file and its folder are on the disk when it returns
    LeftToTheSystem  // see CFileReplace::LeaveFlushToTheSystem
};

SReplaceOutcome ReplaceFileContents(const std::string& path, const std::string& bytes,
                                    EFlush flush = EFlush::Waited);
