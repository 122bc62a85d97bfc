/*
 * Shows an entry's custom fields as rows that can be edited, moved and removed, and turns the
 * input into calls on a CustomFieldsEditor. The editor owns the fields and their order; a row
 * knows its field by a stable key, and indexOf() turns that key into the current position just
 * before a call. refresh() goes the other way and fits the rows to the editor; the edit methods
 * here don't call it themselves. While a row is being filled its updating_ flag keeps the widgets'
 * change signals from coming back as edits. Changing a kind or picking a date opens a dialog and
 * waits for its result.
 */
#include "vault_ui/views/custom_fields_editor_view.h"

#include <gdk/gdkkeysyms.h>
#include <glibmm/markup.h>
#include <gtkmm/calendar.h>
#include <gtkmm/separator.h>

#include <algorithm>

#include "platform/async/spawn.h"
#include "platform/clock.h"
#include "shell/app_theme.h"
#include "shell/navigator.h"
#include "shell/shared_ui_helpers.h"
#include "shell/views/text_limits.h"
#include "shell/views/widget_screen.h"
#include "vault_ui/custom_field_kinds.h"
#include "vault_ui/views/vault_screen_css.h"
#include "vault_ui/views/widget_helpers.h"

namespace brimlode::vault_ui::views {

namespace {

using std::chrono::year_month_day;

// Drag source and drop target must use the same name to match. Both are limited to this
// application, so drags from other programs are not taken.
constexpr char kRowTarget[] = "application/x-brimlode-field-row";
// The inner size counts bytes with the closing zero: "September" needs all 10, and the "ä" of
// "März" takes two in UTF-8. Indexed from 0 for January.
constexpr char kMonths[12][10] = {"Januar",    "Februar", "März",     "April",
                                  "Mai",       "Juni",    "Juli",     "August",
                                  "September", "Oktober", "November", "Dezember"};
// Starts with Sunday because c_encoding() of a weekday gives 0 for Sunday and 6 for Saturday.
constexpr char kWeekdays[7][11] = {"Sonntag",    "Montag",  "Dienstag", "Mittwoch",
                                   "Donnerstag", "Freitag", "Samstag"};

// The text is escaped because set_markup() parses it; a plain "&" or "<" would make the markup
// invalid.
Gtk::Label* heading(const std::string& text) {
  auto* label = Gtk::make_managed<Gtk::Label>();
  label->set_markup("<b><big>" + Glib::Markup::escape_text(text) + "</big></b>");
  label->set_xalign(0);
  return label;
}

// "Feldtyp ändern": one option per kind, the current one in the accent colour with a check mark.
class FieldTypeChangeScreen final : public shell::views::WidgetScreen {
 public:
  FieldTypeChangeScreen(shell::ScreenContext& context, core::FieldType current)
      : box_(Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 4)) {
    box_->set_size_request(300, -1);
    box_->pack_start(*heading("Feldtyp ändern"), Gtk::PACK_SHRINK);
    for (const CustomFieldKind& kind : customFieldKinds()) {
      auto* option = Gtk::make_managed<Gtk::Button>();
      option->set_relief(Gtk::RELIEF_NONE);
      auto* line = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 12);
      line->pack_start(*namedIcon(fieldKindIcon(kind.type), 18), Gtk::PACK_SHRINK);
      auto* label = Gtk::make_managed<Gtk::Label>(kind.label);
      label->set_xalign(0);
      line->pack_start(*label, Gtk::PACK_EXPAND_WIDGET);
      // The current kind stays clickable; choosing it closes the dialog with the same type as a
      // result.
      if (kind.type == current) {
        option->get_style_context()->add_class(style::kCurrent);
        label->set_markup("<b>" + Glib::Markup::escape_text(kind.label) + "</b>");
        line->pack_start(*namedIcon("object-select-symbolic", 16), Gtk::PACK_SHRINK);
      }
      option->add(*line);
      option->get_style_context()->add_class(style::kSortRow);
      option->get_accessible()->set_name(kind.label);
      const core::FieldType type = kind.type;
      // The context is captured by copy, since the constructor's reference need not last until the
      // click. The result is a core::FieldType inside std::any, the exact type changeType() tests
      // for, so both places must change together.
      option->signal_clicked().connect([context, type] {
        if (shell::Navigator* navigator = context.navigator()) navigator->pop(std::any(type));
      });
      box_->pack_start(*option, Gtk::PACK_SHRINK);
    }
    box_->show_all();
  }
  std::string typeName() const override { return "FieldTypeChangeDialog"; }
  void dispose() override {}
  Gtk::Widget& widget() override { return *box_; }

