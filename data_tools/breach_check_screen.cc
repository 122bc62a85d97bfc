#include "data_tools/breach_check_screen.h"

#include <algorithm>
#include <utility>

#include "core/recovery/password_strength.h"
#include "platform/async/spawn.h"
#include "platform/http/http_exceptions.h"
#include "platform/network_error.h"
#include "shell/shared_ui_helpers.h"

namespace brimlode::data_tools {

// One run's own client, query, pause and cancel flag: a cancelled run touches nothing else.
struct BreachCheckScreen::Run {
  Run(platform::Timers& timers, platform::HttpClientTrust trust, std::string host)
      : client(timers, std::move(trust)), query(client, std::move(host)), pause(timers) {}

  platform::HttpClient client;
  PwnedRangeQuery query;
  WakeablePause pause;
  bool cancelled = false;
};

namespace {

// "1 Passwort" or "2 Passwörter" and the rest of the line.
std::string countLine(int64_t count, const char* one, const char* many, const char* rest) {
  return std::to_string(count) + " " + (count == 1 ? one : many) + rest;
}

int rank(int64_t count) { return count > 0 ? 0 : count == 0 ? 1 : 2; }

}  // namespace

std::string breachRunErrorText(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const platform::NetworkTimeoutError&) {
    return "Zeitüberschreitung beim Erreichen von HaveIBeenPwned. Bitte Internetverbindung prüfen.";
  } catch (const platform::ClientException&) {
    return "Verbindung zu HaveIBeenPwned fehlgeschlagen. Bitte später erneut versuchen.";
  } catch (const platform::FormatError&) {
    return "Ungültige Antwort vom Breach-Dienst.";
  } catch (const platform::SocketException&) {
    return "Keine Internetverbindung oder TLS-Fehler. Bitte später erneut versuchen.";
  } catch (const platform::HandshakeException&) {
    return "Keine Internetverbindung oder TLS-Fehler. Bitte später erneut versuchen.";
  } catch (...) {
    return "Prüfung fehlgeschlagen. Bitte später erneut versuchen.";
  }
}

void sortBreachResults(std::vector<BreachCheckResult>& results) {
  std::stable_sort(results.begin(), results.end(),
                   [](const BreachCheckResult& a, const BreachCheckResult& b) {
                     if (rank(a.count) != rank(b.count)) return rank(a.count) < rank(b.count);
                     return a.count > 0 && a.count > b.count;
                   });
}

BreachCheckScreen::BreachCheckScreen(shell::ScreenContext context, core::VaultService& vaultService,
                                     platform::Timers& timers, BreachCheckSettings settings)
    : context_(std::move(context)),
      vaultService_(vaultService),
      timers_(timers),
      settings_(std::move(settings)) {
  // A locked vault's passwords are neither sent nor shown any longer.
  vaultWatch_ = vaultService_.addListener([this] {
    if (!vaultService_.isUnlocked() && (run_ || results_)) stopRun(true);
  });
}

BreachCheckScreen::~BreachCheckScreen() {
  if (run_) {
    run_->cancelled = true;
    run_->client.close();
    run_->pause.wake();
  }
}

void BreachCheckScreen::start() { platform::spawn(runBreachCheck()); }

