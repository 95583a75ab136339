#pragma once

#include <string>
#include <wx/listctrl.h>

// The snippets of the current lexer; plugins fill it.
class CSnippetView : public wxListCtrl
{
public:
    explicit CSnippetView(wxWindow* parent);
    void Clear() { DeleteAllItems(); }

    // The lexer number plugins keep here. The snippet rows themselves are
    // not kept until the view is built.
    int GetLexer() const { return m_lexer; }
    void SetLexer(int lexer) { m_lexer = lexer; }
    void AddSnippet(const std::string&, const std::string&) {}
    void RemoveSnippet(const std::string&) {}
    void ClearSnippet() {}

private:
    int m_lexer = 0;
};