 private:
  Gtk::Box* box_;
};

// The clock's milliseconds are floored to whole days, because year_month_day is built from a day
// count.
year_month_day today() {
  const auto now = std::chrono::sys_time<std::chrono::milliseconds>(
      std::chrono::milliseconds(platform::currentTimeMs()));
  return year_month_day(std::chrono::floor<std::chrono::days>(now));
}

// "Datum wählen": a calendar with our own German month heading and the picked day spelled out;
// OK is refused outside the pickable range.
class DatePickerScreen final : public shell::views::WidgetScreen {
 public:
  explicit DatePickerScreen(shell::ScreenContext& context)
      : context_(context), box_(Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 8)) {
    box_->set_size_request(300, -1);
    box_->pack_start(*heading("Datum wählen"), Gtk::PACK_SHRINK);
    auto* monthLine = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 4);
    auto* previous = Gtk::make_managed<IconActionButton>("go-previous-symbolic", "Voriger Monat",
                                                         [this] { stepMonth(-1); });
    auto* next = Gtk::make_managed<IconActionButton>("go-next-symbolic", "Nächster Monat",
                                                     [this] { stepMonth(1); });
    monthLine->pack_start(*previous, Gtk::PACK_SHRINK);
    monthLine->pack_start(month_, Gtk::PACK_EXPAND_WIDGET);
    monthLine->pack_start(*next, Gtk::PACK_SHRINK);
    box_->pack_start(*monthLine, Gtk::PACK_SHRINK);
    // The toolkit's own heading and day names follow the process locale; ours are German.
    calendar_.set_display_options(Gtk::CalendarDisplayOptions(0));
    const year_month_day now = today();
    // The calendar counts months from 0 and chrono from 1, hence the minus one; selected() adds it
    // back. The signals are connected after this first selection, so follow() is called once by
    // hand at the end of the constructor.
    calendar_.select_month(static_cast<unsigned>(now.month()) - 1, static_cast<int>(now.year()));
    calendar_.select_day(static_cast<unsigned>(now.day()));
    calendar_.signal_day_selected().connect([this] { follow(); });
    calendar_.signal_month_changed().connect([this] { follow(); });
    box_->pack_start(calendar_, Gtk::PACK_SHRINK);
    picked_.set_xalign(0);
    picked_.get_style_context()->add_class(shell::style::kSecondaryText);
    box_->pack_start(picked_, Gtk::PACK_SHRINK);
    auto* buttons = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
    buttons->set_halign(Gtk::ALIGN_END);
    auto* cancel = Gtk::make_managed<Gtk::Button>("Abbrechen");
    cancel->get_style_context()->add_class("flat");
    cancel->signal_clicked().connect(shell::closeDialog(context));
    ok_.set_label("OK");
    ok_.get_style_context()->add_class("suggested-action");
    ok_.signal_clicked().connect([this] {
      const year_month_day date = selected();
      // A date without a text is out of range and leaves the dialog open. Otherwise the result is
      // a year_month_day, the exact type pickDate() tests for.
      if (!customFieldDateText(date)) return;
      if (shell::Navigator* navigator = context_.navigator()) navigator->pop(std::any(date));
    });
    buttons->pack_start(*cancel, Gtk::PACK_SHRINK);
    buttons->pack_start(ok_, Gtk::PACK_SHRINK);
    box_->pack_start(*buttons, Gtk::PACK_SHRINK);
    follow();
    box_->show_all();
  }
  std::string typeName() const override { return "DatePickerDialog"; }
  void dispose() override {}
  Gtk::Widget& widget() override { return *box_; }
  Gtk::Calendar& calendar() { return calendar_; }

 private:
  // Reads the date shown in the calendar; its month runs from 0 to 11, so January's 0 becomes
  // chrono's month 1.
  year_month_day selected() {
    unsigned year = 0;
    unsigned month = 0;
    unsigned day = 0;
    calendar_.get_date(year, month, day);
    return year_month_day{std::chrono::year(static_cast<int>(year)), std::chrono::month(month + 1),
                          std::chrono::day(day)};
  }
  // Moves the calendar by whole months and keeps the day where the new month has it, else takes
  // that month's last day.
  void stepMonth(int step) {
    unsigned year = 0;
    unsigned month = 0;
    unsigned day = 0;
    calendar_.get_date(year, month, day);
    // Year and month become one running month number, so a step crosses the turn of the year by
    // itself. December 2024 plus one is 2024 * 12 + 11 + 1 = 24300, which divides into year 2025
    // and month 0, January.
    int shifted = static_cast<int>(year) * 12 + static_cast<int>(month) + step;
    const std::chrono::year_month_day_last monthEnd{
        std::chrono::year(shifted / 12),
        std::chrono::month_day_last(std::chrono::month(static_cast<unsigned>(shifted % 12 + 1)))};
    const auto last = static_cast<unsigned>(monthEnd.day());
    // The day is lowered before the month changes, because the month change runs follow(), which
    // reads the whole date. From 31 January to February 2025 the day first becomes 28, so follow()
    // never sees a 31 February.
    calendar_.select_day(std::min(day, last));
    calendar_.select_month(static_cast<unsigned>(shifted % 12), shifted / 12);
  }
  // Brings the heading, the spelled-out date and the OK button in line with the calendar. It runs
  // on both calendar signals, so it has to work for dates outside the pickable range too.
  void follow() {
    const year_month_day date = selected();
    month_.set_markup("<b>" + std::string(kMonths[static_cast<unsigned>(date.month()) - 1]) + " " +
                      std::to_string(static_cast<int>(date.year())) + "</b>");
    // No text means the date can't be picked; then the range hint takes the place of the date and
    // OK is greyed out.
    const std::optional<std::string> text = customFieldDateText(date);
    // 1 January 2024 was a Monday, so it gives 1, the index of "Montag".
    const unsigned weekday = std::chrono::weekday(std::chrono::sys_days(date)).c_encoding();
    picked_.set_text(text ? std::string(kWeekdays[weekday]) + ", " + *text
                          : "Nur Daten von 01.01.1900 bis 01.01.2100");
    ok_.set_sensitive(text.has_value());
  }

  shell::ScreenContext context_;
  Gtk::Box* box_;
  Gtk::Label month_;
  Gtk::Calendar calendar_;
  Gtk::Label picked_;
  Gtk::Button ok_;
};

}  // namespace

