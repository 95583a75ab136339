-- Which lexer shows which file, with its keyword lists, lexer properties and
-- the colour role (colours.lua) of each of its styles. Files are recognised
-- by name first (Makefile, CMakeLists.txt), then by extension, compared
-- without regard to case; anything else is plain text.
local Q = Quillmere
local M = {}

local cpp_keywords = table.concat({
  "alignas alignof and and_eq asm auto bitand bitor bool break case catch char char16_t char32_t",
  "char8_t class compl concept const const_cast consteval constexpr constinit continue co_await",
  "co_return co_yield decltype default delete do double dynamic_cast else enum explicit export",
  "extern false float for friend goto if inline int long mutable namespace new noexcept not not_eq",
  "nullptr operator or or_eq private protected public register reinterpret_cast requires restrict",
  "return short signed sizeof static static_assert static_cast struct switch template this",
  "thread_local throw true try typedef typeid typename union unsigned using virtual void volatile",
  "wchar_t while xor xor_eq _Bool _Complex _Imaginary _Alignas _Alignof _Atomic _Generic",
  "_Noreturn _Static_assert _Thread_local",
}, " ")

local cpp_types = "size_t ssize_t ptrdiff_t intptr_t uintptr_t int8_t int16_t int32_t int64_t "
  .. "uint8_t uint16_t uint32_t uint64_t FILE std string vector map set"

local lua_keywords = "and break do else elseif end false for function if in local nil not or "
  .. "repeat return then true until while"

-- The Lua lexer's labels ("::name::"), a style the module's table does not name.
local SCE_LUA_LABEL = 20

local lua_functions = table.concat({
  "assert collectgarbage dofile error getfenv getmetatable ipairs load loadfile loadstring module",
  "next pairs pcall print rawequal rawget rawset require select setfenv setmetatable tonumber",
  "tostring type unpack xpcall _G _VERSION coroutine debug io math os package string table",
}, " ")

local python_keywords = "False None True and as assert async await break class continue def del "
  .. "elif else except finally for from global if import in is lambda nonlocal not or pass raise "
  .. "return try while with yield match case"

local python_builtins = table.concat({
  "abs all any ascii bin bool bytearray bytes callable chr classmethod compile complex delattr",
  "dict dir divmod enumerate eval exec filter float format frozenset getattr globals hasattr hash",
  "help hex id input int isinstance issubclass iter len list locals map max memoryview min next",
  "object oct open ord pow print property range repr reversed round set setattr slice sorted",
  "staticmethod str sum super tuple type vars zip self",
}, " ")

local shell_keywords = "if then else elif fi case esac for select while until do done in function "
  .. "time coproc return exit break continue local export readonly declare typeset unset shift "
  .. "source alias echo printf read set trap eval exec test cd pwd true false"

-- Every command of the CMake Debian ships (`cmake --help-command-list`),
-- the deprecated ones too: old files still call them.
local cmake_commands = table.concat({
  "add_compile_definitions add_compile_options add_custom_command add_custom_target add_definitions",
  "add_dependencies add_executable add_library add_link_options add_subdirectory add_test",
  "aux_source_directory block break build_command build_name cmake_host_system_information",
  "cmake_language cmake_minimum_required cmake_parse_arguments cmake_path cmake_policy configure_file",
  "continue create_test_sourcelist ctest_build ctest_configure ctest_coverage ctest_empty_binary_directory",
  "ctest_memcheck ctest_read_custom_files ctest_run_script ctest_sleep ctest_start ctest_submit ctest_test",
  "ctest_update ctest_upload define_property else elseif enable_language enable_testing endblock",
  "endforeach endfunction endif endmacro endwhile exec_program execute_process export",
  "export_library_dependencies file find_file find_library find_package find_path find_program",
  "fltk_wrap_ui foreach function get_cmake_property get_directory_property get_filename_component",
  "get_property get_source_file_property get_target_property get_test_property if include",
  "include_directories include_external_msproject include_guard include_regular_expression install",
  "install_files install_programs install_targets link_directories link_libraries list load_cache",
  "load_command macro make_directory mark_as_advanced math message option output_required_files project",
  "qt_wrap_cpp qt_wrap_ui remove remove_definitions return separate_arguments set",
  "set_directory_properties set_property set_source_files_properties set_target_properties",
  "set_tests_properties site_name source_group string subdir_depends subdirs target_compile_definitions",
  "target_compile_features target_compile_options target_include_directories target_link_directories",
  "target_link_libraries target_link_options target_precompile_headers target_sources try_compile try_run",
  "unset use_mangled_mesa utility_source variable_requires variable_watch while write_file",
}, " ")

