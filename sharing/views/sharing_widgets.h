#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>

#include <functional>
#include <string>

namespace brimlode::sharing::views {

// The small building blocks of the sharing and emergency pages. All are managed.

// A left-aligned, wrapping text with an optional style class.
Gtk::Label* wrappedText(const std::string& content, const char* styleClass = nullptr);
// A bold text, left-aligned and wrapping.
Gtk::Label* boldText(const std::string& content);
// A section heading of a page.
Gtk::Widget* sectionHeading(const std::string& content);
// A flat icon button with its tooltip.
Gtk::Button* iconButton(const char* icon, const std::string& tooltip,
                        std::function<void()> pressed);
// A card row: title and subtitle on the left; controls go after them.
Gtk::Box* cardRow(const std::string& title, const std::string& subtitle);
// A whole card row that starts an action.
Gtk::Button* rowButton(const std::string& title, const std::string& subtitle,
                       std::function<void()> pressed);
// A vertical card.
Gtk::Box* card(int spacing = 8);
// A centred icon, a centred text and "Erneut versuchen" below them.
Gtk::Widget* retryView(const char* icon, const std::string& message, std::function<void()> retry);
// A centred text.
Gtk::Label* centredText(const std::string& content);
// A running spinner for a page that loads.
Gtk::Widget* loadingSpinner();

}  // namespace brimlode::sharing::views
