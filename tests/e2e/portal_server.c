/* A stand-in for the desktop portal's settings on the session bus, for the end-to-end
 * tests: it answers org.freedesktop.appearance color-scheme with the number it was
 * started with (0 no preference, 1 dark, 2 light), and a line "set <n>" on its input
 * changes it and signals SettingChanged, as a desktop does when the member switches.
 * Started with "silent" it takes the portal's name but never answers. Prints "ready"
 * once it holds the name. */
#include <gio/gio.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static const char introspection[] =
    "<node><interface name='org.freedesktop.portal.Settings'>"
    "<method name='Read'><arg type='s' direction='in'/><arg type='s' direction='in'/>"
    "<arg type='v' direction='out'/></method>"
    "<method name='ReadOne'><arg type='s' direction='in'/><arg type='s' direction='in'/>"
    "<arg type='v' direction='out'/></method>"
    "<signal name='SettingChanged'><arg type='s'/><arg type='s'/><arg type='v'/></signal>"
    "<property name='version' type='u' access='read'/>"
    "</interface></node>";

static const char path[] = "/org/freedesktop/portal/desktop";
static const char settings[] = "org.freedesktop.portal.Settings";
static gboolean silent = FALSE;
static guint32 scheme = 0;
static GDBusConnection* bus = NULL;

static void on_call(GDBusConnection* connection, const char* sender, const char* object,
                    const char* interface, const char* method, GVariant* parameters,
                    GDBusMethodInvocation* invocation, gpointer data) {
  if (silent) {
    g_object_ref(invocation); /* kept, never answered */
    return;
  }
  const char *space = NULL, *key = NULL;
  g_variant_get(parameters, "(&s&s)", &space, &key);
  if (strcmp(space, "org.freedesktop.appearance") != 0 || strcmp(key, "color-scheme") != 0) {
    g_dbus_method_invocation_return_dbus_error(invocation, "org.freedesktop.portal.Error.NotFound",
                                               "Requested setting not found");
    return;
  }
  GVariant* value = g_variant_new_uint32(scheme);
  /* Read wraps the value in one variant more than ReadOne does. */
  if (strcmp(method, "Read") == 0) value = g_variant_new_variant(value);
  g_dbus_method_invocation_return_value(invocation, g_variant_new("(v)", value));
}

static GVariant* on_property(GDBusConnection* connection, const char* sender, const char* object,
                             const char* interface, const char* name, GError** error,
                             gpointer data) {
  return g_variant_new_uint32(2);
}

static gboolean on_input(GIOChannel* input, GIOCondition condition, gpointer data) {
  char* line = NULL;
  if (g_io_channel_read_line(input, &line, NULL, NULL, NULL) != G_IO_STATUS_NORMAL) return FALSE;
  guint32 value = 0;
  if (bus && sscanf(line, "set %u", &value) == 1) {
    scheme = value;
    g_dbus_connection_emit_signal(bus, NULL, path, settings, "SettingChanged",
                                  g_variant_new("(ssv)", "org.freedesktop.appearance",
                                                "color-scheme", g_variant_new_uint32(value)),
                                  NULL);
    g_dbus_connection_flush_sync(bus, NULL, NULL);
  }
  g_free(line);
  return TRUE;
}

static void on_bus(GDBusConnection* connection, const char* name, gpointer data) {
  static const GDBusInterfaceVTable vtable = {on_call, on_property, NULL, {0}};
  bus = connection;
  GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(introspection, NULL);
  g_dbus_connection_register_object(connection, path, node->interfaces[0], &vtable, NULL, NULL,
                                    NULL);
  g_dbus_node_info_unref(node);
}

static void on_name(GDBusConnection* connection, const char* name, gpointer data) {
  printf("ready\n");
  fflush(stdout);
}

int main(int argc, char** argv) {
  silent = argc > 1 && strcmp(argv[1], "silent") == 0;
  if (argc > 1 && !silent) scheme = (guint32)strtoul(argv[1], NULL, 10);
  g_io_add_watch(g_io_channel_unix_new(0), G_IO_IN | G_IO_HUP, on_input, NULL);
  g_bus_own_name(G_BUS_TYPE_SESSION, "org.freedesktop.portal.Desktop", G_BUS_NAME_OWNER_FLAGS_NONE,
                 on_bus, on_name, NULL, NULL, NULL);
  g_main_loop_run(g_main_loop_new(NULL, FALSE));
  return 0;
}