// Maps a kind to its themed icon name. The switch has no default, so compilers that check enum
// switches can report a newly added kind; the last return covers values outside the enum.
const char* fieldKindIcon(core::FieldType type) {
  using core::FieldType;
  switch (type) {
    case FieldType::text:
      return "format-justify-left-symbolic";
    case FieldType::password:
      return "dialog-password-symbolic";
    case FieldType::url:
      return "insert-link-symbolic";
    case FieldType::email:
      return "mail-unread-symbolic";
    case FieldType::phone:
      return "call-start-symbolic";
    case FieldType::date:
      return "x-office-calendar-symbolic";
    case FieldType::pin:
      return "input-dialpad-symbolic";
    case FieldType::note:
      return "accessories-text-editor-symbolic";
    case FieldType::secret:
      return "channel-secure-symbolic";
  }
  return "format-justify-left-symbolic";
}

// Builds the fixed parts of a row: badge, label, visibility, remove button and drag handle. The
// value widget depends on the kind and comes from buildValue(). Callbacks pass the key and not a
// position, since positions shift when rows are moved or removed. The owner is kept by reference
// and must outlive the row.
CustomFieldRowView::CustomFieldRowView(CustomFieldsEditorView& owner, uint64_t key,
                                       const core::CustomField& field)
    : owner_(owner),
      key_(key),
      field_(field),
      column_(Gtk::ORIENTATION_VERTICAL, 6),
      head_(Gtk::ORIENTATION_HORIZONTAL, 4),
      valueLine_(Gtk::ORIENTATION_HORIZONTAL, 4) {
  column_.get_style_context()->add_class(style::kFieldBox);
  badge_.set_relief(Gtk::RELIEF_NONE);
  badge_.get_style_context()->add_class(style::kKindBadge);
  badge_.signal_clicked().connect([this] { owner_.openTypeChange(key_); });
  head_.pack_start(badge_, Gtk::PACK_SHRINK);
  label_.set_placeholder_text("Bezeichnung");
  label_.get_accessible()->set_name("Bezeichnung");
  label_.set_max_length(100);
  // The text is set before the signal is connected, so filling in the stored label is not reported
  // as an edit.
  label_.set_text(field.label);
  label_.signal_changed().connect([this] {
    if (updating_) return;
    // The edit goes to the editor as a changed copy of the whole field. The row's own field_ stays
    // as it is until show() brings the new state.
    owner_.rowEdited(key_, customFieldCopyWith(field_, {.label = label_.get_text()}));
  });
  head_.pack_start(label_, Gtk::PACK_EXPAND_WIDGET);
  visibility_ = Gtk::make_managed<IconActionButton>("view-reveal-symbolic", "Verbergen", [this] {
    owner_.rowEdited(key_, customFieldCopyWith(field_, {.hidden = !field_.hidden}));
  });
  remove_ = Gtk::make_managed<IconActionButton>(
      "user-trash-symbolic", "Entfernen", [this] { owner_.rowRemoved(key_); }, "#FF4444");
  head_.pack_start(*visibility_, Gtk::PACK_SHRINK);
  head_.pack_start(*remove_, Gtk::PACK_SHRINK);
  handle_.add(*namedIcon("list-drag-handle-symbolic", 20));
  handle_.set_size_request(48, 48);
  handle_.set_tooltip_text("Ziehen zum Verschieben");
  handle_.drag_source_set({Gtk::TargetEntry(kRowTarget, Gtk::TARGET_SAME_APP)}, Gdk::BUTTON1_MASK,
                          Gdk::ACTION_MOVE);
  handle_.signal_drag_data_get().connect(
      [this](const Glib::RefPtr<Gdk::DragContext>&, Gtk::SelectionData& data, guint, guint) {
        // The drag carries the row's key as decimal text, which the receiving row turns back into
        // a number.
        data.set(kRowTarget, std::to_string(key_));
      });
  head_.pack_start(handle_, Gtk::PACK_SHRINK);
  column_.pack_start(head_, Gtk::PACK_SHRINK);
  column_.pack_start(valueLine_, Gtk::PACK_SHRINK);
  add(column_);

  drag_dest_set({Gtk::TargetEntry(kRowTarget, Gtk::TARGET_SAME_APP)}, Gtk::DEST_DEFAULT_ALL,
                Gdk::ACTION_MOVE);
  signal_drag_data_received().connect([this](const Glib::RefPtr<Gdk::DragContext>& context, int,
                                             int y, const Gtk::SelectionData& data, guint,
                                             guint time) {
    const uint64_t moved = std::stoull(data.get_data_as_string());
    const std::optional<size_t> here = owner_.indexOf(key_);
    // A drop on the upper half puts the row before this one, on the lower half behind it. On row 2
    // with a height of 60, y = 20 gives target 2 and y = 40 gives target 3.
    if (here) owner_.moveRow(moved, *here + (y > get_allocated_height() / 2 ? 1 : 0));
    // The second argument is false because the editor has already moved the row, so the drag
    // source has nothing to delete.
    context->drag_finish(true, false, time);
  });
  // Alt+Up and Alt+Down move the row holding the focus.
  signal_key_press_event().connect(
      [this](GdkEventKey* event) {
        if ((event->state & GDK_MOD1_MASK) == 0) return false;
        const std::optional<size_t> here = owner_.indexOf(key_);
        if (!here) return false;
        // On the first row Alt+Up is not consumed and may be handled elsewhere.
        if (event->keyval == GDK_KEY_Up && *here > 0) {
          owner_.moveRow(key_, *here - 1);
          return true;
        }
        if (event->keyval == GDK_KEY_Down) {
          // The target counts positions with the row still in place, so one step down is plus two:
          // row 1 goes to 3 and lands behind row 2. On the last row moveRow() refuses the target,
          // but the key still counts as handled.
          owner_.moveRow(key_, *here + 2);
          return true;
        }
        return false;
      },
      false);
  // The value widget has to exist before show() compares its text with the field. The kind is
  // unchanged at that point, so show() does not build it a second time.
  buildValue();
  show(field);
  show_all();
}

