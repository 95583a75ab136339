-- The XML document module as plugin scripts use it, in the stock interpreter.
-- Argument: the folder of this script.
local here = arg[1]
package.path = here .. "/?.lua;" .. package.path
local check = require "check"
local rapidxml = require "rapidxml"
local fixtures = here .. "/fixtures/rapidxml/"
local scratch = os.tmpname()

local function names(nodes)
  local list = {}
  for i, node in ipairs(nodes) do list[i] = node:name() end
  return table.concat(list, ",")
end

local function full_collect()
  collectgarbage("collect")
  collectgarbage("collect")
end

check.case("the module registers itself with a banner and the node types", function()
  check.eq(rawget(_G, "rapidxml"), rapidxml, "global table")
  check.eq(rapidxml._VERSION:sub(1, 13), "rapidxml v0.1", "banner")
  local types = { node_document = 0, node_element = 1, node_data = 2, node_cdata = 3, node_comment = 4,
                  node_declaration = 5, node_doctype = 6, node_pi = 7 }
  for name, number in pairs(types) do check.eq(rapidxml[name], number, name) end
end)

check.case("reading a document from a file", function()
  local doc = rapidxml.open(fixtures .. "sample.xml")
  local root = doc:root()
  check.truthy(root:valid(), "root")
  check.eq(root:name(), "project", "root skips declaration and comment")
  check.eq(root:type(), rapidxml.node_element, "type")
  check.eq(root:attribute("name"), "demo", "attribute")
  check.eq(root:attribute("Name"), "", "attribute names are exact")
  check.eq(root:exists_attr("version"), true, "exists")
  check.eq(root:exists_attr("missing"), false, "does not exist")
  check.eq(names(root:children()), "file,file,notes,group", "children in order")
  check.eq(names(root:select("file")), "file,file", "select takes direct child elements")
  check.eq(root:find("group"):find("file"):attribute("path"), "c.lua", "find")
  check.eq(root:find("nothing"), nil, "find misses")
  local first = root:find("file")
  check.eq(first:text(), "first & second", "entities translated")
  check.eq(first:select_all("")[1]:type(), rapidxml.node_data, "empty name selects data children")
  check.eq(first:select_all("")[1]:text(), "first & second", "data text")
  check.eq(root:find("notes"):text(), "raw <text> here", "text of an element holding CDATA")
  check.eq(root:find("file"):parent():name(), "project", "parent")
  check.eq(root:parent():type(), rapidxml.node_document, "the root's parent is the document")
  check.eq(root:parent():parent(), nil, "the document has no parent")
  check.eq(tostring(first), "< file node>", "node tostring")
  check.truthy(tostring(doc):match("^<xml document at: '.+`>$"), "document tostring: " .. tostring(doc))
end)

check.case("editing and printing", function()
  local doc = rapidxml.parse("<a x='1'><b/></a>")
  local a = doc:root()
  a:set_attr("x", "one")
  a:set_attr("y", "<2>")
  local c = a:append("c")
  c:set_text("t & u")
  a:append(42)
  check.eq(doc:xml(), '<a x="one" y="&lt;2&gt;">\n\t<b/>\n\t<c>t &amp; u</c>\n\t<42/>\n</a>\n\n', "printed")
  check.eq(doc:save(scratch, true), true, "saved")
  check.eq(check.read(scratch), doc:xml(), "the file holds the printed text")
  check.eq(rapidxml.open(scratch):root():find("c"):text(), "t & u", "read back")
end)

check.case("saving needs its flag and a writable path", function()
  local doc = rapidxml.parse("<a/>")
  check.fails_with("bad argument #3 to '?' (boolean expected, got no value)", doc.save, doc, scratch)
  check.fails_with("could not save xml to " .. scratch .. ".none/x.xml", doc.save, doc, scratch .. ".none/x.xml", false)
end)

