#include "editor/lexers/LexerCatalogue.h"

#include <cstring>

#include "editor/lexers/LexerModule.h"
#include "editor/lexers/LexerModules.h"

const std::vector<const LexerModule*>& LexerCatalogue::Modules()
{
    // Named here, rather than registered by the lexer files themselves, so
    // that the linker keeps every lexer of the static library.
    static const std::vector<const LexerModule*> modules = {&lmGcc, &lmFif, &lmSvn, &lmCppCheck, &lmABAP, &lmBiB,
                                                                  &lmCMake};
    return modules;
}

const LexerModule* LexerCatalogue::Find(int language)
{
    for (const LexerModule* module : Modules())
    {
        if (module->GetLanguage() == language)
            return module;
    }
    return nullptr;
}

const LexerModule* LexerCatalogue::Find(const char* name)
{
    if (!name)
        return nullptr;
    for (const LexerModule* module : Modules())
    {
        if (std::strcmp(module->GetName(), name) == 0)
            return module;
    }
    return nullptr;
}
