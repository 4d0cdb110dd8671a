// Preloaded into surf by the start-up bench: surf opens its window at a fixed 800x600,
// and the memory and drawing of a page grow with the window's area, so surf is given
// the client's window size (MOORHAVEN_BENCH_WINDOW_SIZE, "WIDTHxHEIGHT"), as chromium
// is with --window-size. A comparison at two sizes would measure the size.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <gtk/gtk.h>
#include <stdio.h>
#include <stdlib.h>

void gtk_window_set_default_size(GtkWindow* window, gint width, gint height) {
  const char* size = getenv("MOORHAVEN_BENCH_WINDOW_SIZE");
  int w, h;
  if (size && sscanf(size, "%dx%d", &w, &h) == 2 && w > 0 && h > 0) {
    width = w;
    height = h;
  }
  ((__typeof__(&gtk_window_set_default_size))dlsym(RTLD_NEXT, "gtk_window_set_default_size"))(
      window, width, height);
}