check.case("malformed text and missing files", function()
  local doc, message = rapidxml.parse("<a><b></a>")
  check.eq(doc, nil, "no half-built document")
  check.truthy(type(message) == "string" and message ~= "", "the parser's message: " .. tostring(message))
  check.fails_with("error: could not load file " .. fixtures .. "malformed.xml", rapidxml.open, fixtures .. "malformed.xml")
  check.fails_with("cannot open file " .. scratch .. ".none", rapidxml.open, scratch .. ".none")
  check.eq(rapidxml.parse("<a/>\0<b>"):root():name(), "a", "text ends at the first NUL")
end)

check.case("a document without an element gives an empty root", function()
  for _, text in ipairs{ "", "<!-- only a comment -->", "<?xml version='1.0'?>" } do
    local root = rapidxml.parse(text):root()
    check.eq(root:valid(), false, text)
    for _, method in ipairs{ "type", "name", "text", "parent", "children", "__tostring" } do
      check.fails_with("invalid node", root[method], root)
    end
    check.fails_with("invalid node", root.append, root, "x")
    check.fails_with("invalid node", root.find, root, "x")
  end
end)

check.case("a node keeps its document alive, and only as long as it lives", function()
  local watch = setmetatable({}, { __mode = "v" })
  local doc = rapidxml.parse("<a><b k='v'/></a>")
  watch.doc = doc
  local b = doc:root():find("b")
  doc = nil
  full_collect()
  check.truthy(watch.doc, "the document survives its last reference")
  check.eq(b:attribute("k"), "v", "the node works")
  check.eq(b:parent():name(), "a", "and its relatives")
  b:set_attr("k", "w")
  check.eq(b:attribute("k"), "w", "and it can still be changed")
  b = nil
  full_collect()
  full_collect()
  check.eq(watch.doc, nil, "collected once its nodes are")
end)

check.case("a removed node is invalid through every object", function()
  local doc = rapidxml.parse("<r><a><b/></a><c/></r>")
  local r = doc:root()
  local a, again, b = r:find("a"), r:find("a"), r:find("a"):find("b")
  r:remove(a)
  check.eq(a:valid(), false, "the object removed through")
  check.eq(again:valid(), false, "another object of the node")
  check.eq(b:valid(), false, "an object of a node below it")
  check.fails_with("invalid node", b.name, b)
  check.fails_with("invalid node", b.set_attr, b, "k", "v")
  check.fails_with("invalid node", r.remove, r, again)
  check.eq(names(r:children()), "c", "the tree lost it")
  check.eq(doc:xml(), "<r>\n\t<c/>\n</r>\n\n", "printed without it")
end)

check.case("remove accepts only a child of the node", function()
  local doc = rapidxml.parse("<r><a><b/></a></r>")
  local r = doc:root()
  check.fails_with("invalid node", r.remove, r, r:find("a"):find("b"))
  check.fails_with("invalid node", r.remove, r, r)
  check.fails_with("invalid node", r.remove, r, "a")
  check.fails_with("invalid node", r.remove, r, rapidxml.parse(""):root())
  check.fails_with("invalid node", r.remove, r, rapidxml.parse("<r><a/></r>"):root():find("a"))
  check.eq(names(r:children()), "a", "nothing removed")
end)

