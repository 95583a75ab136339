#include "app/DockPaintFilter.h"

#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/region.h>
#include <wx/window.h>

void CDockPaintFilter::Install(wxWindow& managed)
{
    managed.PushEventHandler(new CDockPaintFilter(managed));
}

CDockPaintFilter::CDockPaintFilter(wxWindow& managed) : m_managed(managed)
{
    Bind(wxEVT_PAINT, &CDockPaintFilter::OnPaint, this);
    Bind(wxEVT_DESTROY, &CDockPaintFilter::OnDestroy, this);
}

bool CDockPaintFilter::CoveredByChildren(const wxWindow& window, const wxRegion& region)
{
    wxRegion uncovered(region);
    for (const wxWindow* child : window.GetChildren())
    {
        if (child->IsShown() && !child->IsTopLevel())
            uncovered.Subtract(child->GetRect());
    }
    return uncovered.IsEmpty();
}

void CDockPaintFilter::OnPaint(wxPaintEvent& event)
{
    if (!CoveredByChildren(m_managed, m_managed.GetUpdateRegion()))
        return event.Skip();
    // A paint event is answered with a paint context, as the toolkit asks.
    wxPaintDC dc(&m_managed);
}

// The destruction of a child passes by as well; only the managed window's
// own takes the filter off, and the filter goes once this event is over.
void CDockPaintFilter::OnDestroy(wxWindowDestroyEvent& event)
{
    event.Skip();
    if (event.GetEventObject() != &m_managed)
        return;
    m_managed.RemoveEventHandler(this);
    wxTheApp->ScheduleForDestruction(this);
}
