#include "scripting/ScriptDocuments.h"

#include <cstdlib>
#include <map>
#include <memory>
#include <set>

#include "editor/wxScintilla.h"

namespace
{
struct SRecord
{
    void* document;
    int scriptReferences;
    bool live;
};

struct SRegistry
{
    std::map<void*, SRecord*> live;                 // by document
    std::set<std::unique_ptr<SRecord>> records;     // every handle ever given out
    std::set<const void*> handles;

    SRecord* Find(void* handle) const
    {
        return handles.count(handle) ? static_cast<SRecord*>(handle) : nullptr;
    }
};

SRegistry& Registry()
{
    static SRegistry registry;
    return registry;
}

// Closes the records of the documents that are gone. Runs after every
// document member and whenever a control goes, before a new document can
// take a freed one's address.
void Sweep()
{
    auto& live = Registry().live;
    for (auto it = live.begin(); it != live.end();)
    {
        SRecord* record = it->second;
        if (record->scriptReferences > 0 || wxScintilla::AnyShows(record->document))
            ++it;
        else
        {
            record->live = false;
            it = live.erase(it);
        }
    }
}

SRecord* RecordOf(void* document)
{
    wxScintilla::SetControlGoneHook(&Sweep);
    Sweep();
    SRegistry& registry = Registry();
    auto found = registry.live.find(document);
    if (found != registry.live.end())
        return found->second;
    auto record = std::make_unique<SRecord>(SRecord{document, 0, true});
    SRecord* raw = record.get();
    registry.records.insert(std::move(record));
    registry.handles.insert(raw);
    registry.live[document] = raw;
    return raw;
}

[[noreturn]] void Refuse(lua_State* L, const char* member, const char* why)
{
    lua_pushfstring(L, "Error in %s (arg 2), %s", member, why);
    lua_error(L);
    std::abort();
}

// The live document of a handle; refuses nil (unless allowed) and stale handles.
void* DocumentOf(lua_State* L, const char* member, void* handle, bool nilAllowed)
{
    if (!handle)
    {
        if (!nilAllowed)
            Refuse(L, member, "a document is required");
        return nullptr;
    }
    Sweep();
    SRecord* record = Registry().Find(handle);
    if (!record || !record->live)
        Refuse(L, member, "the document no longer exists");
    return record->document;
}
}

void* CScriptDocuments::Handed(void* document)
{
    return document ? RecordOf(document) : nullptr;
}

void* CScriptDocuments::Created(void* document)
{
    if (!document)
        return nullptr;
    SRecord* record = RecordOf(document);
    record->scriptReferences = 1;
    return record;
}

void CScriptDocuments::SetDocPointer(lua_State* L, wxScintilla* control, void* handle)
{
    void* document = DocumentOf(L, "SetDocPointer", handle, true);
    // The control drops its document before it takes the new one: given its
    // own document, it would take a freed one.
    if (document && document == control->GetDocPointer())
        return;
    if (document)
        control->SetDocPointer(document);
    else
    {
        // The new empty document exists before the old one can go, so it
        // cannot take the old one's address unnoticed.
        void* fresh = control->CreateDocument();
        control->SetDocPointer(fresh);
        control->ReleaseDocument(fresh);
    }
    Sweep();
}

void CScriptDocuments::AddRefDocument(lua_State* L, wxScintilla* control, void* handle)
{
    // nil would make the component count a reference to the control's own document.
    void* document = DocumentOf(L, "AddRefDocument", handle, false);
    ++static_cast<SRecord*>(handle)->scriptReferences;
    control->AddRefDocument(document);
}

void CScriptDocuments::ReleaseDocument(lua_State* L, wxScintilla* control, void* handle)
{
    void* document = DocumentOf(L, "ReleaseDocument", handle, false);
    auto* record = static_cast<SRecord*>(handle);
    if (record->scriptReferences <= 0)
        Refuse(L, "ReleaseDocument", "the script holds no reference to the document");
    --record->scriptReferences;
    control->ReleaseDocument(document);
    Sweep();
}