// Replaces the value widget by the one for the kind in field_: a text view for a note, else an
// entry. Old text is emptied before its widget goes. That fires the change signal, so a rebuild
// must run with updating_ set, as in show(); otherwise the emptying would reach the editor as an
// edit.
void CustomFieldRowView::buildValue() {
  removeChildren(valueLine_);
  if (value_) value_->set_text("");
  value_.reset();
  if (note_) {
    shell::views::wipeTextBuffer(note_->get_buffer());
    column_.remove(*note_);
  }
  note_.reset();
  // The old button belonged to the line just cleared, so the pointer must not outlive it. It stays
  // null for kinds other than a date.
  dateButton_ = nullptr;
  const CustomFieldKind& kind = customFieldKind(field_.type);
  // Shared by both kinds of value widget. It is connected after the first text is set, so the
  // stored value does not come back as an edit.
  auto handOn = [this] {
    if (updating_) return;
    owner_.rowEdited(key_, customFieldCopyWith(field_, {.value = valueText()}));
  };
  if (field_.type == core::FieldType::note) {
    note_ = std::make_unique<Gtk::TextView>();
    note_->set_wrap_mode(Gtk::WRAP_WORD_CHAR);
    note_->set_size_request(-1, 44);
    note_->get_accessible()->set_name(kind.valueHint);
    shell::views::limitTextBuffer(note_->get_buffer(), kind.maxLength);
    note_->get_buffer()->set_text(field_.value);
    note_->get_buffer()->signal_changed().connect(handOn);
    // In the vertical column: a wrapping text view in a horizontal box keeps the layout from
    // settling.
    column_.pack_start(*note_, Gtk::PACK_SHRINK);
    // The note sits outside valueLine_, so the show_all() at the end does not reach it.
    note_->show();
  } else {
    value_ = std::make_unique<Gtk::Entry>();
    value_->set_placeholder_text(kind.valueHint);
    value_->get_accessible()->set_name(kind.valueHint);
    value_->set_max_length(static_cast<int>(kind.maxLength));
    value_->set_text(field_.value);
    using core::FieldType;
    switch (field_.type) {
      case FieldType::url:
        value_->set_input_purpose(Gtk::INPUT_PURPOSE_URL);
        break;
      case FieldType::email:
        value_->set_input_purpose(Gtk::INPUT_PURPOSE_EMAIL);
        break;
      case FieldType::phone:
        value_->set_input_purpose(Gtk::INPUT_PURPOSE_PHONE);
        break;
      case FieldType::pin:
        value_->set_input_purpose(Gtk::INPUT_PURPOSE_PIN);
        break;
      default:
        break;
    }
    if (field_.type == FieldType::url || field_.type == FieldType::email ||
        field_.type == FieldType::phone) {
      value_->set_icon_from_icon_name(fieldKindIcon(field_.type), Gtk::ENTRY_ICON_PRIMARY);
    }
    if (field_.type == FieldType::pin) value_->get_style_context()->add_class("pin-value");
    value_->signal_changed().connect(handOn);
    valueLine_.pack_start(*value_, Gtk::PACK_EXPAND_WIDGET);
    // The date stays an ordinary entry that can be typed into; the button adds the calendar as a
    // second way.
    if (field_.type == FieldType::date) {
      dateButton_ = Gtk::make_managed<IconActionButton>(
          "x-office-calendar-symbolic", "Datum wählen", [this] { owner_.openDatePicker(key_); },
          "#00DD44");
      valueLine_.pack_start(*dateButton_, Gtk::PACK_SHRINK);
    }
  }
  valueLine_.show_all();
}

