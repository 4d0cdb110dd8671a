#include "webkitgtk/press_delay.hpp"

#include <memory>
#include <utility>

#include "gtk/gobject_ptr.hpp"
#include "gtk/translate.hpp"

namespace moorhaven::webkitgtk {

void add_answer_buttons(GtkBox* box, PressDelay& presses, std::function<void(bool allow)> answer) {
  struct Button {
    PressDelay& presses;
    std::shared_ptr<const std::function<void(bool)>> answer;
    bool allow;
  };
  const auto shared = std::make_shared<const std::function<void(bool)>>(std::move(answer));
  for (const auto& [text, allow] :
       {std::pair{gtk::tr("_Block"), false}, std::pair{gtk::tr("_Allow"), true}}) {
    GtkWidget* widget = gtk_button_new_with_mnemonic(text);
    // The data outlives an emission that destroys the prompt: it goes with the handler's
    // closure, which the emission holds until it returns.
    g_signal_connect_data(
        widget, "clicked", G_CALLBACK(gtk::guard([](GtkButton*, Button* button) {
          if (button->presses.take()) (*button->answer)(button->allow);
        })),
        new Button{presses, shared, allow},
        [](gpointer data, GClosure*) { delete static_cast<Button*>(data); }, GConnectFlags(0));
    gtk_box_pack_end(box, widget, FALSE, FALSE, 0);
  }
  presses.restart();
}

}  // namespace moorhaven::webkitgtk
