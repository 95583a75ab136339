// The file-saving module: qmsave.open(path) starts replacing a file in one
// step (platform/FileReplace.h says how: an exclusive temporary file under an
// unguessable name, synced, attributes kept, renamed over the target) and
// gives a writer object:
//
//   writer:write(bytes)  true, or nil and the system's reason
//   writer:commit()      true once the file is in place, or nil and the reason
//   writer:discard()     the temporary file goes; the target stays as it was
//
// qmsave.open gives nil and the system's reason when the target is refused or
// no temporary file can be made; a third value "folder" when the file itself
// may be written but its folder takes no new file (a read-only folder). Then
// qmsave.open(path, "in place") rewrites the file itself: not in one step, so
// only when the user chose it (a failure half-way leaves it partly new). A writer that is collected, or whose script
// fails, before commit removes its temporary file; one whose process dies
// leaves it to be removed by the next save of that file. After commit or
// discard a writer takes nothing more (a Lua error). Before the file is
// replaced (in place: first written) the program is asked whether it still
// may be (platform/ReplaceCheck.h); kept, the writer gives nil, "the file
// changed on disk while it was saved" and the kind "changed"; a check that
// failed keeps the file too, and gives its reason with no kind.
//
// Saving a document in one call (ControlSaver.h gives the steps):
//
//   qmsave.save(view, path, encoding [, how])
//                                 true once the file holds the view's text;
//                                 or nil, the reason and, where the user
//                                 has a way out, its kind
//
// encoding is "UTF-8", "UTF-8 BOM" (the text after its mark) or "Latin-1"
// (a character Latin-1 cannot hold refuses the save, kind "latin1", before
// the file is touched); how is "replace" (the default: in one step, as
// qmsave.open) or "in place". A folder that takes no new file gives the
// system's reason and the kind "folder". Other reasons end in whether the
// file is left as it was or, in place, is now partly written; among them
// "the document changed while it was saved" (the view's text changed between
// the check and the write) and "the file was replaced while it was saved"
// (another file took the name meanwhile, and is left as it is). The kind
// "changed" comes with "the file changed on disk while it was saved": asked
// before the file was replaced (in place: first touched), the program kept
// it as another program left it; a check of the program's that failed
// keeps it too, and says why, with no kind. An error
// raised by the view is raised again once the file is committed or the
// temporary file removed; in place, its text says when the file is now
// partly written. A save that put its file in place tells the program,
// through the door of platform/TextVersionDoor.h, the version it wrote.
//
// Loading (modules/qmsave/TextFileReader.h says what is checked):
//
//   qmsave.read(path [, limit])   text, info
//   qmsave.fill(control, path, undoable [, limit [, was]])
//                                 info, once the control holds the text
//                                 (ControlFiller.h gives the messages sent;
//                                 TextFileStream.h how the file is read,
//                                 once: one that changes meanwhile is
//                                 "unreadable"); was, the encoding of the
//                                 text an undoable fill replaces, is what
//                                 Undo gives the document back
//
// info is { encoding = "UTF-8" | "UTF-8 BOM" | "Latin-1", eol = the
// control's mode, bom = boolean, size = the file's bytes }. A fill that
// completed tells the program which version of the file the control now
// holds (platform/TextVersionDoor.h), whoever called it. A file that is
// not taken gives nil, a kind and a detail, and the control is not touched:
// "open" and the system's reason, "unreadable" and the reason (a folder, a
// pipe, a failed read), "nul", "size" and the file's size (over the limit),
// "grown" (over the limit once converted to UTF-8). A fill the program
// asked to stop (a request to end came while it ran) gives nil and
// "stopped", the control put back as for a refusal found half-way. The
// limit defaults to the largest document the control holds, 2 GiB less two
// bytes.
//
// Folders (FolderLister.h and FileCreator.h say how):
//
//   qmsave.create(path, bytes [, milliseconds])
//                                 true, or nil and "exists" or the reason;
//                                 with a wait, made on a worker, and nil and
//                                 "timeout" when the folder did not answer in
//                                 time (the file may still appear)
//   qmsave.list(folder, limit, milliseconds [, name])
//                                 names, more, sizes, times (seconds since
//                                 the epoch); or nil and "timeout" when the
//                                 folder did not answer in time, or "busy"
//                                 when it answers but was not read whole in
//                                 time, then how many milliseconds the
//                                 folder has given nothing (the next call
//                                 for that folder takes up the same listing:
//                                 a wait of 0 only looks whether it came);
//                                 or nil and the reason
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <string>

