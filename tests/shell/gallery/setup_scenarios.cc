// The setup wizard: every step and view of the recovery step, the two skip dialogs and the
// dialog of a recovery code that was not applied.
#include <memory>
#include <vector>

#include "shell/views/setup_wizard_view.h"
#include "shell/views/window_shell.h"
#include "tests/shell/gallery/screenshot_gallery.h"
#include "tests/shell/unlock_screen_fixture.h"
#include "tests/shell/view_test_support.h"

namespace brimlode::shell::views::gallery {
namespace {

// Goes into both the password and the confirmation field in toRecoveryStep(), so the two are equal
// when the step is submitted.
constexpr char kPassword[] = "Sommer-Regen-2024!";

// The function-local static is built on the first call and lives until the process ends, so the
// reference each SetupStage holds stays valid. All setup scenes share it, and a change one scene
// makes in it is still there for the next.
brimlode::testing::UnlockScreenServices& setupServices() {
  static brimlode::testing::UnlockScreenServices services;
  // A static's initializer runs once, which is what limits initialize() to the first call.
  // runUntilComplete() finishes it before a stage can use the services.
  static const bool made = [] {
    brimlode::testing::runUntilComplete(services.vault_.initialize());
    return true;
  }();
  (void)made;
  return services;
}

// A window with its shell over the root's services without a vault, showing the wizard.
struct SetupStage {
  // Shows the wizard as the first page and drains the main loop, so that the work queued by the
  // push is done before a scene's prepare step uses the wizard pointer.
  explicit SetupStage(Gtk::Window& window)
      : services(setupServices()),
        shell(window, routes, services.clock_, nullptr, &services.services_) {
    // The builder captures this and writes to wizard, so a stage must stay at one address.
    // setupScene() therefore makes it with make_shared and hands it on by reference.
    pages.emplace_back(shell.navigator().push(RouteKind::page, {}, [this](ScreenContext& context) {
      auto view = std::make_unique<SetupWizardView>(context, SetupRestoreStepFactory{});
      // Taken before the unique_ptr is given away with the return. The stage doesn't own the view.
      wizard = view.get();
      return view;
    }));
    brimlode::testing::drainMainContext();
  }
  SetupWizard& controller() { return wizard->controller(); }
  // Reaches the recovery step by submitting the password step instead of jumping there with
  // goTo(), so the scenes start from the state that a real submit leaves behind.
  void toRecoveryStep() {
    controller().goTo(SetupStep::masterPassword);
    wizard->passwordField().entry().set_text(kPassword);
    wizard->confirmField().entry().set_text(kPassword);
    controller().submitMasterPassword();
  }

