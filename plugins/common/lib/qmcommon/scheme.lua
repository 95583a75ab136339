-- The colours of the scheme the user chose: the settings key "config/scheme"
-- names the file scheme/<name>.qmscheme in the user data directory, which
-- the settings dialog edits. Its global styles (32 to 39) colour the parts
-- around the text, its languages colour each lexer's styles, and a
-- language's "ext" list decides which files it shows. The suite's own table
-- (colours.lua) fills whatever the scheme lacks, and serves alone when no
-- scheme is set or its file cannot be read.
--
-- Scheme values: colours are six hexadecimal digits, red first, read as
-- the settings' colours are (missing: black text on white; no number:
-- white); fontStyle is a bit set
-- (1 bold, 2 italic, 4 underline; missing: all three); an empty fontName and
-- a size below 1 leave the control's own font.
local colours = require "qmcommon.colours"
local languages = require "qmcommon.languages"
local settings = require "qmcommon.settings"
local qmsave = require "qmsave"

local M = {}

M.KEY = "config/scheme"
-- The size above which a scheme file is not read, as the program's own
-- start-up bound for the files it keeps.
M.LARGEST = 4 * 1024 * 1024

-- The scheme's name of each of the suite's languages.
M.names = {
  cpp = "C/C++", json = "JSON", lua = "Lua", python = "Python", shell = "Shell", make = "Makefile",
  xml = "XML", html = "HTML", diff = "Diff", properties = "Properties", cmake = "CMake", bib = "BibTeX",
  build_output = "Build Output",
}

local suite_name = {}
for key, name in pairs(M.names) do suite_name[name] = key end

-- The global styles that the suite's table names.
local global_roles = { [32] = "default", [33] = "line_number", [34] = "brace_match", [35] = "brace_bad",
  [37] = "indent_guide" }

-- The user data directory, found as the program finds it.
local function data_directory()
  local xdg = os.getenv("XDG_DATA_HOME")
  if xdg and xdg:sub(1, 1) == "/" then return xdg .. "/Quillmere" end
  return (os.getenv("HOME") or "") .. "/.local/share/Quillmere"
end

local function scheme_name()
  local ok, name = pcall(function()
    return Quillmere.CConfigManager.QueryInstance():GetString(M.KEY)
  end)
  -- Only a name in the scheme folder: the page lists nothing else.
  if ok and type(name) == "string" and name ~= "" and not name:find("/", 1, true) then return name end
  return nil
end

-- An optional sign and the leading digits, 0 without digits; nil for a
-- missing or empty value.
local function number(text)
  if text == nil or text == "" then return nil end
  return tonumber(text:match("^%s*([+-]?%d+)") or "0") or 0
end

local function colour(text, missing)
  if text == nil or text == "" then text = missing end
  local value = settings.decode_colour(text)
  return string.format("#%02X%02X%02X", math.floor(value / 65536) % 256, math.floor(value / 256) % 256, value % 256)
end

-- One style element as the look setup.lua applies; `role` brings what the
-- file format cannot hold (a background filled to the line end).
local function look(element, role)
  local bits = (number(element:attribute("fontStyle")) or -1) % 8 -- -1 gives all three
  local size = number(element:attribute("fontSize"))
  local face = element:attribute("fontName")
  return {
    fore = colour(element:attribute("fgColor"), "000000"),
    back = colour(element:attribute("bgColor"), "FFFFFF"),
    bold = bits % 2 == 1, italic = math.floor(bits / 2) % 2 == 1, underline = math.floor(bits / 4) % 2 == 1,
    face = face ~= "" and face or nil,
    size = size and size > 0 and size or nil,
    eolfilled = role and colours[role] and colours[role].eolfilled or nil,
  }
end

-- The suite's role of a language's style; an inactive style has its active
-- style's role.
local function role_of(key, id)
  local language = languages.get(key)
  if language.inactive and id >= language.inactive then id = id - language.inactive end
  return language.styles[id]
end

local function extensions(text)
  local set = {}
  for word in (text or ""):gmatch("[^%s,;]+") do
    set[word:gsub("^%*?%.", ""):lower()] = true
  end
  return set
end

local function first_child(node, name)
  local found = node:select(name)
  return found[1]
end

