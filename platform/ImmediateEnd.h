#pragma once

#include <string>

// A file the process publishes for other processes to find while it runs
// (the running editor's hand-over channel) must go however the process
// ends. An ordinary exit withdraws it through its owner; an end at once
// runs no destructor and no exit handler: a request to end before the main
// loop runs, a request's deadline that passed, a second request while a
// question of the close waits. Every such end goes through Exit, which
// first removes each file still registered.
//
// Exit may run on any thread while the UI thread is anywhere (a deadline
// ends a thread held in a kernel wait): it allocates nothing and takes no
// lock, and removes a file only while its path still names the file that
// was registered, so that what another process has put there since (a
// later editor's channel) stays.
class CImmediateEnd
{
public:
    // A registration, held by the owner of the file: the file goes at an
    // end at once while the object holds it, and stays registered under its
    // latest path as it moves (Take again after a rename).
    class Removal
    {
    public:
        Removal() = default;
        ~Removal();
        Removal(const Removal&) = delete;
        Removal& operator=(const Removal&) = delete;

        // The file open at `fd`, which is at `path` now. False when it
        // cannot be registered (every place taken, a path too long): it
        // would then be left behind.
        bool Take(const std::string& path, int fd);
        void Forget();

    private:
        int m_slot = -1;
    };

    // How many files can be registered at once.
    static constexpr int kPlaces = 4;

    // Removes the registered files and ends the process with _exit.
    [[noreturn]] static void Exit(int status);
};