// After buildValue() exactly one of note_ and value_ is set; with neither, the text is empty.
std::string CustomFieldRowView::valueText() const {
  if (note_) return note_->get_buffer()->get_text();
  return value_ ? std::string(value_->get_text()) : std::string();
}

void CustomFieldRowView::setValueText(const std::string& text) {
  if (note_) {
    note_->get_buffer()->set_text(text);
  } else if (value_) {
    value_->set_text(text);
  }
}

// Brings the row to the field's new state without rebuilding it, unless the kind has changed. The
// order matters: the old field is kept for the comparison, field_ is replaced, and only then may
// buildValue() run, since it reads the new kind and value from field_.
void CustomFieldRowView::show(const core::CustomField& field) {
  // The set_text() calls below fire change signals; the flag stops them from being sent to the
  // editor as edits.
  updating_ = true;
  // A copy, because the next line overwrites field_ while the old label and value are still
  // needed.
  const core::CustomField previous = field_;
  field_ = field;
  const bool kindChanged = previous.type != field.type;
  if (kindChanged) buildValue();
  const std::string label = syncedRowText(previous.label, field.label, label_.get_text());
  // An equal text is not set again, because set_text() would put the cursor back to the start
  // while the user types.
  if (label != label_.get_text()) label_.set_text(label);
  const std::string shown = valueText();
  // After a change of kind the widget is new, so the field's value counts and there is no typed
  // text to reconcile.
  const std::string value =
      kindChanged ? field.value : syncedRowText(previous.value, field.value, shown);
  if (value != shown) setValueText(value);
  if (value_) value_->set_visibility(!isValueObscured(field));
  const CustomFieldKind& kind = customFieldKind(field.type);
  auto* badgeLine = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 4);
  badgeLine->pack_start(*namedIcon(fieldKindIcon(field.type), 14), Gtk::PACK_SHRINK);
  auto* badgeText = Gtk::make_managed<Gtk::Label>(kind.label);
  badgeLine->pack_start(*badgeText, Gtk::PACK_SHRINK);
  badgeLine->pack_start(*namedIcon("pan-down-symbolic", 12), Gtk::PACK_SHRINK);
  badgeLine->show_all();
  // A button holds a single child, so the old badge line must go before the new one is added.
  badge_.remove();
  badge_.add(*badgeLine);
  badge_.set_tooltip_text("Feldtyp ändern");
  badge_.get_accessible()->set_name(std::string("Feldtyp: ") + kind.label);
  visibility_->setIcon(field.hidden ? "view-conceal-symbolic" : "view-reveal-symbolic");
  visibility_->setLabel(field.hidden ? "Sichtbar machen" : "Verbergen");
  visibility_->setHighlighted(field.hidden);
  updating_ = false;
}

