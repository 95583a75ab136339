#pragma once

// Hands the lower layers what they reach the application through: the Lua
// surface the interpreter lays out, the Plugins Output view as the sink of
// plugin errors, the panes' views the run and debug managers write to, and
// the services behind the scripting module's functions. The program does it
// first thing at start-up, before any Lua state exists; so does every other
// program that runs the interpreter (the test and benchmark mains).
class CProgramWiring
{
public:
    static void Install();
};
