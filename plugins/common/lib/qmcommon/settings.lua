-- The settings dialog's editor keys, applied to an editing control: one row
-- per key of the general, folding and margins-and-caret pages, with the
-- value the program ships and what the key does to a control. The dialog
-- re-runs every open editor's set-up after OK or Apply, so applying must be
-- repeatable: each call sets a state outright, whatever the control held.
--
-- A key that is missing, or whose value cannot be read as its kind, takes
-- the shipped default: a hand-edited settings file must never stop an
-- editor from opening. Values outside the range the dialog offers are used
-- as the dialog shows them (clamped; a choice out of range is entry 0).
local M = {}

-- Messages of the editing component missing from the module's constants.
local SCI_FOLDALL = 2662
local SC_FOLDACTION_EXPAND = 1
local SC_FOLDFLAG_LINEAFTER_CONTRACTED = 16

-- Margins of the suite's controls.
M.LINE_NUMBERS, M.SYMBOLS, M.FOLDS = 0, 1, 2
M.FOLD_MARGIN_WIDTH = 14

local function Q() return Quillmere end

local function send(control, message, wparam, lparam)
  return control:SendMsg(Q()[message], wparam or 0, lparam or 0)
end

local function flag(on) return on and 1 or 0 end

-- The line-number margin's width for the document's line count, at least
-- four digits.
function M.line_number_width(control)
  local digits = math.max(4, #tostring(send(control, "SCI_GETLINECOUNT")))
  return control:SendMsg(Q().SCI_TEXTWIDTH, Q().STYLE_LINENUMBER, "_" .. string.rep("9", digits))
end

-- Fold margin markers of each fold style, in the order folder-open, folder,
-- sub, tail, end, open-mid, mid-tail.
local fold_marker_numbers = {
  "SC_MARKNUM_FOLDEROPEN", "SC_MARKNUM_FOLDER", "SC_MARKNUM_FOLDERSUB", "SC_MARKNUM_FOLDERTAIL",
  "SC_MARKNUM_FOLDEREND", "SC_MARKNUM_FOLDEROPENMID", "SC_MARKNUM_FOLDERMIDTAIL",
}
local fold_styles = {
  [0] = { "MINUS", "PLUS", "EMPTY", "EMPTY", "EMPTY", "EMPTY", "EMPTY" },              -- Simple
  [1] = { "ARROWDOWN", "ARROW", "EMPTY", "EMPTY", "EMPTY", "EMPTY", "EMPTY" },         -- Arrows
  [2] = { "BOXMINUS", "BOXPLUS", "VLINE", "LCORNER", "BOXPLUSCONNECTED", "BOXMINUSCONNECTED", "TCORNER" },
  [3] = { "CIRCLEMINUS", "CIRCLEPLUS", "VLINE", "LCORNERCURVE", "CIRCLEPLUSCONNECTED", "CIRCLEMINUSCONNECTED",
          "TCORNERCURVE" },
}

local function define_fold_markers(control, style)
  for index, number in ipairs(fold_marker_numbers) do
    send(control, "SCI_MARKERDEFINE", Q()[number], Q()["SC_MARK_" .. fold_styles[style][index]])
  end
end

-- How a key's stored text is read. Flags are integers where anything but 0
-- is on; colours are six hexadecimal digits in blue-green-red order, which
-- is already the control's colour number.
local readers = {
  int = function(store, key) return store:GetInt(key) end,
  flag = function(store, key) return store:GetInt(key) ~= 0 end,
  bool = function(store, key) return store:GetBool(key) end,
  colour = function(store, key) return store:GetString(key) end,
}

-- Every colour text is read so, the program's and the scheme files' alike:
-- blanks before the number are skipped, the hexadecimal digits that follow
-- form the number (its low 24 bits count); a text without any is white.
function M.decode_colour(text)
  local digits = tostring(text):match("^%s*(%x+)")
  if not digits then return 0xFFFFFF end
  local value = 0
  for digit in digits:gmatch(".") do
    value = (value * 16 + tonumber(digit, 16)) % 0x1000000
  end
  return value
end

local function in_range(value, row)
  if row.choices then
    return (value >= 0 and value < row.choices) and value or 0
  end
  return math.max(row.min, math.min(row.max, value))
end

-- The rows. `key`, its kind, the shipped default; `min`/`max` or
-- `choices` as the dialog offers them; `call(control, value, values)`
-- applies it, where `values` holds every row's value by key (a row may
-- read the key of a row above it). Rows marked `lexer` set lexer
-- properties, which the component forgets when the lexer changes: they run
-- once the lexer is chosen. Rows without a call are read by a later row.
M.rows = {
  -- General: selection
  { key = "config/selection/fore/use", kind = "flag", default = false },
  { key = "config/selection/fore/color", kind = "colour", default = "000000",
    call = function(c, colour, v) send(c, "SCI_SETSELFORE", flag(v["config/selection/fore/use"]), colour) end },
  { key = "config/selection/back/use", kind = "flag", default = true },
  { key = "config/selection/back/color", kind = "colour", default = "F3DCC0",
    call = function(c, colour, v) send(c, "SCI_SETSELBACK", flag(v["config/selection/back/use"]), colour) end },
  { key = "config/selection/alpha", kind = "int", default = 256, min = 0, max = 256,
    call = function(c, alpha) send(c, "SCI_SETSELALPHA", alpha) end },
  { key = "config/selection/eolfilled", kind = "flag", default = false,
    call = function(c, on) send(c, "SCI_SETSELEOLFILLED", flag(on)) end },
  -- General: scroll bars
  { key = "config/scrollbar/visible/h", kind = "flag", default = true,
    call = function(c, on) send(c, "SCI_SETHSCROLLBAR", flag(on)) end },
  -- The component ignores a width below 1.
  { key = "config/scrollbar/width", kind = "int", default = 2000, min = 1, max = 3000,
    call = function(c, width) send(c, "SCI_SETSCROLLWIDTH", width) end },
  { key = "config/scrollbar/widthtracking", kind = "flag", default = true,
    call = function(c, on) send(c, "SCI_SETSCROLLWIDTHTRACKING", flag(on)) end },
  { key = "config/scrollbar/visible/v", kind = "flag", default = true,
    call = function(c, on) send(c, "SCI_SETVSCROLLBAR", flag(on)) end },
  { key = "config/scrollbar/endatlastline", kind = "flag", default = true,
    call = function(c, on) send(c, "SCI_SETENDATLASTLINE", flag(on)) end },
  -- General: tabs and indentation
  { key = "config/tab/use", kind = "flag", default = true,
    call = function(c, on) send(c, "SCI_SETUSETABS", flag(on)) end },
  { key = "config/tab/indent", kind = "flag", default = true,
    call = function(c, on) send(c, "SCI_SETTABINDENTS", flag(on)) end },
  { key = "config/backspace/unindent", kind = "flag", default = true,
    call = function(c, on) send(c, "SCI_SETBACKSPACEUNINDENTS", flag(on)) end },
  -- The component ignores a tab width of 0 and would keep the last one.
  { key = "config/tab/width", kind = "int", default = 4, min = 1, max = 10,
    call = function(c, width) send(c, "SCI_SETTABWIDTH", width) end },
  -- 0 indents by the tab width.
  { key = "config/indent", kind = "int", default = 4, min = 0, max = 10,
    call = function(c, width) send(c, "SCI_SETINDENT", width) end },
  { key = "config/indent/guides", kind = "flag", default = true,
    call = function(c, on) send(c, "SCI_SETINDENTATIONGUIDES", on and Q().SC_IV_LOOKBOTH or Q().SC_IV_NONE) end },
  -- The program highlights the guide of a matched brace; off, no guide is.
  { key = "config/highlight/guides", kind = "flag", default = true,
    call = function(c, on) if not on then send(c, "SCI_SETHIGHLIGHTGUIDE", 0) end end },
  -- General: wrapping. The dialog's "Visual Flags" choice is stored under
  -- "indentmode"; its entries are the component's visual flags.
  { key = "config/wrap/mode", kind = "int", default = 0, choices = 3,
    call = function(c, mode) send(c, "SCI_SETWRAPMODE", mode) end },
  { key = "config/wrap/visualflags/location", kind = "int", default = 0, choices = 3,
    call = function(c, location) send(c, "SCI_SETWRAPVISUALFLAGSLOCATION", location) end },
  { key = "config/wrap/indentmode", kind = "int", default = 0, choices = 3,
    call = function(c, flags) send(c, "SCI_SETWRAPVISUALFLAGS", flags) end },
  { key = "config/wrap/startindent", kind = "int", default = 0, min = 0, max = 10,
    call = function(c, indent) send(c, "SCI_SETWRAPSTARTINDENT", indent) end },

  -- Folding. Switched off, the margin goes and every folded block opens:
  -- nothing could open it any more.
  { key = "config/folding/enable", kind = "bool", default = true,
    call = function(c, on)
      send(c, "SCI_SETMARGINWIDTHN", M.FOLDS, on and M.FOLD_MARGIN_WIDTH or 0)
      if not on then c:SendMsg(SCI_FOLDALL, SC_FOLDACTION_EXPAND, 0) end
    end },
  { key = "config/folding/enable", kind = "bool", default = true, lexer = true,
    call = function(c, on) c:SendProperty("fold", on and "1" or "0") end },
  { key = "config/folding/proprecessors", kind = "flag", default = true, lexer = true,
    call = function(c, on) c:SendProperty("fold.preprocessor", on and "1" or "0") end },
  { key = "config/folding/compact", kind = "flag", default = false, lexer = true,
    call = function(c, on) c:SendProperty("fold.compact", on and "1" or "0") end },
  { key = "config/folding/atelse", kind = "flag", default = true, lexer = true,
    call = function(c, on) c:SendProperty("fold.at.else", on and "1" or "0") end },
  { key = "config/folding/underline", kind = "bool", default = true,
    call = function(c, on) send(c, "SCI_SETFOLDFLAGS", on and SC_FOLDFLAG_LINEAFTER_CONTRACTED or 0) end },
  { key = "config/folding/style", kind = "int", default = 2, choices = 4,
    call = define_fold_markers },

  -- Margins and caret
  { key = "config/caret/period", kind = "int", default = 500, min = 0, max = 2000,
    call = function(c, period) send(c, "SCI_SETCARETPERIOD", period) end },
  { key = "config/caret/width", kind = "int", default = 1, min = 0, max = 10,
    call = function(c, width) send(c, "SCI_SETCARETWIDTH", width) end },
  { key = "config/caret/fore", kind = "colour", default = "000000",
    call = function(c, colour) send(c, "SCI_SETCARETFORE", colour) end },
  { key = "config/margin/linenumber/show", kind = "bool", default = true,
    call = function(c, on) send(c, "SCI_SETMARGINWIDTHN", M.LINE_NUMBERS, on and M.line_number_width(c) or 0) end },
}

local function store()
  local ok, instance = pcall(function() return Quillmere.CConfigManager.QueryInstance() end)
  return ok and instance or nil
end

local function value_of(settings, row)
  local ok, value = false, nil
  if settings then ok, value = pcall(readers[row.kind], settings, row.key) end
  if not ok or value == nil then value = row.default end
  if row.kind == "colour" then return M.decode_colour(value) end
  if row.kind == "int" then return in_range(value, row) end
  return value
end

-- Every key's value as the rows use it, by key.
function M.read()
  local settings, values = store(), {}
  for _, row in ipairs(M.rows) do
    values[row.key] = value_of(settings, row)
  end
  return values
end

local function apply(control, lexer_rows)
  local values = M.read()
  for _, row in ipairs(M.rows) do
    if row.call and (row.lexer or false) == lexer_rows then row.call(control, values[row.key], values) end
  end
end

-- What the keys do to the control itself.
function M.apply(control) apply(control, false) end

-- The lexer properties the keys set; after the lexer is chosen.
function M.apply_lexer(control) apply(control, true) end

return M