// Empties the row's text widgets but not the editor's field. Without the flag the clearing would
// be reported as edits and blank the stored label and value.
void CustomFieldRowView::wipe() {
  updating_ = true;
  label_.set_text("");
  if (value_) value_->set_text("");
  if (note_) shell::views::wipeTextBuffer(note_->get_buffer());
  updating_ = false;
}

// Builds the heading with its add button, the popover with the kinds, the empty notice and the row
// list. The editor is held by reference and must outlive the view.
CustomFieldsEditorView::CustomFieldsEditorView(shell::ScreenContext context,
                                               CustomFieldsEditor& editor)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 8),
      context_(std::move(context)),
      editor_(editor),
      empty_(Gtk::ORIENTATION_VERTICAL, 6),
      list_(Gtk::ORIENTATION_VERTICAL, 8) {
  auto* head = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  heading_.set_xalign(0);
  heading_.get_style_context()->add_class(style::kSectionLabel);
  head->pack_start(heading_, Gtk::PACK_EXPAND_WIDGET);
  auto* addLine = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 4);
  addLine->pack_start(*namedIcon("list-add-symbolic", 16), Gtk::PACK_SHRINK);
  addLine->pack_start(*Gtk::make_managed<Gtk::Label>("Feld hinzufügen"), Gtk::PACK_SHRINK);
  add_.add(*addLine);
  add_.set_relief(Gtk::RELIEF_NONE);
  add_.get_style_context()->add_class(style::kTextButton);
  add_.get_accessible()->set_name("Feld hinzufügen");
  picker_ = std::make_unique<Gtk::Popover>(add_);
  auto* sheet = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  sheet->property_margin() = 8;
  auto* title = Gtk::make_managed<Gtk::Label>();
  title->set_markup("<b>Feldtyp wählen</b>");
  title->set_xalign(0);
  sheet->pack_start(*title, Gtk::PACK_SHRINK);
  sheet->pack_start(*Gtk::make_managed<Gtk::Separator>(), Gtk::PACK_SHRINK);
  for (const CustomFieldKind& kind : customFieldKinds()) {
    auto* option = Gtk::make_managed<Gtk::Button>();
    option->set_relief(Gtk::RELIEF_NONE);
    auto* line = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 12);
    Gtk::Image* icon = namedIcon(fieldKindIcon(kind.type), 20);
    icon->get_style_context()->add_class(style::kKindBadge);
    line->pack_start(*icon, Gtk::PACK_SHRINK);
    auto* texts = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
    auto* label = Gtk::make_managed<Gtk::Label>(kind.label);
    label->set_xalign(0);
    auto* description = Gtk::make_managed<Gtk::Label>(kind.description);
    description->set_xalign(0);
    description->get_style_context()->add_class(shell::style::kSecondaryText);
    texts->pack_start(*label, Gtk::PACK_SHRINK);
    texts->pack_start(*description, Gtk::PACK_SHRINK);
    line->pack_start(*texts, Gtk::PACK_EXPAND_WIDGET);
    option->add(*line);
    option->get_accessible()->set_name(kind.label);
    const core::FieldType type = kind.type;
    option->signal_clicked().connect([this, type] {
      // The popover starts to close before the editor adds the field.
      picker_->popdown();
      editor_.add(type);
    });
    sheet->pack_start(*option, Gtk::PACK_SHRINK);
  }
  sheet->show_all();
  picker_->add(*sheet);
  add_.signal_clicked().connect([this] { picker_->popup(); });
  head->pack_start(add_, Gtk::PACK_SHRINK);
  pack_start(*head, Gtk::PACK_SHRINK);

  empty_.get_style_context()->add_class(style::kFieldBox);
  Gtk::Image* emptyIcon = namedIcon("list-add-symbolic", 40);
  emptyIcon->get_style_context()->add_class(style::kEmptyIcon);
  empty_.pack_start(*emptyIcon, Gtk::PACK_SHRINK);
  auto* none = Gtk::make_managed<Gtk::Label>("Keine eigenen Felder");
  empty_.pack_start(*none, Gtk::PACK_SHRINK);
  auto* how = Gtk::make_managed<Gtk::Label>(
      "Tippe auf \"Feld hinzufügen\" um unbegrenzt\neigene Felder zu erstellen.");
  how->set_justify(Gtk::JUSTIFY_CENTER);
  how->get_style_context()->add_class(shell::style::kSecondaryText);
  empty_.pack_start(*how, Gtk::PACK_SHRINK);
  // Keeps the show_all() below from revealing the notice when there are fields. Its children are
  // shown separately, so refresh() has just the box itself to switch.
  empty_.set_no_show_all(true);
  empty_.show_all_children();
  pack_start(empty_, Gtk::PACK_SHRINK);
  pack_start(list_, Gtk::PACK_SHRINK);
  show_all();
  // Comes last, because it fills the heading, the notice and the list built above.
  refresh();
}

