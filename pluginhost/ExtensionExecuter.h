#pragma once

#include <string>

// Lets a plugin fire any extension point itself, so that plugins offer
// services to each other without knowing each other's tables: one registers
// an extension under a point of its choosing, another calls the point.
// Points and methods are narrow names (local code page); the arguments reach
// the extensions as Lua strings of the same bytes, zero bytes included.
// Errors of the extensions are logged and never raised into the caller.
class CExtensionExecuter
{
public:
    // Calls the method of every extension under the point, until one fails.
    void Execute(const std::string& point, const std::string& method);
    void Execute(const std::string& point, const std::string& method, const std::string& argument);
    void Execute(const std::string& point, const std::string& method, const std::string& first,
                 const std::string& second);

    // The first non-empty string that an extension answers; the empty string
    // when none does, or when one fails first.
    std::string Return(const std::string& point, const std::string& method);
    std::string Return(const std::string& point, const std::string& method, const std::string& argument);
    std::string Return(const std::string& point, const std::string& method, const std::string& first,
                       const std::string& second);

private:
    template <class... A>
    void ExecuteWith(const std::string& point, const std::string& method, const A&... args);
    template <class... A>
    std::string ReturnWith(const std::string& point, const std::string& method, const A&... args);
};
