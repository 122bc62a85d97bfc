/*
 * Draws the feedback form from its controller and hands the user's input back to it. Choosing a
 * kind or pressing the send button calls the controller; the page listens to the controller's
 * state and answers a change with render(), which sets the widgets from that state again. The
 * typed text stays in the field's buffer, where render() counts its characters but never changes
 * them. The flag rendering_ keeps the changes render() makes to the choice from coming back as
 * input.
 */
#include "shell/views/feedback_screen_view.h"

#include <gtkmm/image.h>
#include <gtkmm/overlay.h>
#include <gtkmm/scrolledwindow.h>

#include <algorithm>

#include "shell/app_theme.h"
#include "shell/views/centered_page_body.h"
#include "shell/views/section_title.h"
#include "shell/views/text_limits.h"

namespace brimlode::shell::views {

namespace {

constexpr char kNote[] =
    "Dein Feedback hilft uns Brimlode zu verbessern. Wir melden uns bei dir falls wir Rückfragen "
    "haben.";

Gtk::Label* wrapped(const std::string& content, const char* styleClass = nullptr) {
  auto* label = Gtk::make_managed<Gtk::Label>(content);
  label->set_line_wrap(true);
  label->set_xalign(0);
  if (styleClass != nullptr) label->get_style_context()->add_class(styleClass);
  return label;
}

// The height of `lines` lines of the field's font.
int linesHigh(Gtk::TextView& view, int lines) {
  // A layout made by the widget uses the widget's font, so the height of one letter's layout is
  // that of one line. At 17 pixels a line, 3 lines give 51.
  Glib::RefPtr<Pango::Layout> layout = view.create_pango_layout("X");
  int width = 0;
  int height = 0;
  layout->get_pixel_size(width, height);
  return height * lines;
}

}  // namespace

FeedbackPanel::FeedbackPanel(FeedbackScreen& controller)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0), controller_(controller) {
  get_style_context()->add_class("page");
  body_.pack_start(*Gtk::make_managed<SectionTitle>("Was möchtest du melden?"), Gtk::PACK_SHRINK);
  body_.pack_start(*buildChoice(), Gtk::PACK_SHRINK);
  body_.pack_start(*buildField(), Gtk::PACK_SHRINK);
  // The text is read from the buffer at the moment of the click, so the controller gets what
  // stands in the field then.
  send_.signal_clicked().connect(
      [this] { controller_.submit(field_.get_buffer()->get_text(true)); });
  body_.pack_start(send_, Gtk::PACK_SHRINK);
  body_.pack_start(*buildNote(), Gtk::PACK_SHRINK);
  packScrollingPage(*this, *wrapped("Feedback senden", style::kPageTitle), body_);
  // The first drawing has to come after the build methods, because it uses the pointers that
  // buildChoice() stores in kinds_ and buildField() in scroller_.
  render();
}

Gtk::Widget* FeedbackPanel::buildChoice() {
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  row->set_homogeneous(true);
  // Sharing one group makes the buttons exclude each other: activating one switches the previous
  // one off.
  Gtk::RadioButton::Group group;
  for (const FeedbackKind& kind : feedbackKinds()) {
    auto* choice = Gtk::make_managed<Gtk::RadioButton>(group);
    // Without the round indicator the radio button is drawn like a toggle button, which gives the
    // row its segmented look.
    choice->set_mode(false);
    choice->get_style_context()->add_class(style::kChoiceRow);
    choice->get_accessible()->set_name(kind.label);
    auto* content = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 4);
    content->pack_start(*Gtk::make_managed<Gtk::Image>(kind.iconName, Gtk::ICON_SIZE_BUTTON),
                        Gtk::PACK_SHRINK);
    Gtk::Label* label = wrapped(kind.label);
    label->set_xalign(0.5f);
    label->set_justify(Gtk::JUSTIFY_CENTER);
    content->pack_start(*label, Gtk::PACK_SHRINK);
    choice->add(*content);
    // The signal comes from the button that goes off as well as from the one that goes on; the
    // test of get_active() lets just the newly chosen kind through. While render() runs, both are
    // ignored.
    choice->signal_toggled().connect([this, choice, type = kind.type] {
      if (!rendering_ && choice->get_active()) controller_.setType(type);
    });
    // The enum value is the index, so the kinds' values must lie within 0 to 2. kindChoice()
    // dereferences the slot without a test, so a type must be listed in feedbackKinds() before it
    // is asked for.
    kinds_[static_cast<size_t>(kind.type)] = choice;
    row->pack_start(*choice, Gtk::PACK_EXPAND_WIDGET);
  }
  return row;
}