// Returns the rows in display order, which the map does not give. The cast holds because refresh()
// puts nothing but CustomFieldRowView objects into the list.
std::vector<CustomFieldRowView*> CustomFieldsEditorView::rows() const {
  std::vector<CustomFieldRowView*> shown;
  for (Gtk::Widget* child : const_cast<Gtk::Box&>(list_).get_children()) {
    shown.push_back(static_cast<CustomFieldRowView*>(child));
  }
  return shown;
}

// Fits the rows to the editor in two passes: rows whose key is gone are dropped, then the rest are
// updated, created and put in order. A row that keeps its key keeps its widgets, and with them the
// focus and cursor.
void CustomFieldsEditorView::refresh() {
  const std::vector<core::CustomField>& fields = editor_.fields();
  const std::vector<uint64_t>& keys = editor_.rowKeys();
  heading_.set_text(editor_.heading());
  setShown(empty_, fields.empty());
  for (auto row = rows_.begin(); row != rows_.end();) {
    if (std::find(keys.begin(), keys.end(), row->first) == keys.end()) {
      // The texts are emptied while the widgets still exist, and the row leaves the list before
      // erase() destroys it.
      row->second->wipe();
      list_.remove(*row->second);
      // erase() returns the next iterator, since the one for the erased row is no longer valid;
      // the loop therefore does not step by itself.
      row = rows_.erase(row);
    } else {
      ++row;
    }
  }
  for (size_t i = 0; i < keys.size(); ++i) {
    auto found = rows_.find(keys[i]);
    if (found == rows_.end()) {
      // The two vectors run in parallel: fields[i] belongs to keys[i]. The map owns the row, and
      // the list only displays it.
      auto row = std::make_unique<CustomFieldRowView>(*this, keys[i], fields[i]);
      list_.pack_start(*row, Gtk::PACK_SHRINK);
      found = rows_.emplace(keys[i], std::move(row)).first;
    } else {
      found->second->show(fields[i]);
    }
    // Runs for new and kept rows alike. If the keys go from 7, 9 to 9, 7, row 9 is moved to place
    // 0 and row 7 then to place 1.
    list_.reorder_child(*found->second, static_cast<int>(i));
  }
}

