/*
 * Builds the three cards that show a provider as connected or ready to connect. Each card is
 * complete after its constructor and has no way to update itself, so a changed state calls for a
 * new card. The callbacks go straight to the buttons' clicked signals, and the helpers' widgets
 * belong to the boxes they are packed into.
 */
#include "cloud/views/provider_cards.h"

#include "cloud/views/sync_widgets.h"
#include "shell/app_theme.h"

namespace brimlode::cloud::views {

namespace style = shell::style;

namespace {

// A check mark before a heading and, under the heading, a secondary line.
Gtk::Box* connectedHeader(const std::string& heading, const std::string& line) {
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 12);
  row->pack_start(*syncIcon("emblem-ok-symbolic", style::kToneSuccess), Gtk::PACK_SHRINK);
  auto* words = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  words->pack_start(*syncHeading(heading), Gtk::PACK_SHRINK);
  words->pack_start(*syncText(line, style::kSecondaryText), Gtk::PACK_SHRINK);
  // Heading and line take the width the icon leaves over, so they start right beside it.
  row->pack_start(*words, Gtk::PACK_EXPAND_WIDGET);
  return row;
}

Gtk::Button* actionButton(const std::string& text, std::function<void()> pressed) {
  Gtk::Button* button = progressButton(text, false);
  // In a vertical card a button would stretch over the whole width; this keeps it as wide as its
  // text, at the left edge.
  button->set_halign(Gtk::ALIGN_START);
  // The callback moves into the signal connection and lives there as long as the button does, so
  // what it captures must live that long too.
  button->signal_clicked().connect(std::move(pressed));
  return button;
}

}  // namespace

CloudAccountCard::CloudAccountCard(const std::string& accountLine, std::function<void()> signOut)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 12) {
  get_style_context()->add_class(style::kCard);
  // The account line is shown as given; the replacement for an unknown address is the caller's
  // part.
  pack_start(*connectedHeader("Verbunden", accountLine), Gtk::PACK_SHRINK);
  pack_start(*actionButton("Abmelden", std::move(signOut)), Gtk::PACK_SHRINK);
}

DriveConnectedCard::DriveConnectedCard(const DriveCardTexts& texts,
                                       std::function<void()> disconnect)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 12) {
  get_style_context()->add_class(style::kCard);
  // The name lands inside the sentence: "Dropbox" gives "Mit Dropbox verbunden".
  pack_start(*connectedHeader("Mit " + texts.name + " verbunden", texts.storageText),
             Gtk::PACK_SHRINK);
  pack_start(*actionButton("Trennen", std::move(disconnect)), Gtk::PACK_SHRINK);
}

DriveConnectCard::DriveConnectCard(const DriveCardTexts& texts,
                                   const std::optional<std::string>& error, bool waiting,
                                   std::function<void()> connect)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 12) {
  get_style_context()->add_class(style::kCard);
  pack_start(*syncHeading(texts.connectTitle), Gtk::PACK_SHRINK);
  pack_start(*syncText(texts.connectText, style::kSecondaryText), Gtk::PACK_SHRINK);
  // Without a failure no widget is added at all, so no empty banner or gap appears.
  if (error) pack_start(*syncText(*error, style::kErrorBanner), Gtk::PACK_SHRINK);
  // One flag picks both the text and the waiting state of the button, so they cannot contradict
  // each other.
  Gtk::Button* signIn = progressButton(waiting ? "Warte auf Anmeldung..." : texts.buttonLabel,
                                       waiting, "suggested-action");
  signIn->signal_clicked().connect(std::move(connect));
  pack_start(*signIn, Gtk::PACK_SHRINK);
  // Follows the button, so the hint stands below it, and only during a pending sign-in.
  if (waiting) pack_start(*syncText(kAuthorizationHint, style::kSecondaryText), Gtk::PACK_SHRINK);
}

}  // namespace brimlode::cloud::views
