#pragma once

#include <cstddef>

#include "base/ObjectOwner.h"

// The program-wide objects, one of each, and their one owner.
//
// Every such class reaches its object through CProgramObjects::Get with its
// slot below (its QueryInstance, or its holder's Instance, forwards there);
// none keeps a pointer of its own. A test resets one slot through the class's
// DeleteInstance. The slots are listed in teardown order, stage by stage:
//
// 1. Frame: go with the main frame, whose destructor calls EndFrame(); a
//    later frame (tests make many) makes them anew.
// 2. Application: go with the application's exit, EndApplication(), while
//    the toolkit still lives: they hold windows, timers or the Lua state.
//    A use afterwards is a dead reference ("Dead Reference Detected").
// 3. Process: go at process exit, since they hold nothing of the toolkit's;
//    a use afterwards is a dead reference.
//
// Whatever of stages 2 and 3 the application's exit never reached (a test
// process, a start-up that failed early) goes at process exit, in the same
// order. Objects of stage 1 that no frame ended stay alive to the end.
// UI thread only.
enum class EProgramObject : size_t
{
    // Frame
    CompilationManager,
    RunningManager,
    DebuggingManager,
    CScopeManager,
    PluginsRegistry,
    ConfigManager,
    // Application: the users of the Lua state before the state itself.
    ContextManager,
    CoreUIFromPlugins,
    NavigateManager,
    LuaInterpreter,
    // Process
    KeyboardShortcutManager,
    IPCManager,

    Count
};

// Where the later stages begin.
constexpr EProgramObject kFirstApplicationObject = EProgramObject::ContextManager;
constexpr EProgramObject kFirstProcessObject = EProgramObject::KeyboardShortcutManager;

class CProgramObjects
{
public:
    // The object in the slot; `make` returns a new T when there is none yet.
    template <class T, class Make>
    static T& Get(EProgramObject slot, Make make)
    {
        T& object = Owner().Get<T>(static_cast<size_t>(slot), make);
        if (slot >= kFirstApplicationObject)
            ScheduleProcessExitTeardown();
        return object;
    }

    template <class T>
    static T& Get(EProgramObject slot)
    {
        return Get<T>(slot, [] { return new T; });
    }

    // Destroys the slot's object; its next use makes a new one.
    static void Reset(EProgramObject slot);

    static void EndFrame();
    static void EndApplication();

private:
    static CObjectOwner& Owner();
    static void ScheduleProcessExitTeardown();
    static void TearDownAtProcessExit();
};