#include "modules/qmsave/ControlFiller.h"
#include "modules/qmsave/ControlSaver.h"
#include "modules/qmsave/FileCreator.h"
#include "modules/qmsave/FolderLister.h"
#include "modules/qmsave/ProgressReport.h"
#include "modules/qmsave/ReplaceDoor.h"
#include "modules/qmsave/TextFileReader.h"
#include "modules/qmsave/TextFileStream.h"
#include "modules/rapidxml/LuaGuard.h"
#include "platform/FileReplace.h"
#include "platform/TestHold.h"
#include "platform/TextEncodings.h"
#include "platform/TextVersionDoor.h"

namespace
{
const char kMetatable[] = "qmsave.writer";

struct SWriter
{
    CFileReplace* replace;
    std::string* path;   // as given, for the program's question before the commit
};

int Refusal(lua_State* L, const std::string& reason, const char* kind = nullptr)
{
    lua_pushnil(L);
    lua_pushlstring(L, reason.data(), reason.size());
    if (!kind)
        return 2;
    lua_pushstring(L, kind);
    return 3;
}

// `checkFailed`: why the program's check before the file was first changed
// failed, which kept it; empty when it did not.
int Answer(lua_State* L, const SReplaceOutcome& outcome, const std::string& checkFailed = std::string())
{
    if (!outcome.Done() && !checkFailed.empty())
        return Refusal(L, checkFailed + "; the file is left as it was");
    if (!outcome.Done())
        return Refusal(L, outcome.ErrorText(), outcome.result == EReplaceResult::Kept ? "changed" : nullptr);
    lua_pushboolean(L, 1);
    return 1;
}

SWriter* Check(lua_State* L)
{
    return static_cast<SWriter*>(luaL_checkudata(L, 1, kMetatable));
}

CFileReplace* Open(lua_State* L)
{
    CFileReplace* replace = Check(L)->replace;
    if (!replace)
        luaL_error(L, "the writer is closed");
    return replace;
}

void Close(SWriter* writer)
{
    delete writer->replace;
    writer->replace = nullptr;
    delete writer->path;
    writer->path = nullptr;
}

int OpenWriter(lua_State* L)
{
    std::size_t length = 0;
    const char* path = luaL_checklstring(L, 1, &length);
    const char* const modes[] = {"replace", "in place", nullptr};
    const EReplaceMode mode = luaL_checkoption(L, 2, "replace", modes) == 1 ? EReplaceMode::InPlace : EReplaceMode::Atomic;
    // A NUL byte would end the path early and name another file.
    if (std::strlen(path) != length || length == 0)
        return Refusal(L, std::strerror(length == 0 ? ENOENT : EINVAL));
    auto* writer = static_cast<SWriter*>(lua_newuserdata(L, sizeof(SWriter)));
    writer->replace = nullptr;
    writer->path = nullptr;
    luaL_getmetatable(L, kMetatable);
    lua_setmetatable(L, -2);
    return RunGuarded(L, [&] {
        writer->path = new std::string(path, length);
        writer->replace = new CFileReplace(path, mode);
        const SReplaceOutcome outcome = writer->replace->Outcome();
        if (outcome.Done())
            return 1;
        Close(writer);
        return Refusal(L, outcome.ErrorText(), outcome.result == EReplaceResult::FolderRefused ? "folder" : nullptr);
    });
}

// The program is asked before the file is first changed (at the commit, or
// in place at the first write), as a view's save asks it; what it is asked
// with is pushed before the file is touched, above the call's arguments,
// and the question goes with the call.
void AskTheProgramFirst(lua_State* L, SWriter* writer, std::string& checkFailed)
{
    lua_pushlstring(L, writer->path->data(), writer->path->size());
    const int path = lua_gettop(L);
    CReplaceDoor::Push(L);
    const int door = lua_gettop(L);
    writer->replace->AskBeforeReplacing([L, door, path, &checkFailed] {
        std::string reason;
        const CReplaceCheck::EAnswer answer = CReplaceDoor::Ask(L, door, path, reason);
        if (answer == CReplaceCheck::EAnswer::Failed)
            checkFailed = CReplaceCheck::FailureText(reason);
        return answer == CReplaceCheck::EAnswer::Replace;
    });
}

int Write(lua_State* L)
{
    SWriter* writer = Check(L);
    CFileReplace* replace = Open(L);
    std::size_t length = 0;
    const char* bytes = luaL_checklstring(L, 2, &length);
    lua_settop(L, 2);
    std::string checkFailed;
    AskTheProgramFirst(L, writer, checkFailed);
    const int results = RunGuarded(L, [&] {
        if (replace->Write(bytes, length))
        {
            lua_pushboolean(L, 1);
            return 1;
        }
        return Answer(L, replace->Outcome(), checkFailed);
    });
    replace->AskBeforeReplacing(nullptr);
    return results;
}

int Commit(lua_State* L)
{
    SWriter* writer = Check(L);
    CFileReplace* replace = Open(L);
    lua_settop(L, 1);
    std::string checkFailed;
    AskTheProgramFirst(L, writer, checkFailed);
    return RunGuarded(L, [&] {
        const SReplaceOutcome outcome = replace->Commit();
        Close(writer);
        return Answer(L, outcome, checkFailed);
    });
}

int Discard(lua_State* L)
{
    Close(Check(L));
    return 0;
}

int ToString(lua_State* L)
{
    SWriter* writer = Check(L);
    lua_pushfstring(L, writer->replace ? "qmsave writer (%p)" : "qmsave writer (%p, closed)", writer);
    return 1;
}

// ---- loading ----

const lua_Number kDocumentLimit = 2147483647.0 - 1;

const char* CheckPath(lua_State* L, int index)
{
    std::size_t length = 0;
    const char* path = luaL_checklstring(L, index, &length);
    // A NUL byte would end the path early and name another file.
    if (std::strlen(path) != length)
        luaL_argerror(L, index, "the path holds a NUL byte");
    return path;
}

std::uint64_t CheckLimit(lua_State* L, int index)
{
    const lua_Number limit = luaL_optnumber(L, index, kDocumentLimit);
    luaL_argcheck(L, limit >= 0 && limit <= kDocumentLimit, index, "the limit is outside 0 to 2 GiB");
    return static_cast<std::uint64_t>(limit);
}

int Refused(lua_State* L, const CTextFileReader::SResult& result)
{
    using EFailure = CTextFileReader::EFailure;
    lua_pushnil(L);
    switch (result.failure)
    {
    case EFailure::Open:
        lua_pushliteral(L, "open");
        lua_pushstring(L, std::strerror(result.error));
        return 3;
    case EFailure::NotRegular:
        lua_pushliteral(L, "unreadable");
        lua_pushliteral(L, "it is not a regular file");
        return 3;
    case EFailure::Unreadable:
        lua_pushliteral(L, "unreadable");
        lua_pushstring(L, std::strerror(result.error));
        return 3;
    case EFailure::Nul:
        lua_pushliteral(L, "nul");
        return 2;
    case EFailure::TooLarge:
        lua_pushliteral(L, "size");
        lua_pushnumber(L, static_cast<lua_Number>(result.size));
        return 3;
    case EFailure::Grown:
    case EFailure::None:
        break;
    }
    lua_pushliteral(L, "grown");
    return 2;
}

void PushInfo(lua_State* L, const CTextFileReader::SResult& result)
{
    lua_createtable(L, 0, 4);
    lua_pushstring(L, result.encoding);
    lua_setfield(L, -2, "encoding");
    lua_pushinteger(L, result.eol);
    lua_setfield(L, -2, "eol");
    lua_pushboolean(L, result.bom);
    lua_setfield(L, -2, "bom");
    lua_pushnumber(L, static_cast<lua_Number>(result.size));
    lua_setfield(L, -2, "size");
}

int Read(lua_State* L)
{
    const char* path = CheckPath(L, 1);
    const std::uint64_t limit = CheckLimit(L, 2);
    return RunGuarded(L, [&] {
        const CTextFileReader::SResult result = CTextFileReader::Read(path, limit);
        if (result.failure != CTextFileReader::EFailure::None)
            return Refused(L, result);
        lua_pushlstring(L, result.text.data(), result.text.size());
        PushInfo(L, result);
        return 2;
    });
}

// The file is checked piece by piece as it is handed over, read once. A
// refusal the first piece finds leaves the control untouched; a later one
// puts it back (ControlFiller.h). A control's error is raised only once the
// frames holding the file are gone: raising unwinds with longjmp.
int Fill(lua_State* L)
{
    luaL_checkany(L, 1);
    const char* path = CheckPath(L, 2);
    const bool undoable = lua_toboolean(L, 3) != 0;
    const std::uint64_t limit = CheckLimit(L, 4);
    const char* was = luaL_optstring(L, 5, nullptr);
    lua_settop(L, 5);
    using EOutcome = CControlFiller::EOutcome;
    EOutcome outcome = EOutcome::Filled;
    SKnownVersion read;
    const int results = RunGuarded(L, [&] {
        CTextFileStream text(path, limit, CControlFiller::kLastPiece);
        if (text.Result().failure != CTextFileReader::EFailure::None)
            return Refused(L, text.Result());
        CControlFiller filler(L, 1, path);
        outcome = filler.Fill(text, undoable, was);
        if (outcome == EOutcome::Filled)
        {
            read = text.Version();
            PushInfo(L, text.Result());
            return 1;
        }
        if (outcome == EOutcome::ControlFailed)
            return 1;
        lua_settop(L, 5);
        if (outcome == EOutcome::Refused)
            return Refused(L, text.Result());
        lua_pushnil(L);
        if (outcome == EOutcome::Stopped)
        {
            lua_pushliteral(L, "stopped");
            return 2;
        }
        lua_pushliteral(L, "unreadable");
        lua_pushstring(L, filler.ReadError().c_str());
        return 3;
    });
    if (outcome == EOutcome::ControlFailed)
        return lua_error(L);
    // The control now holds the file as it was read.
    if (read.stamp.valid)
        CTextVersionDoor::Tell(L, 1, path, read);
    return results;
}

// ---- saving a view ----

// Called protected by the saver with (GetBytes, view, from, to): the view's
// bytes in that range, checked to be what was asked for, so that the saver
// never reads past a piece.
int FetchPiece(lua_State* L)
{
    const lua_Number from = luaL_checknumber(L, 3);
    const lua_Number to = luaL_checknumber(L, 4);
    lua_settop(L, 4);
    lua_call(L, 3, 1);
    std::size_t length = 0;
    if (lua_type(L, -1) == LUA_TSTRING && (lua_tolstring(L, -1, &length), static_cast<lua_Number>(length) == to - from))
        return 1;
    return luaL_error(L, "the view's GetBytes(%f, %f) gave no text of %f bytes", from, to, to - from);
}

// Called protected by the saver: a step of the collector as large as the
// piece it read, in kilobytes (a finaliser may raise).
int CollectStep(lua_State* L)
{
    lua_gc(L, LUA_GCSTEP, static_cast<int>(lua_tonumber(L, 1)));
    return 0;
}

static_assert(static_cast<int>(CControlSaver::EEncoding::Utf8) == TextEncodings::Utf8 &&
                  static_cast<int>(CControlSaver::EEncoding::Utf8Bom) == TextEncodings::Utf8Bom &&
                  static_cast<int>(CControlSaver::EEncoding::Latin1) == TextEncodings::Latin1,
              "the saver's encodings are in the order of their names");

int Save(lua_State* L)
{
    luaL_checkany(L, 1);
    const char* path = CheckPath(L, 2);
    const auto encoding =
        static_cast<CControlSaver::EEncoding>(luaL_checkoption(L, 3, nullptr, TextEncodings::kNames));
    const char* const modes[] = {"replace", "in place", nullptr};
    const bool inPlace = luaL_checkoption(L, 4, "replace", modes) == 1;
    const EReplaceMode mode = inPlace ? EReplaceMode::InPlace : EReplaceMode::Atomic;
    if (*path == '\0')
        return Refusal(L, std::strerror(ENOENT));
    // Everything the saver calls is found and made before any file is
    // opened: finding a method may run Lua code, making a function allocates.
    lua_settop(L, 4);
    lua_getfield(L, 1, "GetBytes");
    lua_getfield(L, 1, "SendMsg");
    lua_pushcfunction(L, FetchPiece);
    lua_pushcfunction(L, CollectStep);
    CReplaceDoor::Push(L);
    using EOutcome = CControlSaver::EOutcome;
    EOutcome outcome = EOutcome::Saved;
    bool partlyWritten = false;
    SKnownVersion written;
    const int results = RunGuarded(L, [&] {
        CControlSaver saver(L, {1, 5, 6, 7, 8, 2, 9});
        // The report goes with this scope, so its end is told before any
        // error of the view is raised.
        std::optional<CProgressReport> progress;
        CTestHold hold(path);
        std::uint64_t told = 0;
        saver.SetProgress([&](std::uint64_t done, std::uint64_t total) {
            if (!progress)
                progress.emplace(L, SWorkStep::EWork::Saving, path, total);
            progress->Advance(done - told);
            told = done;
            if (done > 0 && done < total)
                hold.At(CTestHold::EStage::Save, *progress);
        });
        outcome = saver.Save(path, encoding, mode);
        partlyWritten = saver.PartlyWritten();
        if (outcome == EOutcome::Saved)
        {
            written = saver.Written();
            if (progress)
                hold.At(CTestHold::EStage::Placed, *progress);
        }
        if (outcome == EOutcome::Refused)
            return Refusal(L, saver.Reason(), saver.Kind());
        lua_pushboolean(L, outcome == EOutcome::Saved);
        return 1;
    });
    // The view's text is now the file the save put in place, whatever the
    // name holds by now.
    if (outcome == EOutcome::Saved && written.stamp.valid)
        CTextVersionDoor::Tell(L, 1, path, written);
    if (outcome != EOutcome::ViewFailed)
        return results;
    lua_settop(L, 10);
    if (partlyWritten && lua_type(L, -1) == LUA_TSTRING)
    {
        lua_pushliteral(L, "; the file is now partly written");
        lua_concat(L, 2);
    }
    return lua_error(L);
}

// ---- folders ----

int CreationAnswer(lua_State* L, int error)
{
    if (error == 0)
    {
        lua_pushboolean(L, 1);
        return 1;
    }
    if (error == ETIMEDOUT)
        return Refusal(L, "timeout");
    return Refusal(L, error == EEXIST ? std::string("exists") : std::string(std::strerror(error)));
}

int Create(lua_State* L)
{
    const char* path = CheckPath(L, 1);
    std::size_t length = 0;
    const char* bytes = luaL_optlstring(L, 2, "", &length);
    if (lua_isnoneornil(L, 3))
        return CreationAnswer(L, CFileCreator::Create(path, bytes, length));
    const lua_Number wait = luaL_checknumber(L, 3);
    luaL_argcheck(L, wait >= 0 && wait <= 60000, 3, "the wait is outside 0 to 60000 ms");
    return RunGuarded(L, [&] {
        const std::string copy(bytes, length);
        return CreationAnswer(
            L, CFileCreator::CreateWithin(path, copy, std::chrono::milliseconds(static_cast<long>(wait))));
    });
}

// A listing that did not come in time goes on on its worker; the next look
// at the same folder waits for that worker instead of starting another, so
// a slow folder is listed at a later look and a stalled one holds one
// thread however often it is looked at.
struct SLateListing
{
    std::string folder;
    std::size_t limit = 0;
    std::string wanted;
    std::unique_ptr<CFolderLister> lister;
};

SLateListing& LateListing()
{
    static SLateListing late;
    return late;
}

// The names of a listing, then whether the folder holds more, then the
// sizes and the modification times of the names, in their order.
int PushListing(lua_State* L, const CFolderLister::SListing& listing)
{
    const int count = static_cast<int>(listing.files.size());
    lua_createtable(L, count, 0);
    lua_pushboolean(L, listing.more);
    lua_createtable(L, count, 0);
    lua_createtable(L, count, 0);
    int index = 0;
    for (const CFolderLister::SFile& file : listing.files)
    {
        ++index;
        lua_pushlstring(L, file.name.data(), file.name.size());
        lua_rawseti(L, -5, index);
        lua_pushnumber(L, static_cast<lua_Number>(file.size));
        lua_rawseti(L, -3, index);
        lua_pushnumber(L, static_cast<lua_Number>(file.modified));
        lua_rawseti(L, -2, index);
    }
    return 4;
}

// list(folder, limit, wait ms [, name]): the first names of the folder by
// their bytes, and the given name too when it is one of its files.
int List(lua_State* L)
{
    const std::string folder = CheckPath(L, 1);
    const lua_Number limit = luaL_checknumber(L, 2);
    const lua_Number wait = luaL_checknumber(L, 3);
    std::size_t length = 0;
    const char* name = luaL_optlstring(L, 4, "", &length);
    const std::string wanted(name, length);
    luaL_argcheck(L, limit >= 0 && limit <= 1e9, 2, "the limit is outside 0 to a billion");
    luaL_argcheck(L, wait >= 0 && wait <= 60000, 3, "the wait is outside 0 to 60000 ms");
    return RunGuarded(L, [&] {
        const auto most = static_cast<std::size_t>(limit);
        SLateListing& late = LateListing();
        std::unique_ptr<CFolderLister> lister =
            late.lister && late.folder == folder && late.limit == most && late.wanted == wanted
                ? std::move(late.lister)
                : std::make_unique<CFolderLister>(folder, most, wanted);
        const CFolderLister::SListing listing = lister->Wait(std::chrono::milliseconds(static_cast<long>(wait)));
        if (!listing.done)
        {
            late = {folder, most, wanted, std::move(lister)};
            lua_pushnil(L);
            lua_pushstring(L, listing.answering ? "busy" : "timeout");
            lua_pushnumber(L, static_cast<lua_Number>(listing.silent.count()));
            return 3;
        }
        if (listing.error != 0)
            return Refusal(L, std::strerror(listing.error));
        return PushListing(L, listing);
    });
}

const luaL_Reg kWriterMethods[] = {{"write", Write},     {"commit", Commit},     {"discard", Discard},
                                   {"__gc", Discard},    {"__tostring", ToString}, {nullptr, nullptr}};
const luaL_Reg kFunctions[] = {{"open", OpenWriter}, {"save", Save},     {"read", Read},          {"fill", Fill},
                               {"create", Create},   {"list", List},     {nullptr, nullptr}};
}

extern "C" __attribute__((visibility("default"))) int luaopen_qmsave(lua_State* L)
{
    luaL_newmetatable(L, kMetatable);
    lua_pushvalue(L, -1);
    lua_setfield(L, -2, "__index");
    luaL_register(L, nullptr, kWriterMethods);
    lua_pop(L, 1);

    luaL_register(L, "qmsave", kFunctions);
    lua_pushliteral(L, "qmsave v0.1, files replaced in one step");
    lua_setfield(L, -2, "_VERSION");
    return 1;
}
