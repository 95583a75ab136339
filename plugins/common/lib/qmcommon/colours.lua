-- The suite's one colour set: a readable light scheme. Every style the
-- suite colours names one of these roles (see languages.lua), so changing a
-- colour here changes it in every language. Colours are written "#RRGGBB".
return {
  font = { face = "Monospace", size = 10 },

  default      = { fore = "#1E1E1E", back = "#FFFFFF" },
  comment      = { fore = "#3F7F3F", italic = true },
  doc_comment  = { fore = "#3F5FBF", italic = true },
  keyword      = { fore = "#00007F", bold = true },
  keyword2     = { fore = "#7F007F" },
  type         = { fore = "#2B6F8F" },
  string       = { fore = "#A31515" },
  character    = { fore = "#A31515" },
  number       = { fore = "#098658" },
  preprocessor = { fore = "#7F5F00" },
  operator     = { fore = "#000000" },
  identifier   = { fore = "#1E1E1E" },
  unclosed     = { fore = "#A31515", back = "#FDE8E8", eolfilled = true },
  tag          = { fore = "#800000" },
  attribute    = { fore = "#C04000" },
  entity       = { fore = "#7F007F" },
  section      = { fore = "#00007F", bold = true, back = "#EEF2FF", eolfilled = true },
  added        = { fore = "#006100", back = "#E6FFEC", eolfilled = true },
  deleted      = { fore = "#8F0000", back = "#FFEBE9", eolfilled = true },
  changed      = { fore = "#7F5F00", back = "#FFF5D6", eolfilled = true },
  heading      = { fore = "#5F5F5F", bold = true },
  error        = { fore = "#C00000", bold = true },
  warning      = { fore = "#9F6000" },
  link         = { fore = "#0000C0", underline = true },

  -- Parts of the control around the text.
  line_number  = { fore = "#8A8A8A", back = "#F3F3F3" },
  brace_match  = { fore = "#000000", back = "#C8E6FF", bold = true },
  brace_bad    = { fore = "#FFFFFF", back = "#E04040", bold = true },
  indent_guide = { fore = "#D0D0D0" },
  caret_line   = "#F5F8FF",
  fold_fore    = "#FFFFFF",
  fold_back    = "#808080",
  fold_margin  = "#F3F3F3",
}
