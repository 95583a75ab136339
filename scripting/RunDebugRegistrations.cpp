/*
 * Binds native view and manager classes to Lua by chaining member pointers onto class
 * registrations. Two file-local builders each return a list of classes, and the public function
 * joins the lists into one luabind scope for its caller. Building the scope calls none of the
 * bound members; the names reach a Lua state once the scope is registered there. The strings are
 * what scripts call, so changing one breaks scripts although the C++ still compiles.
 */
#include "scripting/RunDebugRegistrations.h"

#include "pluginhost/LuaClass.h"
#include "rundebug/BreakpointView.h"
#include "rundebug/CScopeManager.h"
#include "rundebug/CallStackView.h"
#include "rundebug/CompilationManager.h"
#include "rundebug/DebugRunLogView.h"
#include "rundebug/DebuggingManager.h"
#include "rundebug/RunningManager.h"
#include "rundebug/ThreadView.h"
#include "rundebug/VariableView.h"

namespace
{
using luabind::def;

// The unnamed namespace keeps this name local, so another source file can define its own Views()
// without a clash at link time.
luabind::scope Views()
{
    using B = CBreakpointView;
    // The commas between the chains are luabind's overloaded operator, which links scopes, so a
    // .def belongs to the LuaClass before it. Lua names may differ from the C++ ones: Log reaches
    // AppendLog, and Clear on the same view reaches ClearLog.
    return LuaClass<CBreakpointView>("CBreakpointView")
               .def("AddBreakpoint", &B::AddBreakpoint)
               .def("RemoveBreakpoint", &B::RemoveBreakpoint)
               .def("ClearAllBreakpoints", &B::ClearAllBreakpoints)
               .def("DisableBreakpoint", &B::DisableBreakpoint)
               .def("EnableBreakpoint", &B::EnableBreakpoint)
               .def("SetProcess", &B::SetProcess)
               .def("ClearProcess", &B::ClearProcess),
           LuaClass<CThreadView>("CThreadView").def("Clear", &CThreadView::Clear).def("Add", &CThreadView::Add),
           LuaClass<CCallStackView>("CCallStackView")
               .def("Clear", &CCallStackView::Clear)
               .def("Add", &CCallStackView::Add),
           LuaClass<CVariableView>("CVariableView").def("Clear", &CVariableView::Clear).def("Add", &CVariableView::Add),
           LuaClass<CDebugRunLogView>("CDebugRunLogView")
               .def("Clear", &CDebugRunLogView::ClearLog)
               .def("Log", &CDebugRunLogView::AppendLog);
}

luabind::scope Managers()
{
    using R = CRunningManager;
    using D = CDebuggingManager;
    using M = CCompilationManager;
    // A def inside .scope[...] goes into the class's own table, so a script calls
    // CRunningManager.QueryInstance() without holding an object, while .def adds a member called
    // on an object. The two Run entries are overloads: luabind picks R::Run or R::ExternalToolRun
    // by the arguments, so their parameter lists must stay distinguishable.
    return LuaClass<CCScopeManager>("CCScopeManager")
               .scope[def("QueryInstance", &CCScopeManager::QueryInstance)]
               .def("Execute", &CCScopeManager::Execute),
           LuaClass<CRunningManager>("CRunningManager")
               .scope[def("QueryInstance", &R::QueryInstance)]
               .def("Run", &R::Run)
               .def("Run", &R::ExternalToolRun)
               .def("CustomRun", &R::CustomRun)
               .def("IsRunning", &R::IsRunning),
           LuaClass<CDebuggingManager>("CDebuggingManager")
               .scope[def("QueryInstance", &D::QueryInstance)]
               .def("Start", &D::Start)
               .def("Stop", &D::Stop)
               .def("StopServer", &D::StopServer)
               .def("AddBreakpoint", &D::AddBreakpoint)
               .def("DisableBreakpoint", &D::DisableBreakpoint)
               .def("DisableAllBreakpoints", &D::DisableAllBreakpoints)
               .def("RemoveBreakpoint", &D::RemoveBreakpoint)
               .def("ClearAllBreakpoints", &D::ClearAllBreakpoints)
               .def("StepOver", &D::StepOver)
               .def("StepInto", &D::StepInto)
               .def("StepOut", &D::StepOut)
               .def("WatchLocal", &D::WatchLocal)
               .def("WatchGlobal", &D::WatchGlobal)
               .def("SetLocal", &D::SetLocal)
               .def("SetGlobal", &D::SetGlobal)
               .def("CallStack", &D::CallStack)
               .def("ListThreads", &D::ListThreads)
               .def("SuspendThread", &D::SuspendThread)
               .def("ResumeThread", &D::ResumeThread)
               .def("Execute", &D::Execute)
               .def("Continue", &D::Continue)
               .def("IsDebugging", &D::IsDebugging),
           LuaClass<CCompilationManager>("CCompilationManager")
               .scope[def("QueryInstance", &M::QueryInstance)]
               .def("Compile", &M::Compile)
               .def("IsBusy", &M::IsBusy)
               .def("Stop", &M::Stop);
}
}

luabind::scope RunDebugRegistrations()
{
    // A new builder's classes reach scripts only once it is joined here.
    return Views(), Managers();
}
