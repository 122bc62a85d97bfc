/*
 * Drives the real GTK chooser inside the test's own main loop. A test starts a dialog task with
 * start(), finds the window with shownChooser(), sets or checks its state, sends a response and
 * runs the loop until the task is done. Everything happens on one thread, so nothing moves on
 * unless the loop is iterated between these steps.
 */
#include "platform/gtk/gtk_file_dialogs.h"

#include <glib.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/async/spawn.h"
#include "tests/support/main_loop.h"
#include "tests/support/temp_home.h"

namespace brimlode::platform {
namespace {

namespace fs = std::filesystem;
using Chosen = std::optional<fs::path>;

// The toolkit's own chooser, as a user meets it on a desktop without a portal: the test finds the
// dialog window, picks a file in it and answers as its buttons do.
class GtkFileDialogsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // With this variable set, GTK 3 can pass a native chooser to the desktop portal. That window
    // belongs to another process, and the search through this process's toplevels would not find
    // it.
    g_unsetenv("GTK_USE_PORTAL");
    ASSERT_TRUE(gtk_init_check(nullptr, nullptr)) << "no X display";
    parent_ = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
    gtk_widget_show(GTK_WIDGET(parent_));
  }
  void TearDown() override {
    // TearDown also runs after a failed assertion in SetUp, and without a display parent_ is still
    // null.
    if (parent_ != nullptr) gtk_widget_destroy(GTK_WIDGET(parent_));
  }

  // Starts the dialog's task; `done` and `chosen` hold its end.
  struct Running {
    bool done = false;
    Chosen chosen;
    std::exception_ptr error;
  };
  std::shared_ptr<Running> start(Task<Chosen> task) {
    auto running = std::make_shared<Running>();
    // The lambda captures nothing, because the lambda object is gone after this statement while
    // the coroutine may still be suspended. Parameters are moved or copied into the coroutine's
    // frame and live as long as it does.
    spawn([](Task<Chosen> inner, std::shared_ptr<Running> out) -> Task<void> {
      try {
        out->chosen = co_await inner;
      } catch (...) {
        out->error = std::current_exception();
      }
      // Set last and on both paths, so that a loop waiting for `done` also ends after an exception
      // and finds `chosen` or `error` already filled in.
      out->done = true;
    }(std::move(task), running));
    return running;
  }

  // The shown chooser window, once it is up.
  GtkFileChooserDialog* shownChooser() {
    GtkFileChooserDialog* found = nullptr;
    testing::iterateMainContextWhile([&] {
      GList* windows = gtk_window_list_toplevels();
      for (GList* item = windows; item != nullptr; item = item->next) {
        if (GTK_IS_FILE_CHOOSER_DIALOG(item->data) &&
            gtk_widget_get_visible(GTK_WIDGET(item->data))) {
          found = GTK_FILE_CHOOSER_DIALOG(item->data);
        }
      }
      // Frees the list only; the windows in it still belong to GTK.
      g_list_free(windows);
      return found == nullptr;
    });
    return found;
  }

  // Waits until the chooser's own file is `path` (its folder loads in the background).
  static void waitForFile(GtkFileChooser* chooser, const fs::path& path) {
    testing::iterateMainContextWhile([&] {
      // The name is null as long as the chooser has no file, and otherwise a new string that has
      // to be freed on each pass.
      gchar* name = gtk_file_chooser_get_filename(chooser);
      const bool there = name != nullptr && fs::path(name) == path;
      g_free(name);
      return !there;
    });
  }

  // Asks the filter about a display name alone. A filter rule that needs a path, URI or MIME type
  // cannot match with this information.
  static bool filterTakes(GtkFileFilter* filter, const char* name) {
    GtkFileFilterInfo info{};
    info.contains = GTK_FILE_FILTER_DISPLAY_NAME;
    info.display_name = name;
    return gtk_file_filter_filter(filter, &info);
  }

  GtkWindow* parent_ = nullptr;
  testing::TempDir folder_;
  // The lambda reads parent_ when it is called. The window does not exist yet while the fixture is
  // being constructed, so a copy taken here would be null.
  GtkFileDialogs dialogs_{[this] { return parent_; }};
};

