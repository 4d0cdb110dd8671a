#define G_LOG_DOMAIN "moorhaven"
#include "gtk/colour_scheme.hpp"

#include <gio/gio.h>
#include <gtk/gtk.h>

#include <string_view>

#include "gtk/gobject_ptr.hpp"

namespace moorhaven::gtk {

namespace {

constexpr const char* k_portal = "org.freedesktop.portal.Desktop";
constexpr const char* k_portal_path = "/org/freedesktop/portal/desktop";
constexpr const char* k_settings = "org.freedesktop.portal.Settings";
constexpr const char* k_appearance = "org.freedesktop.appearance";
constexpr const char* k_colour_scheme = "color-scheme";
constexpr const char* k_gnome_schema = "org.gnome.desktop.interface";
// A portal that has not answered by then is taken as having nothing to say: the
// program keeps what GTK's settings say. Its later changes are still followed.
constexpr int k_portal_wait_ms = 2000;

// What the desktop prefers, in the values the portal and GNOME's setting share.
enum class Preference : guint32 { none = 0, dark = 1, light = 2 };

class Follower {
 public:
  Follower() {
    gboolean dark = FALSE;
    g_object_get(gtk_settings_get_default(), "gtk-application-prefer-dark-theme", &dark, nullptr);
    own_dark_ = dark;
    g_bus_get(G_BUS_TYPE_SESSION, nullptr, guarded<&on_bus>, this);
  }

  void fix(bool dark) {
    fixed_ = true;
    set_dark(dark);
  }

 private:
  static void on_bus(GObject*, GAsyncResult* result, gpointer data) {
    auto* self = static_cast<Follower*>(data);
    GError* raw = nullptr;
    self->bus_ = adopt(g_bus_get_finish(result, &raw));
    const GErrorPtr error(raw);
    if (!self->bus_) return self->follow_gnome();
    g_dbus_connection_signal_subscribe(self->bus_.get(), k_portal, k_settings, "SettingChanged",
                                       k_portal_path, k_appearance, G_DBUS_SIGNAL_FLAGS_NONE,
                                       guarded<&on_setting_changed>, self, nullptr);
    // Read is in every version of the portal (ReadOne only in newer ones).
    g_dbus_connection_call(self->bus_.get(), k_portal, k_portal_path, k_settings, "Read",
                           g_variant_new("(ss)", k_appearance, k_colour_scheme),
                           G_VARIANT_TYPE("(v)"), G_DBUS_CALL_FLAGS_NONE, k_portal_wait_ms, nullptr,
                           guarded<&on_read>, self);
  }

  static void on_read(GObject* bus, GAsyncResult* result, gpointer data) {
    auto* self = static_cast<Follower*>(data);
    GError* raw = nullptr;
    const GVariantPtr reply(g_dbus_connection_call_finish(G_DBUS_CONNECTION(bus), result, &raw));
    const GErrorPtr error(raw);
    if (reply) {
      GVariant* value = nullptr;
      g_variant_get(reply.get(), "(v)", &value);
      self->take_portal(GVariantPtr(value));
      return;
    }
    if (g_error_matches(error.get(), G_IO_ERROR, G_IO_ERROR_TIMED_OUT)) {
      g_debug("the desktop portal did not answer in %d ms: colour scheme left as it is",
              k_portal_wait_ms);
      return;
    }
    // No portal, or one that knows nothing of the appearance.
    g_debug("no colour scheme from the desktop portal: %s", error ? error->message : "");
    self->follow_gnome();
  }

  static void on_setting_changed(GDBusConnection*, const char*, const char*, const char*,
                                 const char*, GVariant* parameters, gpointer data) {
    if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(ssv)"))) return;
    const char *space = nullptr, *key = nullptr;
    GVariant* value = nullptr;
    g_variant_get(parameters, "(&s&sv)", &space, &key, &value);
    GVariantPtr held(value);
    if (std::string_view(space) != k_appearance || std::string_view(key) != k_colour_scheme) return;
    static_cast<Follower*>(data)->take_portal(std::move(held));
  }

  // The portal's value: a uint32, in as many variants as its version wraps it in.
  void take_portal(GVariantPtr value) {
    while (value && g_variant_is_of_type(value.get(), G_VARIANT_TYPE_VARIANT))
      value.reset(g_variant_get_variant(value.get()));
    if (!value || !g_variant_is_of_type(value.get(), G_VARIANT_TYPE_UINT32)) return;
    // The portal speaks for the desktop from now on.
    if (gnome_) {
      g_signal_handlers_disconnect_by_data(gnome_.get(), this);
      gnome_.reset();
    }
    portal_answered_ = true;
    apply(static_cast<Preference>(g_variant_get_uint32(value.get())));
  }

  // GNOME's own setting, where its schema is installed; without it nothing changes.
  void follow_gnome() {
    if (portal_answered_ || gnome_) return;
    GSettingsSchemaSource* source = g_settings_schema_source_get_default();
    if (!source) return;
    const Owned<GSettingsSchema, &g_settings_schema_unref> schema(
        g_settings_schema_source_lookup(source, k_gnome_schema, TRUE));
    if (!schema || !g_settings_schema_has_key(schema.get(), k_colour_scheme)) return;
    gnome_ = adopt(g_settings_new_full(schema.get(), nullptr, nullptr));
    g_signal_connect_swapped(gnome_.get(), "changed::color-scheme",
                             G_CALLBACK(guard([](Follower* self) { self->read_gnome(); })), this);
    read_gnome();
  }

  void read_gnome() {
    // 'default', 'prefer-dark' and 'prefer-light', in the portal's order.
    apply(static_cast<Preference>(g_settings_get_enum(gnome_.get(), k_colour_scheme)));
  }

  void apply(Preference preference) {
    if (fixed_) return;
    switch (preference) {
      case Preference::dark:
        return set_dark(true);
      case Preference::light:
        return set_dark(false);
      default:
        return set_dark(own_dark_);  // no preference: GTK's own settings say
    }
  }

  static void set_dark(bool dark) {
    GtkSettings* settings = gtk_settings_get_default();
    gboolean now = FALSE;
    g_object_get(settings, "gtk-application-prefer-dark-theme", &now, nullptr);
    if (bool(now) != dark)
      g_object_set(settings, "gtk-application-prefer-dark-theme", gboolean(dark), nullptr);
  }

  bool own_dark_ = false;  // GTK's settings before the desktop's preference was known
  bool fixed_ = false;
  bool portal_answered_ = false;
  GObjectPtr<GDBusConnection> bus_;
  GObjectPtr<GSettings> gnome_;
};

// One for the program, from the start to the end of its run.
Follower* follower = nullptr;

}  // namespace

void follow_desktop_colour_scheme() {
  if (!follower) follower = new Follower;
}

void fix_colour_scheme(bool dark) {
  if (follower) {
    follower->fix(dark);
  } else {
    g_object_set(gtk_settings_get_default(), "gtk-application-prefer-dark-theme", gboolean(dark),
                 nullptr);
  }
}

}  // namespace moorhaven::gtk