-- The control's C++ lexer has styles past those the module's table names
-- (which still calls 20 to 22 SCE_C_WORD3 to WORD5): raw strings
-- (R"(...)", u8R"x(...)x"), triple-quoted and hash-quoted strings, comments
-- on preprocessor lines, user-defined literals ("abc"_s, 10_km), task
-- markers and escape sequences.
local SCE_C_STRINGRAW, SCE_C_TRIPLEVERBATIM, SCE_C_HASHQUOTEDSTRING = 20, 21, 22
local SCE_C_PREPROCESSORCOMMENT, SCE_C_PREPROCESSORCOMMENTDOC, SCE_C_USERLITERAL = 23, 24, 25
local SCE_C_TASKMARKER, SCE_C_ESCAPESEQUENCE = 26, 27

-- Style numbers of the C++ lexer's styles (shared by JSON, which it also shows).
local cpp_styles = {
  [Q.SCE_C_COMMENT] = "comment", [Q.SCE_C_COMMENTLINE] = "comment",
  [Q.SCE_C_COMMENTDOC] = "doc_comment", [Q.SCE_C_COMMENTLINEDOC] = "doc_comment",
  [Q.SCE_C_COMMENTDOCKEYWORD] = "doc_comment", [Q.SCE_C_COMMENTDOCKEYWORDERROR] = "doc_comment",
  [Q.SCE_C_NUMBER] = "number", [Q.SCE_C_UUID] = "number",
  [Q.SCE_C_WORD] = "keyword", [Q.SCE_C_WORD2] = "type", [Q.SCE_C_STRING] = "string",
  [Q.SCE_C_CHARACTER] = "character", [Q.SCE_C_PREPROCESSOR] = "preprocessor",
  [Q.SCE_C_OPERATOR] = "operator", [Q.SCE_C_IDENTIFIER] = "identifier",
  [Q.SCE_C_STRINGEOL] = "unclosed", [Q.SCE_C_VERBATIM] = "string", [Q.SCE_C_REGEX] = "string",
  [Q.SCE_C_GLOBALCLASS] = "type", [SCE_C_STRINGRAW] = "string", [SCE_C_TRIPLEVERBATIM] = "string",
  [SCE_C_HASHQUOTEDSTRING] = "string", [SCE_C_PREPROCESSORCOMMENT] = "comment",
  [SCE_C_PREPROCESSORCOMMENTDOC] = "doc_comment", [SCE_C_USERLITERAL] = "string",
  [SCE_C_TASKMARKER] = "warning", [SCE_C_ESCAPESEQUENCE] = "character",
}

-- The C++ lexer gives code in a branch it judges inactive (#if 0, #ifdef of
-- a name never defined) its style plus this, drawn as a paler form of the
-- active style (scheme.lua).
local CPP_INACTIVE = 64

