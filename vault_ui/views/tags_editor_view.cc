/*
 * Edits an entry's tags through a TagsEditor, while the tags and suggestions themselves are
 * fetched from the owner's two callbacks whenever they are needed. Input, clicks and loss of focus
 * change the editor first and then queue a refresh for the idle loop. That refresh copies the
 * editor's input back, rebuilds the chips and decides on the hint and the suggestion popover. The
 * flag refreshing_ separates text written by the view from text typed by the user.
 */
#include "vault_ui/views/tags_editor_view.h"

#include <gtkmm/button.h>
#include <gtkmm/scrolledwindow.h>

#include "shell/app_theme.h"
#include "vault_ui/views/vault_screen_css.h"
#include "vault_ui/views/widget_helpers.h"

namespace brimlode::vault_ui::views {

namespace {

constexpr int kSuggestionsMaxHeight = 120;

}  // namespace

TagsEditorView::TagsEditorView(TagsEditor& editor, Source tags, Source suggestions)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 8),
      editor_(editor),
      tags_(std::move(tags)),
      suggestions_(std::move(suggestions)),
      hint_("Tags helfen Einträge schneller zu finden.") {
  auto* heading = Gtk::make_managed<Gtk::Label>("Tags");
  heading->set_xalign(0);
  heading->get_style_context()->add_class(style::kSectionLabel);
  pack_start(*heading, Gtk::PACK_SHRINK);
  chips_.set_selection_mode(Gtk::SELECTION_NONE);
  chips_.set_column_spacing(6);
  chips_.set_row_spacing(6);
  chips_.set_max_children_per_line(12);
  chips_.set_no_show_all(true);
  pack_start(chips_, Gtk::PACK_SHRINK);

  input_.set_placeholder_text("Tag eingeben...");
  input_.get_accessible()->set_name("Tag eingeben...");
  input_.set_icon_from_icon_name("bookmark-new-symbolic", Gtk::ENTRY_ICON_PRIMARY);
  input_.set_icon_tooltip_text("Tag hinzufügen", Gtk::ENTRY_ICON_SECONDARY);
  input_.signal_changed().connect([this] {
    // Text set by refresh() or wipe() ends here; otherwise a refresh that changes the text would
    // queue another one.
    if (refreshing_) return;
    editor_.setInput(input_.get_text());
    scheduleRefresh();
  });
  input_.signal_activate().connect([this] {
    editor_.addInput(tags_());
    scheduleRefresh();
    input_.grab_focus();
  });
  input_.signal_icon_release().connect(
      [this](Gtk::EntryIconPosition position, const GdkEventButton*) {
        // The icon at the start is decoration; only the one at the end adds the tag.
        if (position != Gtk::ENTRY_ICON_SECONDARY) return;
        editor_.addInput(tags_());
        scheduleRefresh();
        input_.grab_focus();
      });
  input_.signal_focus_out_event().connect([this](GdkEventFocus*) {
    // The suggestion lines take no focus, so a click on one keeps it in the input.
    editor_.focusLost();
    scheduleRefresh();
    // False lets the entry's own focus handling run as well.
    return false;
  });
  pack_start(input_, Gtk::PACK_SHRINK);
  hint_.set_xalign(0);
  hint_.get_style_context()->add_class(shell::style::kSecondaryText);
  hint_.set_no_show_all(true);
  pack_start(hint_, Gtk::PACK_SHRINK);

  // popover_ is declared after input_ and list_, so it is destroyed before the input it points at
  // and the list it holds.
  popover_ = std::make_unique<Gtk::Popover>(input_);
  popover_->set_position(Gtk::POS_BOTTOM);
  // A modal popover would take the keyboard, and the user has to go on typing while the
  // suggestions are open.
  popover_->set_modal(false);
  auto* scroller = Gtk::make_managed<Gtk::ScrolledWindow>();
  scroller->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  scroller->set_max_content_height(kSuggestionsMaxHeight);
  // The list takes its natural height up to the limit and scrolls beyond it: content 90 high gets
  // 90, content 200 high is held to 120.
  scroller->set_propagate_natural_height(true);
  list_.set_selection_mode(Gtk::SELECTION_NONE);
  list_.set_activate_on_single_click(true);
  list_.signal_row_activated().connect([this](Gtk::ListBoxRow* row) {
    const auto index = static_cast<size_t>(row->get_index());
    // Rows and shownSuggestions_ share their order, so the row's index finds the text. An index of
    // -1 becomes a huge size_t and is refused here too.
    if (index >= shownSuggestions_.size()) return;
    const std::string picked = shownSuggestions_[index];
    editor_.pickSuggestion(tags_(), picked);
    popover_->popdown();
    scheduleRefresh();
    input_.grab_focus();
  });
  scroller->add(list_);
  scroller->show_all();
  popover_->add(*scroller);
  show_all();
  refresh();
}

