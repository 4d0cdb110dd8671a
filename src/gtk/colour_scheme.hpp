#pragma once
// The desktop's light or dark preference, followed by the program's own bars and by the
// pages (WebKitGTK answers prefers-color-scheme from GtkSettings'
// gtk-application-prefer-dark-theme, and follows its changes).

namespace moorhaven::gtk {

// Starts following the desktop: the desktop portal's org.freedesktop.appearance
// color-scheme and its changes, else GNOME's own setting when there is no portal, else
// GTK's settings as they are. Asynchronous throughout: nothing here waits before the
// first window. Call once, on the UI thread, after GTK has started.
void follow_desktop_colour_scheme();

// A colour scheme the program was told to use: it wins over the desktop's from now on.
void fix_colour_scheme(bool dark);

}  // namespace moorhaven::gtk
