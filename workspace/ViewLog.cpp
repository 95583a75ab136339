/*
 * Puts the view's name into a translated message and writes it, converted by CLuaText, to the Lua
 * error log.
 */
#include "workspace/ViewLog.h"

#include <wx/intl.h>

#include "platform/LuaText.h"
#include "pluginhost/LuaErrorLog.h"

void CViewLog::TooDeep(const wxString& view)
{
    const wxString text = wxString::Format(_("%s: the XML text is nested too deeply and was not read."), view);
    CLuaErrorLog::Write(CLuaText::ToLua(text));
}
