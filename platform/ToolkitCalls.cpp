#include "platform/ToolkitCalls.h"

#include <dlfcn.h>

void* CToolkitCalls::LookupSymbol(const char* name)
{
    return dlsym(RTLD_DEFAULT, name);
}

void CToolkitCalls::RemoveSource(unsigned id)
{
    if (const auto remove = Lookup<int (*)(unsigned)>("g_source_remove"))
        remove(id);
}

int CToolkitCalls::MainLoopDepth()
{
    // Asked for at every event a plugin's call sees: looked up once.
    static const auto depth = Lookup<int (*)()>("g_main_depth");
    return depth ? depth() : 0;
}

void CToolkitCalls::StartReadingFonts()
{
    if (const auto get = Lookup<void* (*)()>("pango_cairo_font_map_get_default"))
        get();
}

// A window that is not on the screen has no pixels to read (the display
// would refuse to give them).
void* CToolkitCalls::WindowPixels(void* gdkWindow, int width, int height)
{
    const auto viewable = Lookup<int (*)(void*)>("gdk_window_is_viewable");
    const auto grab = Lookup<void* (*)(void*, int, int, int, int)>("gdk_pixbuf_get_from_window");
    if (!gdkWindow || !viewable || !grab || width <= 0 || height <= 0 || !viewable(gdkWindow))
        return nullptr;
    return grab(gdkWindow, 0, 0, width, height);
}

void CToolkitCalls::RaiseWithoutFocus(void* widget)
{
    const auto windowOf = Lookup<void* (*)(void*)>("gtk_widget_get_window");
    const auto raise = Lookup<void (*)(void*)>("gdk_window_raise");
    void* window = widget && windowOf ? windowOf(widget) : nullptr;
    if (window && raise)
        raise(window);
}

void CToolkitCalls::CloseNativeDialog(void* widget)
{
    const auto dialogType = Lookup<unsigned long (*)()>("gtk_dialog_get_type");
    const auto isA = Lookup<int (*)(void*, unsigned long)>("g_type_check_instance_is_a");
    const auto respond = Lookup<void (*)(void*, int)>("gtk_dialog_response");
    // GTK_RESPONSE_DELETE_EVENT: what the dialog's Escape and close box give.
    const int closed = -4;
    if (widget && dialogType && isA && respond && isA(widget, dialogType()))
        respond(widget, closed);
}
