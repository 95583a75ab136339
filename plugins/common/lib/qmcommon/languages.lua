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

local cmake_commands = table.concat({
  "add_compile_definitions add_compile_options add_custom_command add_custom_target add_definitions",
  "add_dependencies add_executable add_library add_link_options add_subdirectory add_test block",
  "cmake_minimum_required cmake_parse_arguments configure_file else elseif enable_testing endblock endforeach",
  "endfunction endif endmacro endwhile file find_library find_package find_path find_program",
  "foreach function get_filename_component if include include_directories install list macro",
  "message option project return set set_property set_target_properties set_tests_properties",
  "string target_compile_definitions target_compile_features target_compile_options",
  "target_include_directories target_link_libraries target_link_options target_sources unset while",
}, " ")

-- The control's C++ lexer gives raw strings (R"(...)", u8R"x(...)x") a style
-- of their own, number 20, which the module's table still names SCE_C_WORD3.
local SCE_C_STRINGRAW = 20

-- Style numbers of the C++ lexer's styles (shared by JSON, which it also shows).
local cpp_styles = {
  [Q.SCE_C_COMMENT] = "comment", [Q.SCE_C_COMMENTLINE] = "comment",
  [Q.SCE_C_COMMENTDOC] = "doc_comment", [Q.SCE_C_COMMENTLINEDOC] = "doc_comment",
  [Q.SCE_C_COMMENTDOCKEYWORD] = "doc_comment", [Q.SCE_C_NUMBER] = "number",
  [Q.SCE_C_WORD] = "keyword", [Q.SCE_C_WORD2] = "type", [Q.SCE_C_STRING] = "string",
  [Q.SCE_C_CHARACTER] = "character", [Q.SCE_C_PREPROCESSOR] = "preprocessor",
  [Q.SCE_C_OPERATOR] = "operator", [Q.SCE_C_IDENTIFIER] = "identifier",
  [Q.SCE_C_STRINGEOL] = "unclosed", [Q.SCE_C_VERBATIM] = "string", [Q.SCE_C_REGEX] = "string",
  [Q.SCE_C_GLOBALCLASS] = "type", [SCE_C_STRINGRAW] = "string",
}

-- Whether and what folds at all ("fold", "fold.compact", "fold.preprocessor",
-- "fold.at.else") follows the settings (settings.lua); these add to them.
local fold = { ["fold.comment"] = "1" }

M.languages = {
  cpp = { lexer = Q.SCLEX_CPP, keywords = { [0] = cpp_keywords, [1] = cpp_types }, styles = cpp_styles,
    properties = fold },
  json = { lexer = Q.SCLEX_CPP, keywords = { [0] = "true false null" }, styles = cpp_styles, properties = fold },
  lua = {
    lexer = Q.SCLEX_LUA, keywords = { [0] = lua_keywords, [1] = lua_functions }, properties = fold,
    styles = {
      [Q.SCE_LUA_COMMENT] = "comment", [Q.SCE_LUA_COMMENTLINE] = "comment", [Q.SCE_LUA_COMMENTDOC] = "doc_comment",
      [Q.SCE_LUA_NUMBER] = "number", [Q.SCE_LUA_WORD] = "keyword", [Q.SCE_LUA_STRING] = "string",
      [Q.SCE_LUA_CHARACTER] = "character", [Q.SCE_LUA_LITERALSTRING] = "string",
      [Q.SCE_LUA_PREPROCESSOR] = "preprocessor", [Q.SCE_LUA_OPERATOR] = "operator",
      [Q.SCE_LUA_IDENTIFIER] = "identifier", [Q.SCE_LUA_STRINGEOL] = "unclosed", [Q.SCE_LUA_WORD2] = "keyword2",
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
      [Q.SCE_SH_OPERATOR] = "operator", [Q.SCE_SH_SCALAR] = "keyword2", [Q.SCE_SH_PARAM] = "keyword2",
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
    lexer = Q.SCLEX_XML, keywords = {}, properties = { ["fold.html"] = "1" },
    styles = {
      [Q.SCE_H_TAG] = "tag", [Q.SCE_H_TAGUNKNOWN] = "tag", [Q.SCE_H_ATTRIBUTE] = "attribute",
      [Q.SCE_H_ATTRIBUTEUNKNOWN] = "attribute", [Q.SCE_H_NUMBER] = "number", [Q.SCE_H_DOUBLESTRING] = "string",
      [Q.SCE_H_SINGLESTRING] = "string", [Q.SCE_H_COMMENT] = "comment", [Q.SCE_H_ENTITY] = "entity",
      [Q.SCE_H_TAGEND] = "tag", [Q.SCE_H_XMLSTART] = "preprocessor", [Q.SCE_H_XMLEND] = "preprocessor",
      [Q.SCE_H_CDATA] = "string", [Q.SCE_H_QUESTION] = "preprocessor", [Q.SCE_H_VALUE] = "string",
    },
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
      [Q.SCE_CMAKE_VARIABLE] = "type", [Q.SCE_CMAKE_NUMBER] = "number",
    },
  },
  -- The program's own lexers: BibTeX files and build output (gcc messages).
  bib = {
    lexer = Q.SCLEX_BIBTEX, keywords = {},
    styles = {
      [Q.SCE_BIB_SYMBOL] = "operator", [Q.SCE_BIB_NUMBER] = "number", [Q.SCE_BIB_BRACKET] = "operator",
      [Q.SCE_BIB_COMMENT] = "comment", [Q.SCE_BIB_RECORD] = "keyword", [Q.SCE_BIB_FIELD] = "attribute",
      [Q.SCE_BIB_STRING] = "string", [Q.SCE_BIB_KEY] = "type",
    },
  },
  build_output = {
    lexer = Q.SCLEX_GCC, keywords = {},
    -- gcc lexer styles: 1 error, 2 warning, 3 building, 4 file link, 6/7 make entering/leaving.
    styles = { [1] = "error", [2] = "warning", [3] = "heading", [4] = "link", [6] = "comment", [7] = "comment" },
  },
  text = { lexer = Q.SCLEX_NULL, keywords = {}, styles = {} },
}
M.languages.html = setmetatable({ lexer = Q.SCLEX_HTML }, { __index = M.languages.xml })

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
