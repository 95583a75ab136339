/*
 * Hands each conversion to CLuaText; the std::string overload goes through c_str(), so it too ends
 * at the first NUL byte.
 */
#include "base/RapidXMLWrapper.h"

#include "platform/LuaText.h"

std::string RapidXMLWrapper::narrow(const wxString& text)
{
    return CLuaText::ToLua(text);
}

wxString RapidXMLWrapper::widen(const char* text)
{
    return CLuaText::ToWx(text);
}

wxString RapidXMLWrapper::widen(const char* text, size_t length)
{
    return CLuaText::ToWx(text, length);
}

wxString RapidXMLWrapper::widen(const std::string& text)
{
    return widen(text.c_str());
}
