#pragma once

// The build queue: build commands run one at a time with their output in the
// build log.
// Created on first use; the main frame deletes it when it goes.
class CCompilationManager
{
public:
    static CCompilationManager* QueryInstance();
    static void DeleteInstance();

    bool IsBusy() const { return false; }

private:
    CCompilationManager() = default;
    static CCompilationManager* s_instance;
};