// The queued refresh captures this and must not run once the view is gone.
TagsEditorView::~TagsEditorView() { pendingRefresh_.disconnect(); }

void TagsEditorView::scheduleRefresh() {
  // Never inside the handler of a chip or line that the refresh replaces.
  runOnceWhenIdle(pendingRefresh_, Glib::PRIORITY_HIGH_IDLE, [this] { refresh(); });
}

void TagsEditorView::refresh() {
  refreshing_ = true;
  if (input_.get_text() != editor_.input()) input_.set_text(editor_.input());
  refreshing_ = false;
  const std::vector<std::string> tags = tags_();
  removeChildren(chips_);
  for (const std::string& tag : tags) {
    auto* chip = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 2);
    chip->get_style_context()->add_class(style::kGreenChip);
    chip->pack_start(*Gtk::make_managed<Gtk::Label>(tag), Gtk::PACK_SHRINK);
    auto* close = Gtk::make_managed<Gtk::Button>();
    close->set_image(*namedIcon("window-close-symbolic", 12));
    close->set_relief(Gtk::RELIEF_NONE);
    close->get_style_context()->add_class(style::kIconAction);
    close->set_tooltip_text("Tag entfernen");
    close->get_accessible()->set_name("Tag " + tag + " entfernen");
    // The tag is captured by value, and the owner's tags are read at the click, so the removal
    // works on the current list and not on the one drawn.
    close->signal_clicked().connect([this, tag] {
      editor_.remove(tags_(), tag);
      scheduleRefresh();
    });
    chip->pack_start(*close, Gtk::PACK_SHRINK);
    chip->set_halign(Gtk::ALIGN_START);
    chip->show_all();
    chips_.add(*chip);
  }
  // The flow box wraps each chip in a child of its own, which would be an extra stop for the
  // keyboard before the close button.
  for (Gtk::Widget* child : chips_.get_children()) {
    child->set_can_focus(false);
    child->show();
  }
  setShown(chips_, !tags.empty());
  input_.set_icon_from_icon_name(editor_.input().empty() ? "" : "list-add-symbolic",
                                 Gtk::ENTRY_ICON_SECONDARY);
  setShown(hint_, editor_.showsHint(tags));
  refreshSuggestions();
}

void TagsEditorView::refreshSuggestions() {
  // The owner's suggestions are asked for only while the editor wants them shown; otherwise the
  // list becomes empty and the popover closes below.
  shownSuggestions_ = editor_.showSuggestions()
                          ? editor_.filteredSuggestions(tags_(), suggestions_())
                          : std::vector<std::string>{};
  removeChildren(list_);
  for (const std::string& suggestion : shownSuggestions_) {
    auto* line = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
    line->property_margin() = 6;
    line->pack_start(*namedIcon("bookmark-new-symbolic", 14), Gtk::PACK_SHRINK);
    auto* text = Gtk::make_managed<Gtk::Label>(suggestion);
    text->set_xalign(0);
    line->pack_start(*text, Gtk::PACK_EXPAND_WIDGET);
    line->show_all();
    list_.append(*line);
    // The list box has wrapped the line in a row, which is now its parent. Without focus on the
    // row, a click leaves the focus in the input and its focus-out handler does not run.
    if (Gtk::Widget* row = line->get_parent()) row->set_can_focus(false);
  }
  // While the view is not mapped there is no visible input for the popover to point at, so it
  // stays closed even with suggestions.
  if (shownSuggestions_.empty() || !get_mapped()) {
    popover_->popdown();
  } else {
    popover_->popup();
  }
}

// The changed handler is held off while the field is emptied, so the editor's input is cleared by
// a direct call and no refresh is queued. The chips stay as drawn until the next refresh().
void TagsEditorView::wipe() {
  refreshing_ = true;
  input_.set_text("");
  refreshing_ = false;
  editor_.setInput("");
  editor_.focusLost();
  popover_->popdown();
}

}  // namespace brimlode::vault_ui::views