  brimlode::testing::UnlockScreenServices& services;
  // Declared before shell, whose constructor takes it. Members are built in this order and
  // destroyed in reverse, so the shell goes first and the table after it.
  RouteTable routes;
  WindowShell shell;
  // Keeps the task of each push for as long as the stage lives. Being declared after shell, the
  // tasks are destroyed before it.
  std::vector<platform::Task<Navigator::Result>> pages;
  SetupWizardView* wizard = nullptr;
};

// Only stores a callback: the stage is built when that callback runs with a window. It then
// applies prepare, whose return value is the widget to focus, or null for none.
template <typename Prepare>
GalleryRegistration setupScene(const char* name, int height, Prepare prepare) {
  return GalleryRegistration{{name, 480, height, [prepare](Gtk::Window& window) {
                                auto stage = std::make_shared<SetupStage>(window);
                                Gtk::Widget* focus = prepare(*stage, window);
                                // Runs whatever prepare has queued, such as a dialog it opened,
                                // before the scene is handed over.
                                brimlode::testing::drainMainContext();
                                // The scene holds the shared pointer, which keeps the shell, the
                                // pages and the views alive after this callback has returned.
                                return GalleryScene{nullptr, focus, stage};
                              }}};
}

// A namespace-scope object, so setupScene() runs during static initialization. Nothing there
// touches the services, which are first made when a scene's callback runs.
const GalleryRegistration welcome = setupScene("setup-welcome", 720, [](SetupStage&, Gtk::Window&) {
  return static_cast<Gtk::Widget*>(nullptr);
});

const GalleryRegistration password =
    setupScene("setup-password-errors", 960, [](SetupStage& stage, Gtk::Window&) {
      stage.controller().goTo(SetupStep::masterPassword);
      // The meter's time is under the scene's control. The value is shared because the meter keeps
      // the lambda after prepare has returned.
      auto fadeTime = std::make_shared<int64_t>(0);
      stage.wizard->strengthMeter().setTimeSource([fadeTime] { return *fadeTime; });
      // The order matters: the time source is in place first, the text is set at time 0, and then
      // the time jumps by kFadeMicros, so the fade is over when the window is drawn.
      stage.wizard->passwordField().entry().set_text("kurz-123");
      *fadeTime += StrengthMeter::kFadeMicros;
      // Differs from the password in its last character only (123 against 124), so the submit
      // finds two fields that don't match.
      stage.wizard->confirmField().entry().set_text("kurz-124");
      stage.controller().submitMasterPassword();
      return static_cast<Gtk::Widget*>(&stage.wizard->confirmField().entry());
    });

const GalleryRegistration intro =
    setupScene("setup-recovery-intro", 900, [](SetupStage& stage, Gtk::Window&) {
      stage.toRecoveryStep();
      return static_cast<Gtk::Widget*>(nullptr);
    });

const GalleryRegistration words =
    setupScene("setup-recovery-words", 1000, [](SetupStage& stage, Gtk::Window&) {
      stage.toRecoveryStep();
      // The word grid is asked for only after recovery has been enabled, since its pointer is
      // dereferenced below without a test.
      stage.controller().enableRecovery();
      stage.controller().setCodeSaved(true);
      return static_cast<Gtk::Widget*>(&stage.wizard->wordGrid()->copyButton());
    });

const GalleryRegistration check =
    setupScene("setup-recovery-check", 900, [](SetupStage& stage, Gtk::Window&) {
      stage.toRecoveryStep();
      stage.controller().enableRecovery();
      stage.controller().setCodeSaved(true);
      stage.controller().openWordCheck();
      RecoveryWordCheckView& view = *stage.wizard->wordCheckView();
      // Only the first field gets a word, and a wrong one. The second stays empty and takes the
      // focus.
      view.field(0).set_text("falsch");
      view.confirmButton().clicked();
      return static_cast<Gtk::Widget*>(&view.field(1));
    });

const GalleryRegistration skipFirst =
    setupScene("setup-skip-dialog", 900, [](SetupStage& stage, Gtk::Window&) {
      stage.toRecoveryStep();
      stage.controller().skipRecoveryCode();
      return static_cast<Gtk::Widget*>(nullptr);
    });

const GalleryRegistration skipSecond =
    setupScene("setup-skip-confirmation", 900, [](SetupStage& stage, Gtk::Window& window) {
      stage.toRecoveryStep();
      stage.controller().skipRecoveryCode();
      // The first dialog has to be in the window before its button can be looked up by label.
      brimlode::testing::drainMainContext();
      // The label must match the button's text exactly as the dialog shows it. If no such button
      // is found, nothing is clicked and the scene keeps what is open at that point.
      if (Gtk::Button* on = testing::buttonLabelled(window, "Weiter ohne Recovery")) on->clicked();
      return static_cast<Gtk::Widget*>(nullptr);
    });

const GalleryRegistration biometric =
    setupScene("setup-biometric", 800, [](SetupStage& stage, Gtk::Window&) {
      stage.controller().goTo(SetupStep::biometric);
      stage.controller().setBiometricSwitch(true);
      return static_cast<Gtk::Widget*>(&stage.wizard->createButton());
    });

const GalleryRegistration creating =
    setupScene("setup-biometric-creating", 800, [](SetupStage& stage, Gtk::Window&) {
      stage.controller().goTo(SetupStep::biometric);
      // Sets the busy state by hand, so the picture doesn't depend on catching a running creation
      // at the right moment.
      stage.controller().setCreating(true);
      return static_cast<Gtk::Widget*>(nullptr);
    });

const GalleryRegistration notActivated =
    setupScene("setup-recovery-not-activated", 720, [](SetupStage& stage, Gtk::Window&) {
      // Pushes the dialog over the wizard directly, without playing through the steps that lead to
      // it. Its task joins the wizard's in pages, so both live as long as the stage.
      stage.pages.emplace_back(
          stage.shell.navigator().push(RouteKind::dialog, {}, [](ScreenContext& dialog) {
            return std::make_unique<PlainWidgetScreen>("RecoveryNotActivatedDialog", [&] {
              return buildRecoveryNotActivatedDialog(dialog);
            });
          }));
      return static_cast<Gtk::Widget*>(nullptr);
    });

}  // namespace
}  // namespace brimlode::shell::views::gallery