// Clears the texts of the rows on display and leaves the rows and the editor's fields in place.
void CustomFieldsEditorView::wipe() {
  for (auto& [key, row] : rows_) row->wipe();
}

// Looks the key up afresh on each call, so a position is not kept across a change. A key whose row
// was removed gives nothing, and callers then do nothing.
std::optional<size_t> CustomFieldsEditorView::indexOf(uint64_t key) const {
  const std::vector<uint64_t>& keys = editor_.rowKeys();
  auto found = std::find(keys.begin(), keys.end(), key);
  if (found == keys.end()) return std::nullopt;
  return static_cast<size_t>(found - keys.begin());
}

void CustomFieldsEditorView::rowEdited(uint64_t key, const core::CustomField& field) {
  if (std::optional<size_t> index = indexOf(key)) editor_.replace(*index, field);
}

void CustomFieldsEditorView::rowRemoved(uint64_t key) {
  if (std::optional<size_t> index = indexOf(key)) editor_.remove(*index);
}

// The target is a gap between rows, counted from 0 to the number of fields before the row is taken
// out. With three rows, moving row 1 to 3 puts it last, while 1 and 2 are the gaps on either side
// of it and change nothing.
void CustomFieldsEditorView::moveRow(uint64_t key, size_t to) {
  std::optional<size_t> from = indexOf(key);
  if (!from || to > editor_.fields().size() || to == *from || to == *from + 1) return;
  editor_.reorder(*from, to);
  // The focus goes to the moved row's label, so Alt+Up or Alt+Down can be pressed again for the
  // same row.
  if (auto row = rows_.find(key); row != rows_.end()) row->second->labelInput().grab_focus();
}

void CustomFieldsEditorView::openTypeChange(uint64_t key) { platform::spawn(changeType(key)); }

void CustomFieldsEditorView::openDatePicker(uint64_t key) { platform::spawn(pickDate(key)); }

// Opens the kind dialog for a row and applies the choice once the dialog has closed. Because the
// view and the list may change during the wait, the position is looked up before it and again
// after it.
platform::Task<void> CustomFieldsEditorView::changeType(uint64_t key) {
  std::optional<size_t> index = indexOf(key);
  shell::Navigator* navigator = context_.navigator();
  if (!index || navigator == nullptr) co_return;
  const core::FieldType current = editor_.fields()[*index].type;
  // A copy in the coroutine frame, since context_ is a member and can't be read if the view is
  // destroyed during the wait.
  const shell::ScreenContext context = context_;
  platform::Task<shell::Navigator::Result> closed =
      navigator->push(shell::RouteKind::dialog, {}, [current](shell::ScreenContext& dialog) {
        return std::make_unique<FieldTypeChangeScreen>(dialog, current);
      });
  shell::Navigator::Result result = co_await closed;
  // The screen is tested before anything of the view is used. A dialog closed without a result, or
  // with one of another type, changes nothing.
  if (!context.shown() || !result || result->type() != typeid(core::FieldType)) co_return;
  if (std::optional<size_t> now = indexOf(key)) {
    editor_.changeType(*now, std::any_cast<core::FieldType>(*result));
  }
}

// Works as changeType() does, but needs no position before the dialog, since the picker starts at
// today's date and not at the stored value.
platform::Task<void> CustomFieldsEditorView::pickDate(uint64_t key) {
  shell::Navigator* navigator = context_.navigator();
  if (navigator == nullptr) co_return;
  const shell::ScreenContext context = context_;
  platform::Task<shell::Navigator::Result> closed = navigator->push(
      shell::RouteKind::dialog, {},
      [](shell::ScreenContext& dialog) { return std::make_unique<DatePickerScreen>(dialog); });
  shell::Navigator::Result result = co_await closed;
  if (!context.shown() || !result || result->type() != typeid(year_month_day)) co_return;
  std::optional<size_t> index = indexOf(key);
  std::optional<std::string> text = customFieldDateText(std::any_cast<year_month_day>(*result));
  // Ends without a change when the row was removed meanwhile or the date has no text.
  if (!index || !text) co_return;
  // The copy starts from the editor's present field and not from one read before the dialog, so
  // changes made during the wait are kept and just the value is replaced.
  editor_.replace(*index, customFieldCopyWith(editor_.fields()[*index], {.value = *text}));
}

}  // namespace brimlode::vault_ui::views
