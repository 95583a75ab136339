#pragma once

// Calls into the toolkit's own GTK, glib and pango, for the few places the
// toolkit's interface does not reach. The build has no headers of those
// libraries: each function is looked up in the process, where the toolkit
// has loaded it, and a missing one makes its call do nothing.
class CToolkitCalls
{
public:
    // The function of that name, or null when the process has none.
    template <typename Function>
    static Function Lookup(const char* name)
    {
        return reinterpret_cast<Function>(LookupSymbol(name));
    }

    // Removes a source from the toolkit's main loop (g_source_remove).
    static void RemoveSource(unsigned id);

    // How many dispatches of the toolkit's main loop the UI thread is inside
    // now (g_main_depth): one more inside a yield or a nested loop than in the
    // code that started it; 0 without the toolkit.
    static int MainLoopDepth();

    // Closes a dialog of the desktop's (a GtkDialog, as the toolkit's message
    // box is) as Escape would: its loop returns with the answer of its close
    // box. Does nothing for any other window.
    static void CloseNativeDialog(void* widget);

    // Raises a top-level window's widget above its siblings without giving
    // it the keyboard (gdk_window_raise): the toolkit's own raise asks the
    // window manager to activate the window, which takes the keys from
    // whatever program the user is in.
    static void RaiseWithoutFocus(void* widget);
    // Has the text layer read the font configuration now, on its own thread
    // (it starts with the first request for the default font map), instead
    // of when the first text is measured, which then waits for it.
    static void StartReadingFonts();
    // The pixels a window of the toolkit's shows now, `width` by `height`
    // from its origin (gdk_pixbuf_get_from_window): a new image the caller
    // owns (a GdkPixbuf), or null where they cannot be read (a window not
    // on the screen).
    static void* WindowPixels(void* gdkWindow, int width, int height);

private:
    static void* LookupSymbol(const char* name);
};
