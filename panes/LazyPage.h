#pragma once

#include <functional>
#include <wx/panel.h>

// A page of a pane's book whose view is made the first time the page is
// shown or its view is asked for. Until then the page is an empty hidden
// panel: a view the user never opens costs neither start-up time nor memory.
//
// The page starts hidden, so the book can only bring it up through Show,
// whose show event makes the view; the view then fills the page. The pane's
// getters ask through GetView, so code that reaches a view (plugins, the
// error log) always finds it made. A view asked for while it is being made
// (from its own constructor) is null.
class CLazyPage : public wxPanel
{
public:
    // Makes the view as a child of the page it is given.
    using Maker = std::function<wxWindow*(wxWindow* page)>;

    CLazyPage(wxWindow* book, Maker make);

    // The view, made now when it was not yet.
    wxWindow* GetView();
    bool HasView() const { return m_view != nullptr; }

    // The view as the type its maker made.
    template <class View>
    View* ViewAs()
    {
        return static_cast<View*>(GetView());
    }

private:
    void OnShow(wxShowEvent& event);

    Maker m_make;
    wxWindow* m_view = nullptr;
    bool m_making = false;
};