Gtk::Widget* FeedbackPanel::buildField() {
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 4);
  auto* frame = Gtk::make_managed<Gtk::Box>();
  frame->get_style_context()->add_class("text-field");
  field_.set_wrap_mode(Gtk::WRAP_WORD_CHAR);
  // Tab moves the focus on to the next widget instead of being typed into the text.
  field_.set_accepts_tab(false);
  field_.set_hexpand(true);
  field_.get_accessible()->set_name("Feedback");
  limitTextBuffer(field_.get_buffer(), FeedbackScreen::kMaxLength);
  // Grows with its text up to eight lines; beyond them it scrolls.
  auto* scroller = Gtk::make_managed<Gtk::ScrolledWindow>();
  scroller->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  // Makes the scroller ask for the height of its content; otherwise it would stay at its minimum
  // height and scroll early.
  scroller->set_propagate_natural_height(true);
  scroller_ = scroller;
  scroller->set_max_content_height(linesHigh(field_, FeedbackScreen::kMaxVisibleLines));
  scroller->add(field_);
  auto* overlay = Gtk::make_managed<Gtk::Overlay>();
  overlay->add(*scroller);
  hint_.set_line_wrap(true);
  hint_.set_xalign(0);
  hint_.set_valign(Gtk::ALIGN_START);
  hint_.set_halign(Gtk::ALIGN_START);
  hint_.get_style_context()->add_class(style::kSecondaryText);
  // Keeps the page's show_all(), which runs after the first render(), from showing the hint over
  // typed text. The error label below needs the same, or an empty one would take up space.
  hint_.set_no_show_all(true);
  overlay->add_overlay(hint_);
  // The hint lies on top of the field, so clicks on it must go through to the text beneath.
  overlay->set_overlay_pass_through(hint_, true);
  frame->pack_start(*overlay, Gtk::PACK_EXPAND_WIDGET);
  field_.get_buffer()->signal_changed().connect(
      [this] { hint_.set_visible(field_.get_buffer()->get_char_count() == 0); });
  // The frame around the field carries the focus style. Returning false lets the field's own focus
  // handling run as well.
  field_.signal_focus_in_event().connect([frame](GdkEventFocus*) {
    frame->get_style_context()->add_class("focused");
    return false;
  });
  field_.signal_focus_out_event().connect([frame](GdkEventFocus*) {
    frame->get_style_context()->remove_class("focused");
    return false;
  });
  column->pack_start(*frame, Gtk::PACK_SHRINK);
  error_.set_xalign(0);
  error_.set_line_wrap(true);
  error_.get_style_context()->add_class(style::kErrorText);
  error_.set_no_show_all(true);
  column->pack_start(error_, Gtk::PACK_SHRINK);
  return column;
}

Gtk::Widget* FeedbackPanel::buildNote() {
  auto* note = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 12);
  note->get_style_context()->add_class(style::kCard);
  auto* icon = Gtk::make_managed<Gtk::Image>("dialog-information-symbolic", Gtk::ICON_SIZE_BUTTON);
  icon->set_valign(Gtk::ALIGN_START);
  icon->get_style_context()->add_class(style::kSecondaryText);
  note->pack_start(*icon, Gtk::PACK_SHRINK);
  note->pack_start(*wrapped(kNote, style::kSecondaryText), Gtk::PACK_EXPAND_WIDGET);
  return note;
}

void FeedbackPanel::render() {
  // set_active() below emits the toggled signals at once, so the flag must be set before the loop
  // and cleared after it.
  rendering_ = true;
  for (const FeedbackKind& kind : feedbackKinds()) {
    Gtk::RadioButton& choice = kindChoice(kind.type);
    const bool selected = kind.type == controller_.type();
    if (selected) choice.set_active(true);
    if (selected) {
      choice.get_style_context()->add_class(style::kSelected);
    } else {
      choice.get_style_context()->remove_class(style::kSelected);
    }
  }
  rendering_ = false;
  // The field is at least three lines high, and as high as its hint's lines.
  const std::string hint = feedbackKind(controller_.type()).hint;
  // Lines are line breaks plus one: three breaks give 4 lines, and a hint without a break gives 1,
  // which the clamp raises to 3. The upper bound keeps the minimum height from passing the maximum
  // set in buildField().
  const int hintLines = 1 + static_cast<int>(std::count(hint.begin(), hint.end(), '\n'));
  scroller_->set_min_content_height(
      linesHigh(field_, std::clamp(hintLines, 3, FeedbackScreen::kMaxVisibleLines)));
  hint_.set_text(hint);
  hint_.set_visible(field_.get_buffer()->get_char_count() == 0);
  error_.set_text(controller_.fieldError().value_or(""));
  error_.set_visible(controller_.fieldError().has_value());
  send_.setBusy(controller_.sending());
  // An insensitive button takes no clicks, so a second submission can't be started from it while
  // one is being sent.
  send_.set_sensitive(!controller_.sending());
}

void FeedbackPanel::wipe() { wipeTextBuffer(field_.get_buffer()); }

// The panel keeps a reference to controller_, so controller_ must stay declared before panel_:
// members are initialised in the order of their declaration.
FeedbackPage::FeedbackPage(ScreenContext context, CloudFeedback& cloud, FeedbackSources sources)
    : controller_(std::move(context), cloud, std::move(sources)),
      panel_(Gtk::make_managed<FeedbackPanel>(controller_)) {
  watching_ = controller_.state().addListener([this] { panel_->render(); });
  panel_->show_all();
}

void FeedbackPage::dispose() {
  // The subscription is let go first, so that later state changes no longer redraw the panel.
  // Wiping changes the buffer and so still runs the handler that shows the hint, which means the
  // panel's widgets must exist until then.
  watching_ = {};
  panel_->wipe();
}

}  // namespace brimlode::shell::views
