// The editing control's methods as scripts call them: a bare frame holds a
// control handed to Lua as "wxScintilla *" and an editor view handed to it
// as "CScintillaView *", both through the runtime's own push.
#include <gtest/gtest.h>
#include <wx/clipbrd.h>
#include <wx/frame.h>
#include <wx/popupwin.h>

#include "ScriptingTestSupport.h"
#include "editor/ScintillaView.h"
#include "scripting/ModuleTypes.h"
#include "support/TestSupport.h"

namespace
{
using scripting::CModuleState;

class EditingControl : public testing::Test
{
protected:
    void SetUp() override
    {
        frame = new wxFrame(nullptr, wxID_ANY, wxT("controls"), wxPoint(0, 0), wxSize(800, 600));
        control = new wxScintilla(frame, wxID_ANY, wxPoint(0, 0), wxSize(400, 300));
        view = new CScintillaView(frame, wxEmptyString);
        view->SetSize(400, 0, 400, 300);
        frame->Show();
        Push("ctl", control, SWIGTYPE_p_wxScintilla);
        Push("view", view, SWIGTYPE_p_CScintillaView);
    }
    void TearDown() override
    {
        if (view)
            view->Destroy();
        frame->Destroy();
        qmtest::PumpPending();
    }

    void Push(const char* global, void* object, swig_type_info* type)
    {
        SWIG_Lua_NewPointerObj(lua.L(), object, type, 0);
        lua_setglobal(lua.L(), global);
    }
    // Runs a chunk that must not fail.
    void Run(const std::string& code) { EXPECT_EQ("", lua.Run(code)) << code; }

