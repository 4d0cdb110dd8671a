// Preloaded into the client by the start-up bench's breakdown mode: it timestamps the
// library calls that mark each step of start-up, on the monotonic clock the bench's
// own clock and server share, and writes one "startup-trace <seconds> <step>" line
// per step to standard error. Only calls made across a library boundary are seen,
// which is all the client's own calls into GTK and WebKit.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <gio/gio.h>
#include <gtk/gtk.h>
#include <stdio.h>
#include <string.h>
#include <time.h>
#include <unistd.h>
#include <webkit2/webkit2.h>

static void mark(const char* step, const char* detail) {
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  char line[256];
  const int length =
      snprintf(line, sizeof line, "startup-trace %ld.%06ld %s%s%s\n", (long)now.tv_sec,
               now.tv_nsec / 1000, step, detail ? " " : "", detail ? detail : "");
  if (length > 0)
    (void)!write(2, line, (size_t)length < sizeof line ? (size_t)length : sizeof line);
}

#define REAL(name) ((__typeof__(&name))dlsym(RTLD_NEXT, #name))

// After the dynamic loader has mapped and relocated every library, before main.
__attribute__((constructor)) static void on_load(void) {
  mark("libraries-loaded", NULL);
}

gboolean gtk_init_check(int* argc, char*** argv) {
  mark("gtk-init-begin", NULL);
  const gboolean done = REAL(gtk_init_check)(argc, argv);
  mark("gtk-init-end", NULL);
  return done;
}

GtkWidget* gtk_window_new(GtkWindowType type) {
  mark("window-new", NULL);
  return REAL(gtk_window_new)(type);
}

void gtk_widget_show(GtkWidget* widget) {
  const gboolean toplevel = GTK_IS_WINDOW(widget);
  if (toplevel) mark("window-show-begin", NULL);
  REAL(gtk_widget_show)(widget);
  if (toplevel) mark("window-show-end", NULL);
}

// The web context is made between these two: the memory settings are its construction
// argument, and its first custom scheme is registered right after.
WebKitMemoryPressureSettings* webkit_memory_pressure_settings_new(void) {
  mark("web-context-begin", NULL);
  return REAL(webkit_memory_pressure_settings_new)();
}

void webkit_memory_pressure_settings_free(WebKitMemoryPressureSettings* settings) {
  mark("web-context-end", NULL);
  REAL(webkit_memory_pressure_settings_free)(settings);
}

void webkit_web_view_load_uri(WebKitWebView* view, const gchar* uri) {
  mark("load-uri", NULL);
  REAL(webkit_web_view_load_uri)(view, uri);
}

void webkit_cookie_manager_set_persistent_storage(WebKitCookieManager* manager,
                                                  const gchar* filename,
                                                  WebKitCookiePersistentStorage storage) {
  mark("cookie-storage-begin", NULL);
  REAL(webkit_cookie_manager_set_persistent_storage)(manager, filename, storage);
  mark("cookie-storage-end", NULL);
}

void webkit_web_context_set_spell_checking_enabled(WebKitWebContext* context, gboolean enabled) {
  mark("spelling-begin", NULL);
  REAL(webkit_web_context_set_spell_checking_enabled)(context, enabled);
}

void webkit_web_context_set_spell_checking_languages(WebKitWebContext* context,
                                                     const gchar* const* languages) {
  REAL(webkit_web_context_set_spell_checking_languages)(context, languages);
  mark("spelling-end", NULL);
}

WebKitUserContentManager* webkit_user_content_manager_new(void) {
  mark("scripts-begin", NULL);
  return REAL(webkit_user_content_manager_new)();
}

static gboolean making_settings;

// The web view is made right before the overlay that holds it.
WebKitSettings* webkit_settings_new(void) {
  mark("web-view-begin", NULL);
  making_settings = TRUE;
  WebKitSettings* settings = REAL(webkit_settings_new)();
  making_settings = FALSE;
  return settings;
}

// Set only when the client leaves the engine's default rendering path (and by the
// engine itself while it makes the settings, which is not marked).
void webkit_settings_set_hardware_acceleration_policy(WebKitSettings* settings,
                                                      WebKitHardwareAccelerationPolicy policy) {
  if (!making_settings)
    mark("acceleration-policy",
         policy == WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER ? "never" : "always");
  REAL(webkit_settings_set_hardware_acceleration_policy)(settings, policy);
}

GtkWidget* gtk_overlay_new(void) {
  mark("web-view-end", NULL);
  return REAL(gtk_overlay_new)();
}

void gtk_main(void) {
  mark("main-loop", NULL);
  REAL(gtk_main)();
}

// The engine starts its web and network processes through GIO.
GSubprocess* g_subprocess_launcher_spawnv(GSubprocessLauncher* launcher, const gchar* const* argv,
                                          GError** error) {
  const char* program = argv && argv[0] ? strrchr(argv[0], '/') : NULL;
  program = program ? program + 1 : (argv && argv[0] ? argv[0] : "?");
  mark("spawn", program);
  return REAL(g_subprocess_launcher_spawnv)(launcher, argv, error);
}
