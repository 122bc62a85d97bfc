#pragma once

#include <gtkmm/box.h>
#include <gtkmm/label.h>
#include <gtkmm/radiobutton.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/textview.h>

#include <array>
#include <string>

#include "platform/subscription.h"
#include "shell/feedback_screen.h"
#include "shell/views/busy_button.h"
#include "shell/views/widget_screen.h"

namespace brimlode::shell::views {

// The page "Feedback senden" drawn from its controller: the heading, the three kinds as one
// segmented choice, the multi-line field with the chosen kind's hint and the validator's message,
// the send button and the closing note.
class FeedbackPanel final : public Gtk::Box {
 public:
  explicit FeedbackPanel(FeedbackScreen& controller);

  void render();
  // Overwrites the field's text, then empties it.
  void wipe();

  Gtk::TextView& field() { return field_; }
  Gtk::RadioButton& kindChoice(FeedbackType type) { return *kinds_[static_cast<size_t>(type)]; }
  BusyButton& sendButton() { return send_; }
  const Gtk::Label& hint() const { return hint_; }
  const Gtk::Label& fieldError() const { return error_; }

 private:
  Gtk::Widget* buildChoice();
  Gtk::Widget* buildField();
  Gtk::Widget* buildNote();

  FeedbackScreen& controller_;
  Gtk::Box body_{Gtk::ORIENTATION_VERTICAL, 16};
  std::array<Gtk::RadioButton*, 3> kinds_{};
  Gtk::TextView field_;
  Gtk::ScrolledWindow* scroller_ = nullptr;
  Gtk::Label hint_;
  Gtk::Label error_;
  BusyButton send_{"Feedback absenden"};
  bool rendering_ = false;
};

// The route "/feedback": the controller over the own cloud's feedback and its panel.
class FeedbackPage final : public WidgetScreen {
 public:
  FeedbackPage(ScreenContext context, CloudFeedback& cloud, FeedbackSources sources = {});

  std::string typeName() const override { return "FeedbackScreen"; }
  void dispose() override;
  Gtk::Widget& widget() override { return *panel_; }
  FeedbackScreen& controller() { return controller_; }
  FeedbackPanel& panel() { return *panel_; }

 private:
  FeedbackScreen controller_;
  FeedbackPanel* panel_;
  platform::Subscription watching_;
};

}  // namespace brimlode::shell::views
