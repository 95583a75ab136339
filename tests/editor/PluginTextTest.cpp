// Paths and texts crossing between plugins and the editor: a file named in
// bytes the locale cannot read opens, loads, saves and stays in the recent
// files under its own name, in a UTF-8 locale and in the C locale; texts a
// plugin hands over come back byte for byte and show on one line.
#include <clocale>
#include <fstream>
#include <iterator>
#include <gtest/gtest.h>
#include <string>
#include <wx/filehistory.h>
#include <wx/intl.h>
#include <wx/menu.h>
#include <wx/menuitem.h>

#include "support/EditorTestSupport.h"
#include "support/AppTestSupport.h"
#include "editor/EditorManager.h"
#include "editor/ScintillaView.h"
#include "pluginhost/LuaInterpreter.h"
#include "platform/LuaText.h"
#include "base/FileHistoryStore.h"
#include "app/MainFrm.h"
#include "support/LocaleScope.h"
#include "support/PluginTexts.h"
#include "support/TestSupport.h"

using namespace edittest;

namespace
{
const char* const kLocales[] = {"C.UTF-8", "C"};

std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A Lua global's string value ("<nil>" for anything else).
std::string LuaGlobal(const char* name)
{
    lua_State* L = CLuaInterpreterHolder::Instance().GetLuaState();
    lua_getglobal(L, name);
    size_t length = 0;
    const char* text = lua_type(L, -1) == LUA_TSTRING ? lua_tolstring(L, -1, &length) : nullptr;
    const std::string value = text ? std::string(text, length) : std::string("<nil>");
    lua_pop(L, 1);
    return value;
}

class PluginText : public EditorFrameTest
{
protected:
    // A file of one line named "<prefix><bytes>.txt" in a fresh folder; its
    // full path as bytes.
    static std::string MakeNamedFile(const std::string& bytes)
    {
        const std::string path = CLuaText::PathToLua(qmtest::MakeTempDir(wxT("named"))) + "/n-" + bytes + ".txt";
        EXPECT_TRUE(qmtest::WriteFileAt(path, "one line"));
        return path;
    }
};
}

TEST_F(PluginText, AFileNamedInAnyBytesOpensLoadsAndSavesUnderItsOwnName)
{
    for (const char* locale : kLocales)
    {
        qmtest::LocaleScope scope(locale);
        ASSERT_TRUE(scope.ok()) << locale;
        for (const qmtest::SPluginText& text : qmtest::PluginTexts())
        {
            SCOPED_TRACE(std::string(locale) + ": " + text.kind);
            const std::string path = MakeNamedFile(text.bytes);
            const std::string quoted = qmtest::LuaQuoted(path);
            const std::string encoding = qmtest::LuaQuoted("enc " + text.bytes);
            Lua("local editors = Quillmere.GetMainFrame():GetEditorManager()\n"
                "opened = tostring(editors:Open(" + quoted + "))\n"
                "local view = editors:GetCurrentScintillaView()\n"
                "view:SetEncoding(" + encoding + ")\n"
                "shown_path, shown_encoding = view:GetFilePath(), view:GetEncoding()");
            EXPECT_EQ("true", LuaGlobal("opened"));
            CScintillaView* view = editors->GetCurrentScintillaView();
            ASSERT_NE(nullptr, view);
            EXPECT_TRUE(view->IsLoaded()) << "the plugin read the file by the path it was given";
            EXPECT_EQ(wxT("one line"), view->GetText());
            EXPECT_FALSE(view->GetTabText().empty());
            EXPECT_EQ(path, LuaGlobal("shown_path"));
            EXPECT_EQ("enc " + text.bytes, LuaGlobal("shown_encoding"));

            // The second save extension writes "saved" to the path it gets.
            TakeLog();
            view->AddText(wxT("x"));
            Lua("Quillmere.GetMainFrame():GetEditorManager():Save(" + quoted + ")");
            EXPECT_EQ("save first enc " + text.bytes + " save second", TakeLog());
            EXPECT_EQ("saved", ReadBytes(path));
            EXPECT_FALSE(view->GetModify());

            const int tabs = editors->GetEditorCount();
            Lua("Quillmere.GetMainFrame():GetEditorManager():CloseFile(" + quoted + ")");
            EXPECT_EQ(tabs - 1, editors->GetEditorCount()) << "the plugin's name finds the tab";
        }
    }
    EXPECT_EQ(wxString(), TakePluginsOutput());
}

