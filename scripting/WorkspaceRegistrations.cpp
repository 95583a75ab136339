/*
 * Describes the workspace panes to Lua as luabind class registrations. Three file-local builders
 * each return a scope, and the exported function chains them into the one its caller registers.
 * Lua names are set apart from the C++ ones, so when a member is renamed, only its pointer needs
 * to change and the string can stay.
 */
#include "scripting/WorkspaceRegistrations.h"

#include "pluginhost/LuaClass.h"
#include "workspace/FilelistView.h"
#include "workspace/ProjectView.h"
#include "workspace/PropertyView.h"
#include "workspace/RelationView.h"
#include "workspace/SnippetView.h"
#include "workspace/SymbolView.h"

namespace
{
// The key-based members, not the window's GetParent nor the core's own
// AddFileToFolder step.
using KeyToKey = std::string (CProjectView::*)(const std::string&);
using AddFile = bool (CProjectView::*)(const std::string&, const std::string&, const std::string&);

luabind::scope ProjectTree()
{
    using P = CProjectView;
    // A plain &P::Name compiles only while the class has one member function of that name; once
    // there are overloads, .def cannot deduce which is meant and a cast must pick one. The cast
    // also pins the signature: if the one-string GetParent changed its parameters, this would stop
    // compiling rather than bind something else.
    return LuaClass<CProjectView>("CProjectView")
        .def("IsEmpty", &P::IsEmpty)
        .def("AddSolution", &P::AddSolution)
        .def("AddProject", &P::AddProject)
        .def("AddFolderToProject", &P::AddFolder)
        .def("GetFirstChild", &P::GetFirstChild)
        .def("GetNextChild", &P::GetNextChild)
        .def("GetSolution", &P::GetSolution)
        .def("GetFirstSelected", &P::GetFirstSelected)
        .def("GetNextSelected", &P::GetNextSelected)
        .def("Delete", &P::Delete)
        .def("DeleteSelected", &P::DeleteSelected)
        .def("CloseSolution", &P::CloseSolution)
        .def("GetNodeInfo", &P::GetNodeInfo)
        .def("GetNodeType", &P::GetNodeType)
        .def("GetNodeText", &P::GetNodeText)
        .def("GetParent", static_cast<KeyToKey>(&P::GetParent))
        .def("SetAsStartUpProject", &P::SetAsStartUpProject)
        .def("IsStartUpProject", &P::IsStartUpProject)
        .def("Toggle", &P::Toggle)
        .def("ClearSolutionHistory", &P::ClearSolutionHistory)
        .def("RemoveSolutionHistory", &P::RemoveSolutionHistory)
        .def("AddFileToFolder", static_cast<AddFile>(&P::AddFileToFolder));
}

luabind::scope Views()
{
    using F = CFilelistView;
    using P = CPropertyView;
    // Each kind of property has its own Lua name, not one overloaded name: a Lua number does not
    // say whether it is meant as an integer or a float, so the script decides by calling Int or
    // Float. The name bool is no reserved word in Lua, so it works as a method name.
    return LuaClass<CRelationView>("CRelationView")
               .def("Clear", &CRelationView::Clear)
               .def("Add", &CRelationView::Add)
               .def("Display", &CRelationView::Display)
               .def("GetOption", &CRelationView::GetOption),
           LuaClass<CFilelistView>("CFilelistView")
               .def("Add", &F::Add)
               .def("AddFile", &F::AddFile)
               .def("Clear", &F::Clear)
               .def("Remove", &F::Remove)
               .def("Update", &F::UpdateList)
               .def("LookAgainIn", &F::LookAgainIn),
           LuaClass<CPropertyView>("CPropertyView")
               .def("Clear", &P::Clear)
               .def("bool", &P::AppendBoolean)
               .def("Int", &P::AppendInt)
               .def("Float", &P::AppendFloat)
               .def("Time", &P::AppendTime)
               .def("File", &P::AppendFile)
               .def("Dir", &P::AppendDir)
               .def("Text", &P::AppendText)
               .def("LongText", &P::AppendLongText);
}

luabind::scope OutlineAndSnippets()
{
    using S = CSnippetView;
    // The cast offers scripts just the Update that takes one string; a call whose arguments do not
    // match raises a Lua error from luabind.
    return LuaClass<CSymbolView>("CSymbolView")
               .def("Clear", &CSymbolView::Clear)
               .def("Update", static_cast<void (CSymbolView::*)(const std::string&)>(&CSymbolView::Update)),
           LuaClass<CSnippetView>("CSnippetView")
               .def("GetLexer", &S::GetLexer)
               .def("SetLexer", &S::SetLexer)
               .def("AddSnippet", &S::AddSnippet)
               .def("RemoveSnippet", &S::RemoveSnippet)
               .def("ClearSnippet", &S::ClearSnippet);
}
}

luabind::scope WorkspaceRegistrations()
{
    // Each operand must be a luabind scope for the overloaded comma to apply; the built-in comma
    // would drop all but the last.
    return ProjectTree(), Views(), OutlineAndSnippets();
}
