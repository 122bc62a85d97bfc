/*
 * Builds fixed view data for the health page and the breach check, so that views can be rendered
 * without a vault or a real check. The view tests look for these texts word for word and pick
 * section cards by position, so a changed text, count or order here has to be matched there.
 */
#pragma once

#include <string>
#include <vector>

#include "data_tools/breach_check_screen.h"
#include "data_tools/security_health_screen.h"

namespace brimlode::data_tools::testing {

// A report over two vaults, as the security health screen shows it.
inline HealthScreenView healthReportFixture() {
  // Every row made here gets the same entry id, so rows can be told apart by their texts only.
  auto entry = [](std::string title, std::string line) {
    return HealthRow{.title = std::move(title), .secondLine = std::move(line), .entryId = "id"};
  };
  // The 8 and the 1 reappear in the health page test, as eight analysed entries and one locked
  // vault.
  HealthScreenView view{.kind = HealthScreenView::Kind::report,
                        .summary = healthSummaryOf(62, 8, 1)};
  // The sections cover different shapes of card: plain rows, rows under a group header, a zero
  // count with a check mark, a route without rows, and a count without rows. The group header is
  // not part of the count: the second section has three rows and a count of 2.
  view.sections = {
      {.icon = "security-low-symbolic",
       .title = "Schwache Passwörter",
       .subtitle = "Leicht zu erraten oder zu kurz",
       .count = 2,
       .rows = {entry("Online-Banking", "Schwach · Privat"), entry("Forum", "Mittel · Arbeit")}},
      {.icon = "edit-copy-symbolic",
       .title = "Wiederverwendete Passwörter",
       .subtitle = "Gleiches Passwort bei mehreren Einträgen",
       .count = 2,
       .rows = {{.kind = HealthRow::Kind::groupHeader,
                 .title = "Gruppe 1: 2 Einträge teilen ein Passwort"},
                entry("E-Mail", "Privat"),
                entry("Streaming", "Arbeit")}},
      {.icon = "document-open-recent-symbolic",
       .title = "Veraltete Passwörter",
       .subtitle = "Länger als 90 Tage nicht geändert",
       .count = 0,
       .countStyle = HealthCountStyle::checkMark},
      {.icon = "dialog-warning-symbolic",
       .title = "Bekannte Datenlecks",
       .subtitle = "Prüfung noch nicht ausgeführt — tippe um zu starten",
       .route = "/breach-check"},
      {.icon = "dialog-password-symbolic",
       .title = "Ohne Zwei-Faktor",
       .subtitle = "Einträge ohne hinterlegten OTP-Code",
       .count = 5,
       .accent = HealthTone::muted},
  };
  return view;
}

// The flag changes two things, the running state and the line about failed checks. Progress and
// tiles are filled in both cases.
inline BreachCheckView breachResultsFixture(bool running) {
  BreachCheckView view{.running = running,
                       .headerAlarm = true,
                       .progressText = "Prüfe 3 / 4...",
                       .progress = 0.75,
                       .main = BreachCheckView::Main::results};
  view.compromisedLine = "1 Passwort kompromittiert";
  // One tile for each outcome: found, not found with the default tone, and failed. The last has no
  // user name.
  view.tiles = {
      {.entryId = "a",
       .title = "Forum",
       .username = "anna",
       .status = "10.4 Mio. Mal in Datenlecks gefunden",
       .tone = BreachTone::found,
       .strength = 0,
       .offersPasswordChange = true},
      {.entryId = "b",
       .title = "Online-Banking",
       .username = "max.mustermann",
       .status = "Nicht in Datenlecks gefunden",
       .strength = 4},
      {.entryId = "c",
       .title = "Streaming",
       .status = "Prüfung nicht möglich (API-Fehler)",
       .tone = BreachTone::failed,
       .strength = 2},
  };
  view.safeLine = "1 Passwort ist sicher.";
  if (!running) view.failedLine = "1 Passwort konnte nicht geprüft werden (API-Fehler).";
  return view;
}

}  // namespace brimlode::data_tools::testing