-- The styles of the markup lexer (XML and HTML): tags, declarations
-- ("<!DOCTYPE ...>") and the scripts either may hold ("<script>", "<?php ?>",
-- "<% %>"), each script language in a block of styles of its own.
local markup_styles = {
  [Q.SCE_H_TAG] = "tag", [Q.SCE_H_TAGUNKNOWN] = "tag", [Q.SCE_H_ATTRIBUTE] = "attribute",
  [Q.SCE_H_ATTRIBUTEUNKNOWN] = "attribute", [Q.SCE_H_NUMBER] = "number", [Q.SCE_H_DOUBLESTRING] = "string",
  [Q.SCE_H_SINGLESTRING] = "string", [Q.SCE_H_OTHER] = "operator", [Q.SCE_H_COMMENT] = "comment",
  [Q.SCE_H_ENTITY] = "entity", [Q.SCE_H_TAGEND] = "tag", [Q.SCE_H_XMLSTART] = "preprocessor",
  [Q.SCE_H_XMLEND] = "preprocessor", [Q.SCE_H_SCRIPT] = "preprocessor", [Q.SCE_H_ASP] = "preprocessor",
  [Q.SCE_H_ASPAT] = "preprocessor", [Q.SCE_H_CDATA] = "string", [Q.SCE_H_QUESTION] = "preprocessor",
  [Q.SCE_H_VALUE] = "string", [Q.SCE_H_XCCOMMENT] = "comment",
  [Q.SCE_H_SGML_DEFAULT] = "preprocessor", [Q.SCE_H_SGML_COMMAND] = "keyword",
  [Q.SCE_H_SGML_1ST_PARAM] = "keyword2", [Q.SCE_H_SGML_DOUBLESTRING] = "string",
  [Q.SCE_H_SGML_SIMPLESTRING] = "string", [Q.SCE_H_SGML_ERROR] = "error", [Q.SCE_H_SGML_SPECIAL] = "operator",
  [Q.SCE_H_SGML_ENTITY] = "entity", [Q.SCE_H_SGML_COMMENT] = "comment",
  [Q.SCE_H_SGML_1ST_PARAM_COMMENT] = "comment", [Q.SCE_H_SGML_BLOCK_DEFAULT] = "preprocessor",
  [Q.SCE_HPHP_COMPLEX_VARIABLE] = "keyword2", [Q.SCE_HPHP_DEFAULT] = "identifier",
  [Q.SCE_HPHP_HSTRING] = "string", [Q.SCE_HPHP_SIMPLESTRING] = "string", [Q.SCE_HPHP_WORD] = "keyword",
  [Q.SCE_HPHP_NUMBER] = "number", [Q.SCE_HPHP_VARIABLE] = "keyword2", [Q.SCE_HPHP_COMMENT] = "comment",
  [Q.SCE_HPHP_COMMENTLINE] = "comment", [Q.SCE_HPHP_HSTRING_VARIABLE] = "keyword2",
  [Q.SCE_HPHP_OPERATOR] = "operator",
}
-- The words that open a declaration ("<!DOCTYPE html>", "<!doctype html>"):
-- the markup lexer takes any other word there, and the whole declaration
-- with it, for an error.
local markup_declarations = "DOCTYPE ELEMENT ATTLIST ENTITY NOTATION doctype"

