/*
 * Turns each call into one firing of an extension point, over a list looked up anew each time: the
 * Execute overloads go through ExecuteWith, the Return overloads through ReturnWith.
 */
#include "pluginhost/ExtensionExecuter.h"

#include "platform/LuaText.h"
#include "pluginhost/ExtensionPoint.h"

namespace
{
wxString PointName(const std::string& point)
{
    // A point name ends at its first zero byte, unlike the arguments.
    return CLuaText::ToWx(point.c_str());
}
}

template <class... A>
void CExtensionExecuter::ExecuteWith(const std::string& point, const std::string& method, const A&... args)
{
    // Call answers false when an extension failed; that is dropped here, so the caller gets no
    // sign of it.
    CExtensionPoint(PointName(point)).Call(EFireMode::CallAll, method.c_str(), args...);
}

template <class... A>
std::string CExtensionExecuter::ReturnWith(const std::string& point, const std::string& method, const A&... args)
{
    // An answer that is no Lua string, nil or a number included, ends the firing as a failure.
    // With answers "", "a", "b" the result is "a".
    return CExtensionPoint(PointName(point))
        .Ask<std::string>(EFireMode::StopAtFirstNonEmptyString, method.c_str(), std::string(), args...);
}

void CExtensionExecuter::Execute(const std::string& point, const std::string& method)
{
    ExecuteWith(point, method);
}

void CExtensionExecuter::Execute(const std::string& point, const std::string& method, const std::string& argument)
{
    ExecuteWith(point, method, argument);
}

void CExtensionExecuter::Execute(const std::string& point, const std::string& method, const std::string& first,
                                 const std::string& second)
{
    ExecuteWith(point, method, first, second);
}

std::string CExtensionExecuter::Return(const std::string& point, const std::string& method)
{
    return ReturnWith(point, method);
}

std::string CExtensionExecuter::Return(const std::string& point, const std::string& method,
                                       const std::string& argument)
{
    return ReturnWith(point, method, argument);
}

std::string CExtensionExecuter::Return(const std::string& point, const std::string& method,
                                       const std::string& first, const std::string& second)
{
    return ReturnWith(point, method, first, second);
}