check.case("append moves a node within its document", function()
  local doc = rapidxml.parse("<r><a><x/></a><b/></r>")
  local r = doc:root()
  local x = r:find("a"):find("x")
  local moved = r:find("b"):append(x)
  check.eq(moved:parent():name(), "b", "new parent")
  check.truthy(x:valid(), "the old object still refers to the node")
  check.eq(#r:find("a"):children(), 0, "detached from its old parent")
  check.eq(doc:xml(), "<r>\n\t<a/>\n\t<b>\n\t\t<x/>\n\t</b>\n</r>\n\n", "printed")
  check.fails_with("a node cannot be appended inside itself", x.append, x, x)
  check.fails_with("a node cannot be appended inside itself", x.append, x, r)
  check.fails_with("a document node cannot be appended", x.append, x, r:parent())
end)

check.case("append copies a node of another document", function()
  local doc = rapidxml.parse("<r/>")
  local source = rapidxml.parse("<s><p k='v'>text<q/></p></s>")
  local p = source:root():find("p")
  local copy = doc:root():append(p)
  p:set_attr("k", "changed")
  check.eq(p:parent():name(), "s", "the original stays where it was")
  source, p = nil, nil
  full_collect()
  full_collect()
  check.eq(copy:attribute("k"), "v", "the copy is its own")
  check.eq(doc:xml(), '<r>\n\t<p k="v">\n\t\ttext\n\t\t<q/>\n\t</p>\n</r>\n\n', "printed")
end)

check.case("append refuses what is not a node or a name", function()
  local r = rapidxml.parse("<r/>"):root()
  check.fails_with("bad argument #2 to '?' (CXmlNode expected, got userdata)", r.append, r, io.stdout)
  check.fails_with("invalid node", r.append, r, true)
  check.fails_with("invalid node", r.append, r, {})
  check.fails_with("invalid node", r.append, r, rapidxml.parse(""):root())
end)

check.case("deeply nested texts parse and print without exhausting the stack", function()
  local function nested(depth) return ("<a>"):rep(depth) .. ("</a>"):rep(depth) end
  -- (Printing indents every level with a tab: the text grows with the
  -- square of the depth.)
  for _, depth in ipairs{ 1000, 1001, 5000 } do
    local doc = rapidxml.parse(nested(depth))
    check.truthy(doc, depth .. " levels parse")
    check.eq(select(2, doc:xml():gsub("<a", "")), depth, depth .. " levels print")
  end
  check.eq(rapidxml.parse(nested(200000)):root():name(), "a", "200000 levels parse")
  check.write(scratch, nested(5000))
  check.eq(rapidxml.open(scratch):root():name(), "a", "read from a file")
  check.eq(select(2, rapidxml.parse(nested(1100000))), "elements nested too deeply", "beyond any stack")
  check.truthy(rapidxml.parse("<r>" .. ("<e/>"):rep(1100000) .. "</r>"), "a great many siblings are not depth")
end)

check.case("deep trees built by scripts are copied and printed", function()
  local doc = rapidxml.parse("<r/>")
  local node = doc:root()
  for i = 1, 5000 do node = node:append("n") end
  local other = rapidxml.parse("<o/>")
  local copy = other:root():append(doc:root():find("n"))
  check.eq(copy:children()[1]:name(), "n", "copied")
  check.eq(select(2, other:xml():gsub("<n", "")), 5000, "printed")
  check.eq(doc:save(scratch, true), true, "saved")
  doc, node, other, copy = nil, nil, nil, nil
  full_collect()
end)

check.case("a walk down a document as deep as the module takes reaches the bottom", function()
  -- Each step costs the same however deep it lies: were it to look back up
  -- to the top, this walk would take the better part of an hour.
  local depth = 1000000
  local doc = rapidxml.parse(("<a>"):rep(depth - 1) .. "<b/>" .. ("</a>"):rep(depth - 1))
  local node, levels = doc:root(), 1
  while true do
    local children = node:children()
    if #children == 0 then break end
    node, levels = children[1], levels + 1
  end
  check.eq(levels, depth, "every level")
  check.eq(node:name(), "b", "the bottom")
  local top = doc:root()
  top:remove(top:children()[1])
  check.eq(node:valid(), false, "a node far below a removed one is invalid")
  check.eq(#top:children(), 0, "and the top is left alone")
  doc, node, top = nil, nil, nil
  full_collect()
end)

-- Runs rapidxml_child.lua with `limits` (shell commands) in force; its output.
local interpreter = arg[-1]
local sanitized = (os.getenv("LD_PRELOAD") or ""):find("asan", 1, true)
local function child(limits, ...)
  local command = limits .. "; exec " .. string.format("%q", interpreter) .. " " .. string.format("%q", here .. "/rapidxml_child.lua")
  for _, argument in ipairs{...} do command = command .. " " .. string.format("%q", argument) end
  local pipe = assert(io.popen(command .. " 2>&1"))
  local output = pipe:read("*a")
  pipe:close()
  return output
end

check.case("hostile texts are refused for their depth and for nothing else", function()
  check.eq(child(":", "table", fixtures .. "hostile.txt"), "", "each text's outcome is its verdict")
end)

check.case("with little address space, only the depth decides a refusal", function()
  -- The sanitizer reserves more address space than any such limit allows.
  if sanitized then return end
  check.eq(child("ulimit -v 524288", "table", fixtures .. "hostile.txt"), "", "each text's outcome is its verdict")
end)

check.case("printing indents as RapidXML does, up to a depth past which lines stay level", function()
  local doc = rapidxml.parse("<?xml version='1.0'?><!DOCTYPE r><r a='say \"hi\"' b=\"it's &amp;\">" ..
                             "t<![CDATA[<raw>]]><!-- c --><e>x</e><f></f><g><h/>u</g></r>")
  check.eq(doc:xml(), "<r a='say \"hi\"' b=\"it's &amp;\">\n\tt\n\t<![CDATA[<raw>]]>\n" ..
                      "\t<e>x</e>\n\t<f/>\n\t<g>\n\t\t<h/>\n\t\tu\n\t</g>\n</r>\n\n", "mixed content")
  local depth = 70
  local expected = {}
  for level = 0, depth - 1 do expected[#expected + 1] = ("\t"):rep(math.min(level, 64)) .. "<a>\n" end
  expected[#expected + 1] = ("\t"):rep(64) .. "<b/>\n"
  for level = depth - 1, 0, -1 do expected[#expected + 1] = ("\t"):rep(math.min(level, 64)) .. "</a>\n" end
  expected[#expected + 1] = "\n"
  check.eq(rapidxml.parse(("<a>"):rep(depth) .. "<b/>" .. ("</a>"):rep(depth)):xml(), table.concat(expected), "deep")
  -- Indented in full, this text would take some forty gigabytes.
  local deep = 200000
  local text = rapidxml.parse(("<a>"):rep(deep) .. ("</a>"):rep(deep)):xml()
  check.truthy(#text < 200 * deep, "the text grows with the nodes: " .. #text)
  local again = rapidxml.parse(text)
  check.eq(again and select(2, again:xml():gsub("<a", "")), deep, "and reads back whole")
end)

check.case("a save that cannot be written leaves the old file whole", function()
  local folder = scratch .. ".save"
  check.truthy(os.execute(string.format("mkdir %q", folder)) == 0, "folder")
  local target = folder .. "/doc.xml"
  check.write(target, "<old/>\n")
  -- Past the file-size limit a write fails as on a full disk; the signal
  -- that would end the process instead is ignored.
  local output = child("trap '' XFSZ; ulimit -f 8", "save", target, 65536)
  check.eq(output, "could not save xml to " .. target .. "\n", "the save says it failed")
  check.eq(check.read(target), "<old/>\n", "the old file is whole")
  local listing = io.popen(string.format("ls -A %q", folder))
  check.eq(listing:read("*a"), "doc.xml\n", "no temporary file is left")
  listing:close()

  local link = folder .. "/link.xml"
  check.truthy(os.execute(string.format("ln -s doc.xml %q && chmod 640 %q", link, target)) == 0, "link")
  check.eq(rapidxml.parse("<new/>"):save(link, true), true, "saved through the link")
  check.eq(check.read(target), "<new/>\n\n", "the target holds the new text")
  check.truthy(os.execute(string.format("test -L %q && [ $(stat -c %%a %q) = 640 ]", link, target)) == 0,
               "the link and the permissions stay")
  os.execute(string.format("rm -r %q", folder))
end)

os.remove(scratch)
check.done()