    CModuleState lua;
    wxFrame* frame = nullptr;
    wxScintilla* control = nullptr;
    CScintillaView* view = nullptr;
};

// Lua text into a control goes through the raw senders; the text objects
// the control hands out go back in through the members that take them.
const char* const kSetText = "local function settext(c, s) c:ClearAll() "
                             "c:SendConstString(Quillmere.SCI_ADDTEXT, #s, s) end ";

TEST_F(EditingControl, HasTheMethodsOfItsTable)
{
    EXPECT_EQ("498", lua.Value("(function() local n = 0 for _ in pairs(debug.getregistry().SWIG.wxScintilla['.fn']) "
                               "do n = n + 1 end return n end)()"));
}

// One member of every signature group, on both kinds of object: the result
// comes back as its kind says and no-result members return nothing.
TEST_F(EditingControl, OneMemberOfEachSignatureGroupRuns)
{
    Run(std::string(kSetText) + R"(
        for _, c in ipairs{ctl, view} do
            settext(c, "alpha beta\ngamma\n")
            local txt, col = c:GetText(), c:StyleGetForeground(1)
            local cases = {
                {"SelectAll", {}, nil}, {"GetLength", {}, "number"}, {"CanRedo", {}, "boolean"},
                {"GotoPos", {1}, nil}, {"GetCharAt", {0}, "number"}, {"GetMarginSensitive", {1}, "boolean"},
                {"SetUndoCollection", {true}, nil}, {"SetMarginWidth", {1, 20}, nil}, {"MarkerNext", {0, 1}, "number"},
                {"StyleSetBold", {1, true}, nil}, {"CmdKeyAssign", {65, 2, Quillmere.SCI_SELECTALL}, nil},
                {"StyleSetForeground", {2, col}, nil}, {"SetSelForeground", {true, col}, nil},
                {"SetCaretForeground", {col}, nil}, {"StyleGetBackground", {0}, "wxColour *"},
                {"GetCaretLineBackground", {}, "wxColour *"}, {"StyleSetFaceName", {3, txt}, nil},
                {"GetStyledText", {0, 4}, "wxMemoryBuffer *"}, {"GetCurLine", {n = 1, nil}, "wxString *"},
                {"PositionFromPoint", {c:PointFromPosition(0)}, "number"}, {"SetStyleBytes", {1, "\1"}, nil},
                {"AutoCompGetSeparator", {}, "number"}, {"SetIndent", {4}, nil}, {"SetReadOnly", {false}, nil},
                {"GetLineEndPosition", {0}, "number"}, {"LineScroll", {0, 0}, nil}, {"FindColumn", {0, 2}, "number"},
                {"GetLine", {1}, "wxString *"}, {"GetTextRange", {0, 3}, "wxString *"},
                {"GetSelectedText", {}, "wxString *"}, {"GetCaretForeground", {}, "wxColour *"},
                {"GetOvertype", {}, "boolean"}, {"GetTargetEnd", {}, "number"}, {"SetWrapMode", {0}, nil},
                {"SetTabIndents", {true}, nil}, {"GetFoldLevel", {0}, "number"}, {"GetLineVisible", {0}, "boolean"},
                {"ShowLines", {0, 1}, nil}, {"GetLastChild", {0, -1}, "number"}, {"SetFoldExpanded", {0, true}, nil},
                {"WordEndPosition", {0, true}, "number"}, {"SearchInTarget", {txt}, "number"},
                {"TextWidth", {0, txt}, "number"}, {"CallTipSetBackground", {col}, nil},
                {"SetFoldMarginColour", {true, col}, nil}, {"LineDown", {}, nil}, {"LineLength", {0}, "number"},
                {"BraceHighlight", {-1, -1}, nil}, {"SetZoom", {0}, nil}, {"GetViewEOL", {}, "boolean"},
                {"SetViewEOL", {false}, nil}, {"GetEdgeColumn", {}, "number"}, {"GetEdgeColour", {}, "wxColour *"},
                {"SetEdgeColour", {col}, nil}, {"SetHotspotActiveForeground", {true, col}, nil},
                {"SearchNext", {0, txt}, "number"}, {"GetDocPointer", {}, "void *"},
                {"WordLeftEnd", {}, nil}, {"GetLexer", {}, "number"}, {"GetUseAntiAliasing", {}, "boolean"},
                {"ScrollToLine", {0}, nil}, {"IndicatorGetAlpha", {0}, "number"}, {"IndicatorFillRange", {0, 1}, nil},
                {"IndicatorEnd", {0, 0}, "number"}, {"IndicatorSetUnder", {0, true}, nil},
                {"SetScrollWidthTracking", {false}, nil}, {"GetPropertyInt", {txt}, "number"},
                {"GetProperty", {txt}, "wxString *"}, {"AnnotationSetText", {0, txt}, nil},
                {"AnnotationGetText", {0}, "wxString *"}, {"PointFromPosition", {0}, "wxPoint *"},
                {"GetSelection", {n = 2, nil, nil}, nil}, {"SetHScrollBar", {n = 1, nil}, nil},
                {"SetInidicatorValue", {1, 0}, nil}, {"GetCaretLineBackgroundAlpha", {}, "number"},
                {"GetCursorType", {}, "number"}, {"GetSCIFocus", {}, "boolean"},
            }
            for _, case in ipairs(cases) do
                local name, args, kind = case[1], case[2], case[3]
                local results = {n = 0}
                local function keep(...) results = {n = select("#", ...), ...} end
                keep(c[name](c, unpack(args, 1, args.n or #args)))
                if kind == nil then
                    assert(results.n == 0, name .. " returned a value")
                else
                    assert(results.n == 1, name .. " returned " .. results.n .. " values")
                    local got = type(results[1]) == "userdata" and swig_type(results[1]) or type(results[1])
                    assert(got == kind, name .. " returned " .. got)
                end
            end
        end
    )");
}

// The members that differ and the module's error texts.
TEST_F(EditingControl, DispatchersAndArgumentErrorsNameTheMember)
{
    Run("txt = ctl:GetText()");
    struct SCase
    {
        const char* code;
        const char* error;
    };
    const SCase cases[] = {
        {"ctl:AddText('x')", "Wrong arguments for overloaded function 'wxScintilla_AddText'\n"
                             "  Possible C/C++ prototypes are:\n"
                             "    AddText(wxScintilla *,wxString const &)\n"
                             "    AddText(wxScintilla *,int const,wxString const &)\n"},
        {"ctl:FindText(0, 1)", "Wrong arguments for overloaded function 'wxScintilla_FindText'\n"
                               "  Possible C/C++ prototypes are:\n"
                               "    FindText(wxScintilla *,int,int,wxString const &,int,int *)\n"
                               "    FindText(wxScintilla *,int,int,wxString const &,int)\n"
                               "    FindText(wxScintilla *,int,int,wxString const &)\n"},
        {"ctl:AppendText(2, 'ab')", "Wrong arguments for overloaded function 'wxScintilla_AppendText'\n"
                                    "  Possible C/C++ prototypes are:\n"
                                    "    AppendText(wxScintilla *,wxString const &)\n"
                                    "    AppendText(wxScintilla *,int,wxString const &)\n"},
        {"ctl:SendMsg('x')", "Wrong arguments for overloaded function 'wxScintilla_SendMsg'\n"
                             "  Possible C/C++ prototypes are:\n"
                             "    SendMsg(wxScintilla *,int,char const *,char const *)\n"
                             "    SendMsg(wxScintilla *,int,long,char const *)\n"
                             "    SendMsg(wxScintilla *,int,long,long)\n"
                             "    SendMsg(wxScintilla *,int,long)\n"
                             "    SendMsg(wxScintilla *,int)\n"},
        {"ctl:StyleSetFontAttr(1, 10, txt, true, 1, false)",
         "Wrong arguments for overloaded function 'wxScintilla_StyleSetFontAttr'\n"
         "  Possible C/C++ prototypes are:\n"
         "    StyleSetFontAttr(wxScintilla *,int,int,wxString const &,bool,bool,bool,wxFontEncoding)\n"
         "    StyleSetFontAttr(wxScintilla *,int,int,wxString const &,bool,bool,bool)\n"},
        {"ctl:GetCurLine(5)", "Error in GetCurLine (arg 2), expected 'int *' got 'number'"},
        {"ctl:StyleSetBold(1, 1)", "Error in StyleSetBold (arg 3), expected 'bool' got 'number'"},
        {"ctl:StyleSetForeground(1, nil)", "Error in StyleSetForeground (arg 3), expected 'wxColour const &' got 'nil'"},
        {"ctl:MarkerDefineBitmap(1, nil)", "Error in MarkerDefineBitmap (arg 3), expected 'wxBitmap const &' got 'nil'"},
        {"ctl:MarkerDefineBitmap(1, txt)", "Error in wxScintilla_MarkerDefineBitmap (arg 3), expected 'wxBitmap *' got "
                                           "'wxString *'"},
        {"ctl:RegisterImage(1, nil)", "Error in RegisterImage (arg 3), expected 'wxBitmap const &' got 'nil'"},
        {"ctl:FormatRange(true, 0, 10, nil, nil, nil, nil)",
         "Error in FormatRange (arg 7), expected 'wxRect' got 'nil'"},
        {"ctl:SetText('x')", "Error in SetText (arg 2), expected 'wxString const &' got 'string'"},
        {"ctl:SetFoldMarginColour(1, nil)", "Error in SetFoldMarginColour (arg 2), expected 'bool' got 'number'"},
        {"ctl:SetDocPointer(42)", "Error in SetDocPointer (arg 2), expected 'void *' got 'number'"},
        {"ctl:SetEdgeColour(ctl:GetDocPointer())",
         "Error in wxScintilla_SetEdgeColour (arg 2), expected 'wxColour *' got 'void *'"},
        {"ctl:GetProperty('x')", "Error in GetProperty (arg 2), expected 'wxString const &' got 'string'"},
        {"ctl:SendProperty(nil, 'x')", "Error in SendProperty (arg 2), expected 'char const *' got 'nil'"},
        {"ctl:SendProperty('x', nil)", "Error in SendProperty (arg 3), expected 'char const *' got 'nil'"},
        {"ctl:DoDragOver(1, 2, nil)", "Error in DoDragOver (arg 2), expected 'wxCoord' got 'number'"},
        {"ctl:StyleSetFont(1, txt)", "Error in wxScintilla_StyleSetFont (arg 3), expected 'wxFont *' got 'wxString *'"},
        {"ctl:StyleSetFontEncoding(1, 0)", "Error in StyleSetFontEncoding (arg 3), expected 'wxFontEncoding' got "
                                           "'number'"},
        {"ctl:SetUseAntiAliasing(1)", "Error in SetUseAntiAliasing (arg 2), expected 'bool' got 'number'"},
        {"ctl:BackTab(1)", "Error in BackTab expected 1..1 args, got 2"},
        {"ctl.GetLength(nil)", "Error in GetLength (arg 1), expected 'wxScintilla *' got 'nil'"},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(c.error, lua.Error(c.code)) << c.code;
}

TEST_F(EditingControl, TextObjectsGoBackIntoControls)
{
    Run(std::string(kSetText) + R"(
        settext(view, "abcdef\nxyz")
        settext(ctl, "")
        ctl:AddText(view:GetTextRange(4, 1))       -- reversed: the control orders them
        ctl:AddText(2, view:GetText())             -- the first two bytes
        ctl:AddText(99, view:GetTextRange(0, 1))   -- a length beyond the text takes it all
        ctl:AppendText(-1, view:GetText())         -- nothing
        ctl:AppendText(view:GetLine(1))
        view:GotoLine(1)
        view:AddText(view:GetCurLine(nil))
    )");
    EXPECT_EQ("bcdabaxyz", control->GetText());
    EXPECT_EQ("abcdef\nxyzxyz", view->GetText());
    Run("assert(ctl:FindText(0, ctl:GetLength(), view:GetTextRange(7, 9)) == 6)"
        "assert(ctl:FindText(0, ctl:GetLength(), view:GetTextRange(7, 9), 0, nil) == 6)"
        "assert(ctl:FindText(0, 3, view:GetTextRange(7, 9)) == -1)");
}

TEST_F(EditingControl, CopyTextPutsTheFirstBytesOnTheClipboard)
{
    Run(std::string(kSetText) + "settext(view, 'h\xC3\xA9llo') ctl:CopyText(3, view:GetText())");
    ASSERT_TRUE(wxTheClipboard->Open());
    wxTextDataObject data;
    EXPECT_TRUE(wxTheClipboard->GetData(data));
    wxTheClipboard->Close();
    EXPECT_EQ(wxString::FromUTF8("h\xC3\xA9"), data.GetText());
}

TEST_F(EditingControl, DocumentsAreSharedBetweenControls)
{
    Run(std::string(kSetText) + R"(
        settext(view, "shared")
        local a, b = view:GetDocPointer(), view:GetDocPointer()
        assert(a ~= b and swig_equals(a, b))
        ctl:AddRefDocument(a)
        ctl:SetDocPointer(a)
        ctl:ReleaseDocument(a)
        assert(ctl:GetLength() == 6)
        local fresh = ctl:CreateDocument()
        ctl:SetDocPointer(fresh)
        ctl:ReleaseDocument(fresh)
        assert(ctl:GetLength() == 0 and view:GetLength() == 6)
        ctl:SetDocPointer(nil)
        stale = fresh
        viewDoc = view:GetDocPointer()
    )");
    EXPECT_EQ(wxT("shared"), view->GetText());
    // Misuse never reaches the component.
    EXPECT_EQ("Error in SetDocPointer (arg 2), the document no longer exists", lua.Error("ctl:SetDocPointer(stale)"));
    EXPECT_EQ("Error in ReleaseDocument (arg 2), the document no longer exists",
              lua.Error("ctl:ReleaseDocument(stale)"));
    EXPECT_EQ("Error in ReleaseDocument (arg 2), the script holds no reference to the document",
              lua.Error("ctl:ReleaseDocument(viewDoc)"));
    EXPECT_EQ("Error in AddRefDocument (arg 2), a document is required", lua.Error("ctl:AddRefDocument(nil)"));
    EXPECT_EQ("Error in ReleaseDocument (arg 2), a document is required", lua.Error("ctl:ReleaseDocument(nil)"));
    // Its own document given back leaves a control as it was.
    Run("view:SetDocPointer(viewDoc) assert(view:GetLength() == 6)");
    // A document whose last control closed is gone.
    view->Destroy();
    view = nullptr;
    EXPECT_EQ("Error in SetDocPointer (arg 2), the document no longer exists",
              lua.Error("ctl:SetDocPointer(viewDoc)"));
}

// Numbers that would take the component outside its data are refused or held
// to the data; refusals name the range.
TEST_F(EditingControl, GuardsHoldNumbersToTheControlsData)
{
    Run(std::string(kSetText) + "settext(view, 'one\\ntwo\\n') txt = view:GetText()");
    struct SCase
    {
        const char* code;
        const char* error;
    };
    const SCase refused[] = {
        {"ctl:StyleSetBold(256, true)", "Error in StyleSetBold (arg 2), expected 'int in 0..255' got '256'"},
        {"ctl:StyleGetForeground(-1)", "Error in StyleGetForeground (arg 2), expected 'int in 0..255' got '-1'"},
        {"ctl:StyleSetFontAttr(1e12, 10, txt, true, true, true)",
         "Error in StyleSetFontAttr (arg 2), expected 'int in 0..255' got '2147483647'"},
        {"ctl:TextWidth(300, txt)", "Error in TextWidth (arg 2), expected 'int in 0..255' got '300'"},
        {"ctl:SetStyleBits(9)", "Error in SetStyleBits (arg 2), expected 'int in 0..8' got '9'"},
        {"ctl:SetKeyWords(-1, txt)", "Error in SetKeyWords (arg 2), expected 'int in 0..8' got '-1'"},
        {"view:GetFoldParent(1e9)", "Error in GetFoldParent (arg 2), expected 'int in 0..2' got '1000000000'"},
        {"view:ToggleFold(-5)", "Error in ToggleFold (arg 2), expected 'int in 0..2' got '-5'"},
        {"view:SetFoldExpanded(3, true)", "Error in SetFoldExpanded (arg 2), expected 'int in 0..2' got '3'"},
        {"view:SetLineState(1e9, 1)", "Error in SetLineState (arg 2), expected 'int in 0..2' got '1000000000'"},
        {"view:GetLineState(-1e300)", "Error in GetLineState (arg 2), expected 'int in 0..2' got '-2147483648'"},
        {"view:MarginSetText(-1, txt)", "Error in MarginSetText (arg 2), expected 'int in 0..2' got '-1'"},
        {"view:MarginSetStyle(0, 300)", "Error in MarginSetStyle (arg 3), expected 'int in 0..255' got '300'"},
        {"view:AnnotationSetStyle(7, 1)", "Error in AnnotationSetStyle (arg 2), expected 'int in 0..2' got '7'"},
    };
    for (const SCase& c : refused)
        EXPECT_EQ(c.error, lua.Error(c.code)) << c.code;
    Run(R"(
        assert(view:GetLineState(2) == 0)
        assert(view:GetFoldParent(0/0) == -1)             -- NaN is line 0
        assert(type(view:TextWidth(200, txt)) == "number")
        ctl:ClearAll()
        ctl:AddText(view:GetTextRange(-5, 1e9))            -- the whole text
        ctl:AddStyledText(view:GetStyledText(1e9, 4))      -- from 4 to the end
        ctl:StartStyling(0, 31)
        ctl:SetStyleBytes(1000, "")                    -- two bytes given
        ctl:SetStyleBytes(5, nil)
        ctl:AutoCompComplete()                             -- no list shown
        ctl:AutoCompSelect(txt)
        ctl:CopyText(1e9, txt)
        view:AnnotationSetText(1, txt)
        view:AnnotationSetStyles(1, view:GetStyledText(0, 1))
    )");
    EXPECT_EQ(wxT("one\ntwo\ntwo\n"), control->GetText());
    EXPECT_EQ(1, control->GetStyleAt(0));
    EXPECT_EQ(2, control->GetStyleAt(1));
    EXPECT_EQ(0, control->GetStyleAt(2));
}

TEST_F(EditingControl, CallTipShowExtKeepsItsPlace)
{
    Run(std::string(kSetText) + "settext(ctl, 'call(a, b)') ctl:CallTipShowExt(0, ctl:GetText())");
    auto tipPosition = [this] {
        for (wxWindow* child : control->GetChildren())
            if (wxDynamicCast(child, wxPopupWindow) && child->IsShown())
                return child->GetScreenPosition();
        return wxDefaultPosition;
    };
    qmtest::PumpPending();
    const wxPoint first = tipPosition();
    EXPECT_EQ(control->ClientToScreen(wxPoint(250, 0)), first);
    Run("ctl:CallTipShowExt(5, ctl:GetText()) assert(ctl:CallTipActive())");
    qmtest::PumpPending();
    EXPECT_EQ(first, tipPosition());
    Run("ctl:CallTipCancel() assert(not ctl:CallTipActive())");
}

TEST_F(EditingControl, RawMessagesAndLexersGoThroughTheControl)
{
    Run(std::string(kSetText) + R"(
        settext(ctl, "@article{x,}")
        assert(ctl:SendMsg(Quillmere.SCI_GETLENGTH) == 12)
        assert(ctl:SendMsg(Quillmere.SCI_CALLTIPSETWORDWRAP, 60) == 0)
        ctl:SetLexer(Quillmere.SCLEX_BIBTEX)
        assert(ctl:GetLexer() == Quillmere.SCLEX_BIBTEX)
        assert(ctl:SendString(Quillmere.SCI_GETTEXT, 100, "") == 12)
        local s = "unchanged"
        ctl:SendString(Quillmere.SCI_GETTEXT, 4, s)
        assert(s == "unchanged")
        assert(ctl:SendProperty("fold", "1") == 0)
    )");
    EXPECT_TRUE(control->HasOwnLexer());
}

// SendMsg takes text where the message wants it, as every control's raw
// sender does: a Lua string is text, even one that reads as a number.
TEST_F(EditingControl, RawMessagesTakeStringsAsText)
{
    Run(R"(
        ctl:SendMsg(Quillmere.SCI_SETTEXT, 0, "42")
        assert(ctl:SendMsg(Quillmere.SCI_GETLENGTH) == 2)
        ctl:SendMsg(Quillmere.SCI_APPENDTEXT, 3, "7\n8")
        assert(ctl:SendMsg(Quillmere.SCI_GETLENGTH, 0, 0) == 5)
        ctl:SendMsg(Quillmere.SCI_SETPROPERTY, "fold", "1")
    )");
    EXPECT_EQ(wxT("427\n8"), control->GetText());
    EXPECT_EQ(wxT("1"), control->GetProperty(wxT("fold")));
}

// A view whose window is gone fails every call with a Lua error.
TEST_F(EditingControl, AClosedControlIsAnError)
{
    view->Destroy();
    view = nullptr;
    qmtest::PumpPending();
    EXPECT_EQ("Error in wxScintilla_GetLength (arg 1), the 'CScintillaView *' object no longer exists",
              lua.Error("view:GetLength()"));
    EXPECT_EQ("Error in wxScintilla_AddText (arg 1), the 'CScintillaView *' object no longer exists",
              lua.Error("view:AddText(ctl:GetText())"));
    EXPECT_EQ("Error in wxScintilla_SetDocPointer (arg 1), the 'CScintillaView *' object no longer exists",
              lua.Error("view:SetDocPointer(nil)"));
}

// Every member, the raw senders with every message number among them,
// called from one script with numbers a careless or hostile script gives
// (negative, huge, NaN, infinite) and values of the wrong kind: each call
// ends in its result or a Lua error, never in a crash or a stall, and the
// control stays usable. The amount of work is a fixed count of calls.
TEST_F(EditingControl, HostileCallsFromAScriptEndInResultsOrErrors)
{
    Run(std::string(kSetText) + R"(
        settext(ctl, "alpha beta\n\tgamma (delta)\n{ epsilon }\n")
        txt, doc, colour = ctl:GetText(), ctl:GetDocPointer(), ctl:StyleGetForeground(0)
        seed = 20261214
        function pick(n) seed = (seed * 16807) % 2147483647 return seed % n + 1 end
        function hostile()
            local values = {0, 1, -1, 2, 8, 35, 255, 256, -256, 1e9, -1e9, 0/0, 1/0, -1/0, 2^31, 2^53,
                            ctl:GetLength(), ctl:GetLength() + 1, ctl:GetLineCount(), "7", "x", true, false,
                            txt, doc, colour}
            local i = pick(#values + 1)
            return values[i]   -- one past the end is nil
        end
        -- The file members reach the file system and the document members
        -- have their own scenario. The clipboard is shared with every other
        -- program on the display, tests running beside this one among them.
        -- The rest take anything.
        local skip = {SaveFile = true, LoadFile = true, CreateDocument = true, AddRefDocument = true,
                      ReleaseDocument = true, SetDocPointer = true, Cut = true, Copy = true, Paste = true,
                      CopyRange = true, CopyText = true, CopyAllowLine = true, LineCut = true, LineCopy = true}
        clipboardMessages = {[2177] = true, [2178] = true, [2179] = true, [2337] = true, [2419] = true,
                             [2420] = true, [2455] = true, [2519] = true}
        members = {}
        for name in pairs(debug.getregistry().SWIG.wxScintilla['.fn']) do
            if not skip[name] then members[#members + 1] = name end
        end
        table.sort(members)
        -- The number of arguments each member takes, read from its count error.
        arity = {}
        for _, name in ipairs(members) do
            local ok, err = pcall(ctl[name])
            arity[name] = tonumber(tostring(err):match("expected (%d+)%.%.")) or 1
        end
        -- Every call is timed (processor time, which a stall spends): the
        -- slowest is reported.
        slowest, slowestCall = 0, "none"
        function call(name)
            local args, n = {}, arity[name] - 1
            for i = 1, n do args[i] = hostile() end
            if name:match("^Send") and pick(2) == 1 then args[1] = 1999 + pick(722) end
            if name:match("^Send") and clipboardMessages[args[1]] then return end
            local start = os.clock()
            pcall(ctl[name], ctl, unpack(args, 1, n))
            local took = os.clock() - start
            if took > slowest then
                local shown = {}
                for i = 1, n do shown[i] = tostring(args[i]) end
                slowest, slowestCall = took, string.format('%s(%s)', name, table.concat(shown, ', '))
            end
        end
    )");
    // Rounds of calls, with the control painted and its events run between them.
    for (int round = 0; round < 4; ++round)
    {
        Run("for _, name in ipairs(members) do call(name) end "
            "if ctl:GetLength() > 20000 then ctl:SetReadOnly(false) ctl:ClearAll() end");
        control->Refresh();
        control->Update();
        qmtest::PumpPending();
    }
    // A stall, not a speed: far beyond what any call takes when sound, in
    // the sanitizer build too.
    EXPECT_EQ("true", lua.Value("slowest < 2")) << lua.Value("slowestCall") << " took " << lua.Value("slowest")
                                                << " s";
    control->SetReadOnly(false);
    control->ClearAll();
    Run(std::string(kSetText) + "settext(ctl, 'still editable')");
    EXPECT_EQ(wxT("still editable"), control->GetText());
}
}