-- HTML reads them in any case ("<!DocType html>"); the lexer compares them
-- exactly, so its list holds every spelling.
local function every_case(words)
  local spellings = {}
  for word in words:gmatch("%a+") do
    local found = { "" }
    for letter in word:gmatch(".") do
      local longer = {}
      for _, start in ipairs(found) do
        longer[#longer + 1] = start .. letter:upper()
        longer[#longer + 1] = start .. letter:lower()
      end
      found = longer
    end
    for _, spelling in ipairs(found) do spellings[#spellings + 1] = spelling end
  end
  return table.concat(spellings, " ")
end
local html_declarations = every_case("DOCTYPE ELEMENT ATTLIST ENTITY NOTATION")

-- The roles of a script language's block, by the offset from its first
-- style; a script inside "<% %>" has a block of its own of the same shape.
local script_blocks = {
  { first = { Q.SCE_HJ_START, Q.SCE_HJA_START }, roles = { "identifier", "identifier", "comment", "comment",
    "doc_comment", "number", "identifier", "keyword", "string", "string", "operator", "unclosed", "string" } },
  { first = { Q.SCE_HB_START, Q.SCE_HBA_START }, roles = { "identifier", "identifier", "comment", "number",
    "keyword", "string", "identifier", "unclosed" } },
  { first = { Q.SCE_HP_START, Q.SCE_HPA_START }, roles = { "identifier", "identifier", "comment", "number",
    "string", "character", "keyword", "string", "string", "type", "type", "operator", "identifier" } },
}
for _, block in ipairs(script_blocks) do
  for _, first in ipairs(block.first) do
    for offset, role in ipairs(block.roles) do markup_styles[first + offset - 1] = role end
  end
end

-- Whether and what folds at all ("fold", "fold.compact", "fold.preprocessor",
-- "fold.at.else") follows the settings (settings.lua); these add to them.
local fold = { ["fold.comment"] = "1" }

M.languages = {
  cpp = { lexer = Q.SCLEX_CPP, keywords = { [0] = cpp_keywords, [1] = cpp_types }, styles = cpp_styles,
    inactive = CPP_INACTIVE, properties = fold },
  json = { lexer = Q.SCLEX_CPP, keywords = { [0] = "true false null" }, styles = cpp_styles,
    inactive = CPP_INACTIVE, properties = fold },
  lua = {
    lexer = Q.SCLEX_LUA, keywords = { [0] = lua_keywords, [1] = lua_functions }, properties = fold,
    styles = {
      [Q.SCE_LUA_COMMENT] = "comment", [Q.SCE_LUA_COMMENTLINE] = "comment", [Q.SCE_LUA_COMMENTDOC] = "doc_comment",
      [Q.SCE_LUA_NUMBER] = "number", [Q.SCE_LUA_WORD] = "keyword", [Q.SCE_LUA_STRING] = "string",
      [Q.SCE_LUA_CHARACTER] = "character", [Q.SCE_LUA_LITERALSTRING] = "string",
      [Q.SCE_LUA_PREPROCESSOR] = "preprocessor", [Q.SCE_LUA_OPERATOR] = "operator",
      [Q.SCE_LUA_IDENTIFIER] = "identifier", [Q.SCE_LUA_STRINGEOL] = "unclosed", [Q.SCE_LUA_WORD2] = "keyword2",
      [SCE_LUA_LABEL] = "preprocessor",
    },
  },
  python = {
    lexer = Q.SCLEX_PYTHON, keywords = { [0] = python_keywords, [1] = python_builtins },
    properties = { ["fold.quotes.python"] = "1" },
    styles = {
      [Q.SCE_P_COMMENTLINE] = "comment", [Q.SCE_P_COMMENTBLOCK] = "comment", [Q.SCE_P_NUMBER] = "number",
      [Q.SCE_P_STRING] = "string", [Q.SCE_P_CHARACTER] = "character", [Q.SCE_P_WORD] = "keyword",
      [Q.SCE_P_TRIPLE] = "string", [Q.SCE_P_TRIPLEDOUBLE] = "string", [Q.SCE_P_CLASSNAME] = "type",
      [Q.SCE_P_DEFNAME] = "type", [Q.SCE_P_OPERATOR] = "operator", [Q.SCE_P_IDENTIFIER] = "identifier",
      [Q.SCE_P_STRINGEOL] = "unclosed", [Q.SCE_P_WORD2] = "keyword2", [Q.SCE_P_DECORATOR] = "preprocessor",
    },
  },
  shell = {
    lexer = Q.SCLEX_BASH, keywords = { [0] = shell_keywords }, properties = fold,
    styles = {
      [Q.SCE_SH_ERROR] = "error", [Q.SCE_SH_COMMENTLINE] = "comment", [Q.SCE_SH_NUMBER] = "number",
      [Q.SCE_SH_WORD] = "keyword", [Q.SCE_SH_STRING] = "string", [Q.SCE_SH_CHARACTER] = "string",
      [Q.SCE_SH_OPERATOR] = "operator", [Q.SCE_SH_IDENTIFIER] = "identifier", [Q.SCE_SH_SCALAR] = "keyword2",
      [Q.SCE_SH_PARAM] = "keyword2",
      [Q.SCE_SH_BACKTICKS] = "preprocessor", [Q.SCE_SH_HERE_DELIM] = "string", [Q.SCE_SH_HERE_Q] = "string",
    },
  },
  make = {
    lexer = Q.SCLEX_MAKEFILE, keywords = {},
    styles = {
      [Q.SCE_MAKE_COMMENT] = "comment", [Q.SCE_MAKE_PREPROCESSOR] = "preprocessor",
      [Q.SCE_MAKE_IDENTIFIER] = "keyword2", [Q.SCE_MAKE_OPERATOR] = "operator",
      [Q.SCE_MAKE_TARGET] = "keyword", [Q.SCE_MAKE_IDEOL] = "error",
    },
  },
  xml = {
    lexer = Q.SCLEX_XML, keywords = { [5] = markup_declarations }, properties = { ["fold.html"] = "1" },
    styles = markup_styles,
  },
  diff = {
    lexer = Q.SCLEX_DIFF, keywords = {},
    styles = {
      [Q.SCE_DIFF_COMMENT] = "comment", [Q.SCE_DIFF_COMMAND] = "keyword", [Q.SCE_DIFF_HEADER] = "heading",
      [Q.SCE_DIFF_POSITION] = "preprocessor", [Q.SCE_DIFF_DELETED] = "deleted", [Q.SCE_DIFF_ADDED] = "added",
      [Q.SCE_DIFF_CHANGED] = "changed",
    },
  },
  properties = {
    lexer = Q.SCLEX_PROPERTIES, keywords = {},
    styles = {
      [Q.SCE_PROPS_COMMENT] = "comment", [Q.SCE_PROPS_SECTION] = "section", [Q.SCE_PROPS_ASSIGNMENT] = "operator",
      [Q.SCE_PROPS_DEFVAL] = "keyword2", [Q.SCE_PROPS_KEY] = "keyword",
    },
  },
  cmake = {
    lexer = Q.SCLEX_CMAKE, keywords = { [0] = cmake_commands }, properties = fold,
    styles = {
      [Q.SCE_CMAKE_COMMENT] = "comment", [Q.SCE_CMAKE_STRINGDQ] = "string", [Q.SCE_CMAKE_STRINGLQ] = "string",
      [Q.SCE_CMAKE_STRINGRQ] = "string", [Q.SCE_CMAKE_COMMANDS] = "keyword", [Q.SCE_CMAKE_PARAMETERS] = "keyword2",
      [Q.SCE_CMAKE_VARIABLE] = "type", [Q.SCE_CMAKE_USERDEFINED] = "keyword2",
      [Q.SCE_CMAKE_WHILEDEF] = "keyword", [Q.SCE_CMAKE_FOREACHDEF] = "keyword",
      [Q.SCE_CMAKE_IFDEFINEDEF] = "keyword", [Q.SCE_CMAKE_MACRODEF] = "keyword",
      [Q.SCE_CMAKE_STRINGVAR] = "type", [Q.SCE_CMAKE_NUMBER] = "number",
    },
  },
  -- The program's own lexers: BibTeX files and build output (gcc messages).
  bib = {
    lexer = Q.SCLEX_BIBTEX, keywords = {},
    styles = {
      [Q.SCE_BIB_SYMBOL] = "operator", [Q.SCE_BIB_NUMBER] = "number", [Q.SCE_BIB_BRACKET] = "operator",
      [Q.SCE_BIB_COMMENT] = "comment", [Q.SCE_BIB_RECORD] = "keyword", [Q.SCE_BIB_FIELD] = "attribute",
      [Q.SCE_BIB_STRING] = "string", [Q.SCE_BIB_KEY] = "type", [Q.SCE_BIB_TEXT] = "identifier",
    },
  },
  build_output = {
    lexer = Q.SCLEX_GCC, keywords = {},
    styles = {
      [Q.SCLEX_GCC_ERROR] = "error", [Q.SCLEX_GCC_WARNING] = "warning", [Q.SCLEX_GCC_BUILDING] = "heading",
      [Q.SCLEX_GCC_FILE_LINK] = "link", [Q.SCLEX_GCC_OUTPUT] = "identifier", [Q.SCLEX_GCC_MAKE_ENTER] = "comment",
      [Q.SCLEX_GCC_MAKE_LEAVING] = "comment",
    },
  },
  text = { lexer = Q.SCLEX_NULL, keywords = {}, styles = {} },
}
M.languages.html = setmetatable({ lexer = Q.SCLEX_HTML, keywords = { [5] = html_declarations } },
  { __index = M.languages.xml })

local by_name = {
  ["makefile"] = "make", ["gnumakefile"] = "make", ["cmakelists.txt"] = "cmake",
}

local by_extension = {
  c = "cpp", h = "cpp", cc = "cpp", cpp = "cpp", cxx = "cpp", ["c++"] = "cpp", hh = "cpp", hpp = "cpp",
  hxx = "cpp", ["h++"] = "cpp", inl = "cpp", ipp = "cpp", m = "cpp", mm = "cpp", java = "cpp", cs = "cpp",
  js = "cpp", ts = "cpp", json = "json",
  lua = "lua", py = "python", pyw = "python", pyi = "python",
  sh = "shell", bash = "shell", zsh = "shell", ksh = "shell",
  mk = "make", mak = "make",
  xml = "xml", xsd = "xml", xsl = "xml", xslt = "xml", svg = "xml", xrc = "xml", plist = "xml",
  html = "html", htm = "html", xhtml = "html", qmsln = "xml", qmacc = "xml", qmscheme = "xml",
  diff = "diff", patch = "diff",
  properties = "properties", ini = "properties", cfg = "properties", conf = "properties", inf = "properties",
  reg = "properties", toml = "properties", desktop = "properties",
  cmake = "cmake",
  bib = "bib",
  log = "build_output",
}

-- The language name of a path (any separator, "/" or "\").
function M.of_path(path)
  local name = string.lower((path or ""):match("([^/\\]*)$"))
  if by_name[name] then return by_name[name] end
  local extension = name:match("%.([^.]+)$")
  return by_extension[extension or ""] or "text"
end

function M.get(name)
  return M.languages[name] or M.languages.text
end

return M
