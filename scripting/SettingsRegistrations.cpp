#include "scripting/SettingsRegistrations.h"

#include "pluginhost/LuaClass.h"
#include "scripting/RawMessageMethods.h"
#include "settings/SymbolParserCodePage.h"

// Only the editing control's raw messages: plugins set the code editor up
// through them.
luabind::scope SettingsRegistrations()
{
    auto codePage = LuaClass<CSymbolParserCodePage>("CSymbolParserCodePage");
    return WithRawMessageMethods(codePage);
}