// The toolkit's store stops reading the list at its first empty entry.
TEST_F(PluginText, RecentFilesNamedInAnyBytesSurviveARestartAllInOrder)
{
    editors->ClearFileHistory();
    std::vector<std::string> paths;
    for (const qmtest::SPluginText& text : qmtest::PluginTexts())
    {
        paths.push_back(MakeNamedFile(text.bytes));
        Lua("assert(Quillmere.GetMainFrame():GetEditorManager():Open(" + qmtest::LuaQuoted(paths.back()) + "))");
    }
    paths.push_back(MakeNamedFile("last"));
    editors->Open(CLuaText::PathToWx(paths.back()));
    editors->CloseAll();
    apptest::DestroyFrame(frame);
    frame = MakeEditorFrame();
    editors = frame->GetEditorManager();

    const wxFileHistory& history = editors->GetFileHistory();
    ASSERT_EQ(paths.size(), history.GetCount());
    for (size_t i = 0; i < paths.size(); ++i)
    {
        EXPECT_EQ(paths[paths.size() - 1 - i], CLuaText::PathToLua(history.GetHistoryFile(i))) << i;
    }
    editors->ClearFileHistory();
}

// An empty entry (a name an older version could not convert) is not
// written, so it hides none of the entries after it.
TEST(RecentFilesStore, AnEmptyEntryNeverHidesTheEntriesAfterIt)
{
    wxFileHistory history(9);
    history.AddFileToHistory(wxT("/first.txt"));
    history.AddFileToHistory(wxString());
    history.AddFileToHistory(wxT("/last.txt"));
    ASSERT_EQ(3u, history.GetCount());
    ASSERT_TRUE(SaveFileHistory(history, wxT("QuillmereStoreTest")));
    wxFileHistory read(9);
    LoadFileHistory(read, wxT("QuillmereStoreTest"));
    ASSERT_EQ(2u, read.GetCount());
    EXPECT_EQ(wxT("/last.txt"), read.GetHistoryFile(0));
    EXPECT_EQ(wxT("/first.txt"), read.GetHistoryFile(1));
}

TEST_F(PluginText, TextsFromPluginsComeBackByteForByteAndToolsItemsShowOnOneLine)
{
    wxMenu* tools = frame->GetMenuBar()->GetMenu(static_cast<size_t>(frame->GetMenuBar()->FindMenu(_("&Tools"))));
    ASSERT_NE(nullptr, tools);
    for (const char* locale : kLocales)
    {
        qmtest::LocaleScope scope(locale);
        ASSERT_TRUE(scope.ok()) << locale;
        for (const qmtest::SPluginText& text : qmtest::PluginTexts())
        {
            SCOPED_TRACE(std::string(locale) + ": " + text.kind);
            const std::string quoted = qmtest::LuaQuoted(text.bytes);
            Lua("translated = Quillmere.GetTranslation(" + quoted + ")\n"
                "Quillmere.GetMainFrame():AppendToolsMenuItem(" + quoted + ")");
            EXPECT_EQ(text.bytes, LuaGlobal("translated"));
            const wxMenuItem* item = tools->FindItemByPosition(tools->GetMenuItemCount() - 1);
            EXPECT_FALSE(item->GetItemLabelText().empty());
            EXPECT_TRUE(qmtest::ShowsOnOneLine(item->GetItemLabel())) << item->GetItemLabel();
        }
    }
    frame->ClearToolsMenu();
}
