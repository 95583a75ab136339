-- Setting up editing controls: the editor tabs, the context preview and the
-- settings dialog's sample all come through here, and each may be any kind
-- of editing control, so only the raw messages (SendMsg, SendProperty) are
-- used. Colours come from qmcommon/colours.lua, lexers, keywords and the
-- colour role of each style from qmcommon/languages.lua, and what the user
-- chose in the settings dialog (tabs, wrapping, selection, caret, line
-- numbers, folding) from qmcommon/settings.lua, applied last so that it wins.
-- The suite's shared modules live in common/lib, beside this plugin's folder.
dofile((debug.getinfo(1, "S").source:match("^@(.*)/[^/]*$") or ".") .. "/../lib/qmcommon/libpath.lua")

local suite = require "qmcommon.suite"
local colours = require "qmcommon.colours"
local languages = require "qmcommon.languages"
local settings = require "qmcommon.settings"

local Q = Quillmere
-- The user's colour scheme, over colours.lua.
local scheme = require "qmcommon.scheme"

-- "#RRGGBB" as the control's colour number (red + 256 green + 65536 blue).
local function colour(hex)
  local r, g, b = hex:match("^#(%x%x)(%x%x)(%x%x)$")
  return tonumber(r, 16) + 256 * tonumber(g, 16) + 65536 * tonumber(b, 16)
end

local function style(control, number, look)
  if look.face then control:SendMsg(Q.SCI_STYLESETFONT, number, look.face) end
  if look.size then control:SendMsg(Q.SCI_STYLESETSIZE, number, look.size) end
  if look.fore then control:SendMsg(Q.SCI_STYLESETFORE, number, colour(look.fore)) end
  if look.back then control:SendMsg(Q.SCI_STYLESETBACK, number, colour(look.back)) end
  control:SendMsg(Q.SCI_STYLESETBOLD, number, look.bold and 1 or 0)
  control:SendMsg(Q.SCI_STYLESETITALIC, number, look.italic and 1 or 0)
  control:SendMsg(Q.SCI_STYLESETUNDERLINE, number, look.underline and 1 or 0)
  control:SendMsg(Q.SCI_STYLESETEOLFILLED, number, look.eolfilled and 1 or 0)
end

-- The default style in the suite's font and colours, copied to every style.
local function base_styles(control)
  local colours = scheme.colours()
  control:SendMsg(Q.SCI_STYLERESETDEFAULT, 0, 0)
  control:SendMsg(Q.SCI_STYLESETFONT, Q.STYLE_DEFAULT, colours.font.face)
  control:SendMsg(Q.SCI_STYLESETSIZE, Q.STYLE_DEFAULT, colours.font.size)
  style(control, Q.STYLE_DEFAULT, colours.default)
  control:SendMsg(Q.SCI_STYLECLEARALL, 0, 0)
  for number, look in pairs(colours.globals) do style(control, number, look) end
  style(control, Q.STYLE_LINENUMBER, colours.line_number)
  style(control, Q.STYLE_BRACELIGHT, colours.brace_match)
  style(control, Q.STYLE_BRACEBAD, colours.brace_bad)
  style(control, Q.STYLE_INDENTGUIDE, colours.indent_guide)
  control:SendMsg(Q.SCI_SETCARETLINEVISIBLE, 1, 0)
  control:SendMsg(Q.SCI_SETCARETLINEBACK, colour(colours.caret_line), 0)
end

-- The margins' kinds and colours; their widths and the fold markers' shapes
-- follow the settings.
local LINE_NUMBERS, SYMBOLS, FOLDS = settings.LINE_NUMBERS, settings.SYMBOLS, settings.FOLDS

local function margins(control)
  control:SendMsg(Q.SCI_SETMARGINTYPEN, LINE_NUMBERS, Q.SC_MARGIN_NUMBER)
  control:SendMsg(Q.SCI_SETMARGINWIDTHN, SYMBOLS, 4)
  control:SendMsg(Q.SCI_SETMARGINTYPEN, FOLDS, Q.SC_MARGIN_SYMBOL)
  control:SendMsg(Q.SCI_SETMARGINMASKN, FOLDS, Q.SC_MASK_FOLDERS)
  control:SendMsg(Q.SCI_SETMARGINSENSITIVEN, FOLDS, 1)
  control:SendMsg(Q.SCI_SETFOLDMARGINCOLOUR, 1, colour(colours.fold_margin))
  control:SendMsg(Q.SCI_SETFOLDMARGINHICOLOUR, 1, colour(colours.fold_margin))
  for number = Q.SC_MARKNUM_FOLDEREND, Q.SC_MARKNUM_FOLDEROPEN do
    control:SendMsg(Q.SCI_MARKERSETFORE, number, colour(colours.fold_fore))
    control:SendMsg(Q.SCI_MARKERSETBACK, number, colour(colours.fold_back))
  end
  -- Clicks in the fold margin fold and unfold without a handler of ours.
  control:SendMsg(suite.SCI_SETAUTOMATICFOLD, suite.SC_AUTOMATICFOLD_ALL, 0)
end

local function set_up_control(control)
  control:SendMsg(Q.SCI_SETCODEPAGE, Q.SC_CP_UTF8, 0)
  base_styles(control)
  margins(control)
  settings.apply(control)
end

suite.extension("qmcommon_init_scintilla", { init = set_up_control })
suite.extension("qmcommon_preview_init", { init = set_up_control })

-- The line-number margin grows with the document; switched off in the
-- settings, it has no width and keeps none.
suite.extension("qmcommon_line_numbers", {
  onnotify = function(view)
    local current = view:SendMsg(Q.SCI_GETMARGINWIDTHN, LINE_NUMBERS, 0)
    if current == 0 then return end
    local width = settings.line_number_width(view)
    if current ~= width then
      view:SendMsg(Q.SCI_SETMARGINWIDTHN, LINE_NUMBERS, width)
    end
  end,
})

-- Documents above the large-file size stay plain text: no lexer runs over them.
local function is_large(control)
  return control:SendMsg(Q.SCI_GETLENGTH, 0, 0) > suite.large_file_size()
end

suite.extension("qmcommon_init_styles", {
  init = function(control, path)
    base_styles(control)
    if is_large(control) then return end
    for number, look in pairs(scheme.styles(scheme.language_of(path))) do
      style(control, number, look)
    end
  end,
})

suite.extension("qmcommon_init_lexer", {
  init = function(control, lexer, path)
    if is_large(control) then
      -- Container styling with no one styling: the text stays in the default style.
      control:SendMsg(Q.SCI_SETLEXER, Q.SCLEX_CONTAINER, 0)
      return
    end
    local language = languages.get(scheme.language_of(path))
    control:SendMsg(Q.SCI_SETLEXER, language.lexer, 0)
    for set, words in pairs(language.keywords) do
      control:SendMsg(Q.SCI_SETKEYWORDS, set, words)
    end
    for key, value in pairs(language.properties or {}) do
      control:SendProperty(key, value)
    end
    settings.apply_lexer(control)
  end,
})