TEST_F(GtkFileDialogsTest, OpenOffersTheExtensionsInAnyCaseAndGivesTheChosenFile) {
  // The extension is neither of the two offered below, so the test also shows that a file outside
  // the filter is returned once it is selected.
  const fs::path file = folder_.path() / "Export.CSV";
  { std::ofstream(file) << "name,password\n"; }
  auto running = start(dialogs_.chooseOpenPath({"Import-Datei wählen", {"vault", "brimlode"}}));
  GtkFileChooserDialog* chooser = shownChooser();
  ASSERT_NE(chooser, nullptr);
  EXPECT_STREQ(gtk_window_get_title(GTK_WINDOW(chooser)), "Import-Datei wählen");
  EXPECT_TRUE(gtk_window_get_modal(GTK_WINDOW(chooser)));
  EXPECT_EQ(gtk_window_get_transient_for(GTK_WINDOW(chooser)), parent_);
  EXPECT_EQ(gtk_file_chooser_get_action(GTK_FILE_CHOOSER(chooser)), GTK_FILE_CHOOSER_ACTION_OPEN);

  GtkFileFilter* filter = gtk_file_chooser_get_filter(GTK_FILE_CHOOSER(chooser));
  ASSERT_NE(filter, nullptr);
  EXPECT_STREQ(gtk_file_filter_get_name(filter), "*.vault, *.brimlode");
  for (const char* taken : {"sicherung.vault", "SICHERUNG.Vault", "tresor.brimlode"}) {
    EXPECT_TRUE(filterTakes(filter, taken)) << taken;
  }
  // The extension has to end the name and follow a dot: the first name goes on after it, and the
  // last is the bare word.
  for (const char* left : {"tresor.brimlode.txt", "export.csv", "vault"}) {
    EXPECT_FALSE(filterTakes(filter, left)) << left;
  }

  gtk_file_chooser_select_filename(GTK_FILE_CHOOSER(chooser), file.c_str());
  waitForFile(GTK_FILE_CHOOSER(chooser), file);
  gtk_dialog_response(GTK_DIALOG(chooser), GTK_RESPONSE_ACCEPT);
  testing::iterateMainContextUntil(&running->done);
  ASSERT_FALSE(running->error);
  EXPECT_EQ(running->chosen, Chosen(file));
}

TEST_F(GtkFileDialogsTest, SaveStartsWithTheSuggestedNameAndACancelGivesNone) {
  auto running = start(dialogs_.chooseSavePath({"CSV exportieren", "brimlode_export.csv"}));
  GtkFileChooserDialog* chooser = shownChooser();
  ASSERT_NE(chooser, nullptr);
  EXPECT_STREQ(gtk_window_get_title(GTK_WINDOW(chooser)), "CSV exportieren");
  EXPECT_EQ(gtk_file_chooser_get_action(GTK_FILE_CHOOSER(chooser)), GTK_FILE_CHOOSER_ACTION_SAVE);
  EXPECT_TRUE(gtk_file_chooser_get_do_overwrite_confirmation(GTK_FILE_CHOOSER(chooser)));
  gchar* name = gtk_file_chooser_get_current_name(GTK_FILE_CHOOSER(chooser));
  EXPECT_STREQ(name, "brimlode_export.csv");
  g_free(name);

  // Only the folder changes; the suggested name stays in the entry, so the chooser's file becomes
  // this folder joined with that name.
  gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(chooser), folder_.path().c_str());
  waitForFile(GTK_FILE_CHOOSER(chooser), folder_.path() / "brimlode_export.csv");
  gtk_dialog_response(GTK_DIALOG(chooser), GTK_RESPONSE_ACCEPT);
  testing::iterateMainContextUntil(&running->done);
  ASSERT_FALSE(running->error);
  EXPECT_EQ(running->chosen, Chosen(folder_.path() / "brimlode_export.csv"));
  EXPECT_FALSE(fs::exists(folder_.path() / "brimlode_export.csv")) << "the dialog writes nothing";

  running = start(dialogs_.chooseSavePath({"CSV exportieren", "brimlode_export.csv"}));
  chooser = shownChooser();
  ASSERT_NE(chooser, nullptr);
  gtk_dialog_response(GTK_DIALOG(chooser), GTK_RESPONSE_CANCEL);
  testing::iterateMainContextUntil(&running->done);
  ASSERT_FALSE(running->error);
  // A cancel is a normal end of the task: no exception, just an empty optional.
  EXPECT_EQ(running->chosen, std::nullopt);
}

// A letter becomes a set of its two cases, and the dot, which has no case, a set of one.
TEST(AnyCaseExtensionPatternTest, EveryLetterInEitherCase) {
  EXPECT_EQ(anyCaseExtensionPattern("csv"), "*.[cC][sS][vV]");
  EXPECT_EQ(anyCaseExtensionPattern("tar.gz"), "*.[tT][aA][rR][.][gG][zZ]");
}

}  // namespace
}  // namespace brimlode::platform
