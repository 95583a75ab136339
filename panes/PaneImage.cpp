/*
 * Loads PNG pictures from the program directory and, for image lists, rescales them to the slot's
 * size or substitutes a blank.
 */
#include "panes/PaneImage.h"

#include <cstring>
#include <wx/image.h>
#include <wx/log.h>

#include "base/AppPaths.h"

wxBitmap LoadPaneImage(const wxString& relative)
{
    wxImage image;
    wxLogNull quiet;
    if (image.LoadFile(GetExeDirectory() + relative, wxBITMAP_TYPE_PNG))
        return wxBitmap(image);
    return wxNullBitmap;
}

wxBitmap LoadListImage(const wxString& relative, int width, int height)
{
    wxBitmap bitmap = LoadPaneImage(relative);
    if (bitmap.IsOk() && bitmap.GetWidth() == width && bitmap.GetHeight() == height)
        return bitmap;
    wxImage image = bitmap.IsOk() ? bitmap.ConvertToImage() : wxImage(width, height);
    if (bitmap.IsOk())
        image.Rescale(width, height);
    else
    {
        // A new wxImage is black with no alpha channel, so one is added and its width * height
        // bytes are zeroed to make the picture transparent.
        image.SetAlpha();
        memset(image.GetAlpha(), 0, static_cast<size_t>(width) * static_cast<size_t>(height));
    }
    return wxBitmap(image);
}
