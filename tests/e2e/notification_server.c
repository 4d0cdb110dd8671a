/* A stand-in for the desktop's notification service on the session bus: it answers
 * what a client asks before notifying and prints every notification's summary and
 * body as one line (line breaks, tabs and backslashes as \n, \t and \\), for the
 * end-to-end tests. Started with "detailed", each line also holds the notification's id,
 * the id it replaces (0 for none) and the sending application's name, closings are
 * printed as "closed\t<id>", and a line "click <id>" on its input clicks that
 * notification the way a desktop does (the "default" action); "click <id> <token>" sends
 * the activation token for the click first, as a desktop under Wayland does. With
 * "markup" it says it reads bodies as markup. */
#include <gio/gio.h>
#include <stdio.h>
#include <string.h>

static const char introspection[] =
    "<node><interface name='org.freedesktop.Notifications'>"
    "<method name='GetCapabilities'><arg type='as' direction='out'/></method>"
    "<method name='GetServerInformation'><arg type='s' direction='out'/>"
    "<arg type='s' direction='out'/><arg type='s' direction='out'/>"
    "<arg type='s' direction='out'/></method>"
    "<method name='Notify'><arg type='s' direction='in'/><arg type='u' direction='in'/>"
    "<arg type='s' direction='in'/><arg type='s' direction='in'/><arg type='s' direction='in'/>"
    "<arg type='as' direction='in'/><arg type='a{sv}' direction='in'/>"
    "<arg type='i' direction='in'/><arg type='u' direction='out'/></method>"
    "<method name='CloseNotification'><arg type='u' direction='in'/></method>"
    "<signal name='ActionInvoked'><arg type='u'/><arg type='s'/></signal>"
    "<signal name='ActivationToken'><arg type='u'/><arg type='s'/></signal>"
    "<signal name='NotificationClosed'><arg type='u'/><arg type='u'/></signal>"
    "</interface></node>";

static gboolean detailed = FALSE;
static gboolean markup = FALSE;
static GDBusConnection* bus = NULL;

static void emit(const char* signal, GVariant* parameters) {
  g_dbus_connection_emit_signal(bus, NULL, "/org/freedesktop/Notifications",
                                "org.freedesktop.Notifications", signal, parameters, NULL);
}

static char* one_line(const char* text) {
  GString* line = g_string_new(NULL);
  for (; *text; ++text) {
    if (*text == '\n')
      g_string_append(line, "\\n");
    else if (*text == '\t')
      g_string_append(line, "\\t");
    else if (*text == '\\')
      g_string_append(line, "\\\\");
    else
      g_string_append_c(line, *text);
  }
  return g_string_free(line, FALSE);
}

static void on_call(GDBusConnection* connection, const char* sender, const char* path,
                    const char* interface, const char* method, GVariant* parameters,
                    GDBusMethodInvocation* invocation, gpointer data) {
  static guint32 next_id = 0;
  if (g_strcmp0(method, "GetCapabilities") == 0) {
    const char* capabilities[] = {"actions", "body", markup ? "body-markup" : NULL, NULL};
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(^as)", capabilities));
  } else if (g_strcmp0(method, "GetServerInformation") == 0) {
    g_dbus_method_invocation_return_value(
        invocation, g_variant_new("(ssss)", "stand-in", "moorhaven tests", "1", "1.2"));
  } else if (g_strcmp0(method, "Notify") == 0) {
    const char *application = NULL, *summary = NULL, *body = NULL;
    guint32 replaces = 0;
    g_variant_get(parameters, "(&su&s&s&s@as@a{sv}i)", &application, &replaces, NULL, &summary,
                  &body, NULL, NULL, NULL);
    const guint32 id = replaces ? replaces : ++next_id;
    char* shown_summary = one_line(summary);
    char* shown_body = one_line(body);
    if (detailed)
      printf("notify\t%u\t%u\t%s\t%s\t%s\n", id, replaces, application, shown_summary, shown_body);
    else
      printf("notify\t%s\t%s\n", shown_summary, shown_body);
    g_free(shown_summary);
    g_free(shown_body);
    fflush(stdout);
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(u)", id));
  } else if (g_strcmp0(method, "CloseNotification") == 0) {
    guint32 id = 0;
    g_variant_get(parameters, "(u)", &id);
    if (detailed) {
      printf("closed\t%u\n", id);
      fflush(stdout);
    }
    g_dbus_method_invocation_return_value(invocation, NULL);
    emit("NotificationClosed", g_variant_new("(uu)", id, 3));
  } else {
    g_dbus_method_invocation_return_value(invocation, NULL);
  }
}

static gboolean on_input(GIOChannel* input, GIOCondition condition, gpointer data) {
  char* line = NULL;
  if (g_io_channel_read_line(input, &line, NULL, NULL, NULL) != G_IO_STATUS_NORMAL) return FALSE;
  guint32 id = 0;
  char token[128] = "";
  const int given = bus ? sscanf(line, "click %u %127s", &id, token) : 0;
  if (given >= 1) {
    if (given == 2) emit("ActivationToken", g_variant_new("(us)", id, token));
    emit("ActionInvoked", g_variant_new("(us)", id, "default"));
    g_dbus_connection_flush_sync(bus, NULL, NULL);
  }
  g_free(line);
  return TRUE;
}

static void on_bus(GDBusConnection* connection, const char* name, gpointer data) {
  static const GDBusInterfaceVTable vtable = {on_call, NULL, NULL, {0}};
  bus = connection;
  GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(introspection, NULL);
  g_dbus_connection_register_object(connection, "/org/freedesktop/Notifications",
                                    node->interfaces[0], &vtable, NULL, NULL, NULL);
  g_dbus_node_info_unref(node);
}

static void on_name(GDBusConnection* connection, const char* name, gpointer data) {
  printf("ready\n");
  fflush(stdout);
}

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    detailed = detailed || strcmp(argv[i], "detailed") == 0;
    markup = markup || strcmp(argv[i], "markup") == 0;
  }
  g_io_add_watch(g_io_channel_unix_new(0), G_IO_IN | G_IO_HUP, on_input, NULL);
  g_bus_own_name(G_BUS_TYPE_SESSION, "org.freedesktop.Notifications", G_BUS_NAME_OWNER_FLAGS_NONE,
                 on_bus, on_name, NULL, NULL, NULL);
  g_main_loop_run(g_main_loop_new(NULL, FALSE));
  return 0;
}