-- The scheme's tables: global styles by number, languages by the suite's
-- name with their extensions and styles by number.
local function read(document)
  local root = document:root()
  if not root or not root:valid() then return nil end
  local scheme = { global = {}, languages = {} }
  local global = first_child(root, "GlobalStyles")
  for _, element in ipairs(global and global:select("WidgetStyle") or {}) do
    local id = number(element:attribute("styleID"))
    if id and id >= 32 and id <= 39 and not scheme.global[id] then
      scheme.global[id] = look(element, global_roles[id])
    end
  end
  local lexers = first_child(root, "LexerStyles")
  for _, lexer in ipairs(lexers and lexers:select("LexerType") or {}) do
    local key = suite_name[lexer:attribute("name")]
    if key and not scheme.languages[key] then
      local language = { ext = extensions(lexer:attribute("ext")), styles = {} }
      for _, element in ipairs(lexer:select("WordsStyle")) do
        local id = number(element:attribute("styleID"))
        if id and id >= 0 and not language.styles[id] then language.styles[id] = look(element, role_of(key, id)) end
      end
      scheme.languages[key] = language
    end
  end
  return scheme
end

-- The file is read at every set-up (it may have been edited since) and
-- parsed again only when its bytes changed.
local cache = {}

function M.current()
  local name = scheme_name()
  if not name then return nil end
  -- Read as the suite reads a document: only a regular file, opened
  -- without waiting (a pipe in its place would hold the start for ever) and
  -- measured first; a scheme is some kilobytes, the program moves a far
  -- larger one aside at start-up, and one that grew since is not read at
  -- every set-up.
  local bytes = qmsave.read(data_directory() .. "/scheme/" .. name .. ".qmscheme", M.LARGEST)
  if not bytes then return nil end
  if bytes ~= cache.bytes then
    -- Whatever the file holds, a scheme that cannot be read is no scheme.
    local ok, scheme = pcall(function()
      local document = require("rapidxml").parse(bytes)
      return document and read(document) or nil
    end)
    cache = { bytes = bytes, scheme = ok and scheme or nil }
  end
  return cache.scheme
end

-- The suite's language for a path: a file known by its name stays so
-- (Makefile), otherwise the scheme's extension lists come first.
function M.language_of(path)
  local known = languages.of_path(path)
  local extension = (path or ""):match("([^/\\]*)$"):match("%.([^.]+)$")
  local scheme = M.current()
  if not extension or not scheme or known ~= languages.of_path("x." .. extension) then return known end
  extension = extension:lower()
  if scheme.languages[known] and scheme.languages[known].ext[extension] then return known end
  for key, language in pairs(scheme.languages) do
    if language.ext[extension] then return key end
  end
  return known
end

-- The suite's colour table with the scheme's global styles laid over it:
-- `default` (with the font), `line_number`, `brace_match`, `brace_bad` and
-- `indent_guide`, and the other global styles by number in `globals`.
function M.colours()
  local scheme = M.current()
  local result = setmetatable({ globals = {} }, { __index = colours })
  if not scheme then return result end
  for id, style in pairs(scheme.global) do
    local role = global_roles[id]
    if role then result[role] = style else result.globals[id] = style end
  end
  local default = scheme.global[32]
  if default and (default.face or default.size) then
    result.font = { face = default.face or colours.font.face, size = default.size or colours.font.size }
  end
  return result
end

-- "#RRGGBB" half way from one colour to another, each channel rounded down.
local function halfway(from, to)
  local text = "#"
  for i = 2, 6, 2 do
    local a, b = tonumber(from:sub(i, i + 1), 16), tonumber(to:sub(i, i + 1), 16)
    text = text .. string.format("%02X", math.floor((a + b) / 2))
  end
  return text
end

-- The look of code in an inactive branch: the active look with its text
-- half way to the background, so that it reads as greyed out.
local function paler(active, default)
  local look = {}
  for name, value in pairs(active) do look[name] = value end
  look.fore = halfway(active.fore or default.fore, active.back or default.back)
  return look
end

-- A language's styles by number: the scheme's, and the suite's roles for
-- the styles it lacks. A lexer that marks inactive code has each active
-- style's paler form where the scheme gives none, so that a scheme that
-- recolours a style recolours its inactive form too.
function M.styles(key)
  local result = {}
  local suite = languages.get(key)
  for id, role in pairs(suite.styles) do result[id] = colours[role] end
  local scheme = M.current()
  local language = scheme and scheme.languages[key]
  for id, style in pairs(language and language.styles or {}) do result[id] = style end
  if suite.inactive then
    local default = result[0] or M.colours().default
    for id = 0, suite.inactive - 1 do
      local active = result[id] or (id == 0 and default)
      if active and not (language and language.styles[id + suite.inactive]) then
        result[id + suite.inactive] = paler(active, default)
      end
    end
  end
  return result
end

return M