platform::Task<void> BreachCheckScreen::runBreachCheck() {
  if (running_) co_return;
  std::vector<core::VaultEntry> entries;
  if (vaultService_.isUnlocked()) {
    for (const core::VaultEntry& entry : vaultService_.vaultData()->entries) {
      if (entry.password && !entry.password->empty()) entries.push_back(entry);
    }
  }
  if (entries.empty()) {
    shell::showInfoSnack(context_, "Keine Einträge mit Passwörtern gefunden");
    co_return;
  }
  std::shared_ptr<Run> run;
  try {
    run = std::make_shared<Run>(timers_, settings_.trust, settings_.host);
  } catch (...) {
    state_.update([&] { error_ = breachRunErrorText(std::current_exception()); });
    co_return;
  }
  state_.update([&] {
    run_ = run;
    running_ = true;
    results_.emplace();
    done_ = 0;
    total_ = static_cast<int64_t>(entries.size());
    error_.reset();
  });
  const platform::WeakLivenessToken alive = liveness_.weak();
  auto stopped = [&] { return !alive.alive() || run->cancelled; };
  std::exception_ptr failure;
  try {
    bool finished = true;
    for (const core::VaultEntry& entry : entries) {
      if (stopped()) {
        finished = false;
        break;
      }
      platform::Task<int64_t> asking = run->query.query(*entry.password);
      const int64_t count = co_await asking;
      if (stopped()) {
        finished = false;
        break;
      }
      state_.update([&] {
        results_->push_back({entry, count, core::passwordStrength(*entry.password)});
        ++done_;
      });
      platform::Task<void> pausing = run->pause.pause(kPause);
      co_await pausing;
      if (stopped()) {
        finished = false;
        break;
      }
    }
    if (finished) {
      state_.update([&] { sortBreachResults(*results_); });
      storeCounts(*results_);
    }
  } catch (...) {
    failure = std::current_exception();
  }
  run->client.close();
  if (stopped()) co_return;
  state_.update([&] {
    if (failure) {
      error_ = breachRunErrorText(failure);
      // Nothing was checked: the idle text, not "Alles sicher!".
      if (results_ && results_->empty()) results_.reset();
    }
    running_ = false;
    run_.reset();
  });
}

void BreachCheckScreen::storeCounts(const std::vector<BreachCheckResult>& results) {
  // Only what this run found replaces the counts kept: an entry that could not be checked keeps
  // its earlier count, and a run without one answer stores nothing.
  core::BreachCounts counts = vaultService_.breachCounts().value_or(core::BreachCounts{});
  bool answered = false;
  for (const BreachCheckResult& result : results) {
    if (result.count < 0) continue;
    answered = true;
    counts[result.entry.id] = {.count = result.count,
                               .passwordStamp = core::passwordStamp(result.entry)};
  }
  if (answered) vaultService_.setBreachCounts(std::move(counts));
}

void BreachCheckScreen::cancel() { stopRun(false); }

void BreachCheckScreen::stopRun(bool dropResults) {
  state_.update([&] {
    if (run_) {
      run_->cancelled = true;
      run_->client.close();  // a request in flight ends now
      run_->pause.wake();
      run_.reset();
    }
    running_ = false;
    // Cancelled before the first result: nothing was checked.
    if (dropResults || (results_ && results_->empty())) results_.reset();
  });
}

void BreachCheckScreen::changePassword(const BreachResultTile& tile) {
  platform::spawn(shell::pushNamedRoute(context_, "/entry/edit", tile.entryId));
}

BreachCheckView BreachCheckScreen::view() const {
  BreachCheckView view;
  view.running = running_;
  view.progressText = "Prüfe " + std::to_string(done_) + " / " + std::to_string(total_) + "...";
  view.progress = total_ < 1 ? 0 : static_cast<double>(done_) / static_cast<double>(total_);
  view.error = error_;
  if (!results_) return view;
  if (results_->empty() && !running_) {
    view.main = BreachCheckView::Main::allSafe;
    return view;
  }
  view.main = BreachCheckView::Main::results;
  int64_t found = 0, safe = 0, failed = 0;
  for (const BreachCheckResult& result : *results_) {
    BreachResultTile tile{.entryId = result.entry.id,
                          .title = result.entry.title,
                          .username = result.entry.username,
                          .strength = result.strength};
    if (result.count > 0) {
      ++found;
      tile.tone = BreachTone::found;
      tile.status = formatBreachCount(result.count) + " Mal in Datenlecks gefunden";
      tile.offersPasswordChange = true;
    } else if (result.count == 0) {
      ++safe;
      tile.status = "Nicht in Datenlecks gefunden";
    } else {
      ++failed;
      tile.tone = BreachTone::failed;
      tile.status = "Prüfung nicht möglich (API-Fehler)";
    }
    view.tiles.push_back(std::move(tile));
  }
  view.headerAlarm = found > 0;
  if (found > 0)
    view.compromisedLine = countLine(found, "Passwort", "Passwörter", " kompromittiert");
  if (safe > 0) view.safeLine = countLine(safe, "Passwort ist", "Passwörter sind", " sicher.");
  if (failed > 0) {
    view.failedLine = countLine(failed, "Passwort konnte", "Passwörter konnten",
                                " nicht geprüft werden (API-Fehler).");
  }
  return view;
}

}  // namespace brimlode::data_tools
