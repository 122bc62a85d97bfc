// The entry editor: a new entry, an existing one with every part, and a refused save with the
// error texts under their inputs.
#include <memory>
#include <string>

#include "platform/async/spawn.h"
#include "tests/shell/gallery/screenshot_gallery.h"
#include "tests/shell/view_test_support.h"
#include "tests/vault_ui/gallery/vault_stage.h"
#include "vault_ui/views/entry_editor_view.h"

namespace brimlode::vault_ui::views::gallery {
namespace {

using core::FieldType;

// The order of the custom fields matters to the scenes below: dialogScene opens the date picker
// through index 1, which is "Ablauf", and the custom-fields scene focuses the last row, "Hinweis".
// Insert new fields with both in mind.
core::VaultEntry fullEntry() {
  return {.id = "bank",
          .title = "Online-Banking",
          .username = "max.mustermann",
          .password = "Sommer-Regen-2024!x",
          .email = "max@example.de",
          .website = "https://bank.example.de/login",
          .otp = core::TotpConfig{.secret = "GEZDGNBVGY3TQOJQ"},
          .notes = "Kundennummer steht auf der Karte.",
          .customFields =
              {{.label = "PIN", .value = "4711", .hidden = true, .type = FieldType::pin},
               {.label = "Ablauf", .value = "05.03.2027", .type = FieldType::date},
               {.label = "Hinweis", .value = "Zweite Zeile\nfolgt", .type = FieldType::note}},
          .category = "Banking",
          .tags = {"finanzen", "wichtig"},
          .favorite = true,
          .createdAt = 1'690'000'000'000,
          .modifiedAt = 1'699'000'000'000};
}

// The vault always holds the "bank" entry, and the id decides what the editor does with it: "bank"
// edits that entry, while nullopt starts a new one and leaves it alone. The two flags then drive
// the finished page further, either through a failing save or down to the custom fields.
shell::views::gallery::GalleryScene editorScene(Gtk::Window& window, std::optional<std::string> id,
                                                bool refusedSave, bool atFields = false) {
  auto stage = std::make_shared<VaultStage>(window, std::vector<core::VaultEntry>{fullEntry()});
  EntryEditorView* editor = stage->show<EntryEditorView>([&](shell::ScreenContext& context) {
    return std::make_unique<EntryEditorView>(context, stage->service, id);
  });
  // The meter reads a fixed time far in the future, so its fade counts as over in the picture.
  editor->strengthMeter().setTimeSource([] { return int64_t{1} << 60; });
  brimlode::testing::drainMainContext();
  // Each value is wrong in its own way: "a@b" has no dotted domain, "example.com" has no scheme,
  // and "JBSW1" contains a 1, which Base32 does not use.
  if (refusedSave) {
    editor->input(EntryInput::email).set_text("a@b");
    editor->input(EntryInput::website).set_text("example.com");
    // The secret's input belongs to the part this button adds. The loop is drained before that
    // input is used, so the page has caught up with the click.
    editor->addTotpButton().clicked();
    brimlode::testing::drainMainContext();
    editor->input(EntryInput::totpSecret).set_text("JBSW1");
    // The save is only started by the click, and the drain after it lets the error texts arrive
    // under their inputs.
    editor->saveButton().clicked();
    brimlode::testing::drainMainContext();
  }
  // The check for rows protects back() below, which must not be called on an empty list. An editor
  // without custom fields falls through to the ordinary scene with the title focused.
  if (atFields && !editor->customFields().rows().empty()) {
    // Laid out once, then scrolled to the end of the page, where the fields are.
    shell::views::testing::snapshot(window);
    GtkWidget* scroller = gtk_widget_get_ancestor(GTK_WIDGET(editor->customFields().gobj()),
                                                  GTK_TYPE_SCROLLED_WINDOW);
    GtkAdjustment* vertical = gtk_scrolled_window_get_vadjustment(GTK_SCROLLED_WINDOW(scroller));
    // GTK clamps the value to the upper bound minus the page size, so passing the upper bound
    // means "as far down as possible". With an upper bound of 1500 and a page of 900, the view
    // stops at 600.
    gtk_adjustment_set_value(vertical, gtk_adjustment_get_upper(vertical));
    // Focus goes to a row in the part just scrolled to, not to the title, which is elsewhere on
    // the page.
    return {nullptr, &editor->customFields().rows().back()->labelInput(), stage};
  }
  return {nullptr, &editor->input(EntryInput::title), stage};
}

using shell::views::gallery::GalleryRegistration;
const GalleryRegistration fresh{{"entry-editor-new", 480, 1000, [](Gtk::Window& window) {
                                   return editorScene(window, std::nullopt, false);
                                 }}};
const GalleryRegistration full{{"entry-editor-full", 480, 1080, [](Gtk::Window& window) {
                                  return editorScene(window, "bank", false);
                                }}};
const GalleryRegistration fields{{"entry-editor-custom-fields", 480, 900, [](Gtk::Window& window) {
                                    return editorScene(window, "bank", false, true);
                                  }}};
// The editor's dialogs over the page: the date picker of the date field and "Symbol wählen".
shell::views::gallery::GalleryScene dialogScene(Gtk::Window& window, bool datePicker) {
  // Starts from the finished editor scene and gets the editor back out of it. Both static casts
  // are unchecked and hold only because editorScene stores a VaultStage in keepAlive and leaves
  // the editor on top. The lookup must come before the click, since an opened dialog may take the
  // top place.
  shell::views::gallery::GalleryScene scene = editorScene(window, "bank", false);
  auto* editor = static_cast<EntryEditorView*>(
      static_cast<VaultStage*>(scene.keepAlive.get())->shell.navigator().top()->screen());
  if (datePicker) {
    // Row 1 is the date field of fullEntry. The button is reached through a pointer that is
    // dereferenced unchecked, so this index has to stay on a date field.
    editor->customFields().rows()[1]->dateButton()->clicked();
  } else {
    editor->iconBox().clicked();
  }
  brimlode::testing::drainMainContext();
  // The scene still carries the title input as its focus, and that now lies beneath the dialog.
  scene.focus = nullptr;
  return scene;
}

const GalleryRegistration datePicker{
    {"entry-editor-date-picker", 480, 720,
     [](Gtk::Window& window) { return dialogScene(window, true); }}};
const GalleryRegistration iconDialog{
    {"entry-editor-icon-dialog", 480, 720,
     [](Gtk::Window& window) { return dialogScene(window, false); }}};
// With no id the editor starts blank and the title is never filled in, so the save is tried
// without a title as well as with the three bad values.
const GalleryRegistration refused{{"entry-editor-errors", 480, 1100, [](Gtk::Window& window) {
                                     return editorScene(window, std::nullopt, true);
                                   }}};

}  // namespace
}  // namespace brimlode::vault_ui::views::gallery
