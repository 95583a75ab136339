#pragma once

#include "platform/luabind/lua_include.hpp"

class wxScintilla;

// The documents of the editing component that scripts hold as "void *"
// objects. The component counts references and frees a document with its
// last one, so a handle can outlive its document, and a new document can
// take a freed one's address. A script's handle is therefore a record of
// this class, not the document itself: one record per document for as long
// as the document lives, holding the references the script took
// (CreateDocument, AddRefDocument). A document that neither a script
// reference nor a live control keeps is gone: its record is closed, and the
// handle is refused from then on. So scripts never make the component use a
// freed document, nor free one a control shows.
class CScriptDocuments
{
public:
    // The handles for the results of GetDocPointer and CreateDocument (the
    // reference CreateDocument takes is the script's).
    static void* Handed(void* document);
    static void* Created(void* document);

    // The document members, given handles: a stale handle, or a release of a
    // reference the script does not hold, raises a Lua error naming the member.
    static void SetDocPointer(lua_State* L, wxScintilla* control, void* handle);
    static void AddRefDocument(lua_State* L, wxScintilla* control, void* handle);
    static void ReleaseDocument(lua_State* L, wxScintilla* control, void* handle);
};
