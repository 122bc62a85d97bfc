// Opening a KDBX 4 file of 10,000 entries (keepassxc-cli import of a generated XML): openKdbxFile
// (key derivation, decryption, mapping in its worker) against keepassxc-cli opening and listing
// the same file (goal ratio <= 0.5), and the longest gap of the main loop meanwhile, seen by a
// 5 ms GLib timeout (goal <= 50 ms).

#include <benchmark/benchmark.h>
#include <gio/gio.h>
#include <glib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/main_loop_gap.h"
#include "bench/ratio_reporter.h"
#include "data_tools/kdbx/kdbx_header.h"
#include "data_tools/kdbx_import.h"
#include "platform/file_io.h"
#include "tests/support/main_loop.h"

namespace {

using namespace brimlode;

// generatedXml reaches this number through its own loop bounds, 10 groups of 1,000, so a change
// here needs one there, or the count check in openKdbxFile fails.
constexpr int kEntries = 10'000;
constexpr char kPassword[] = "bench-geheim";

// Covers element text only: quotation marks pass through, so the result does not suit an attribute
// value. A password ending in <5> comes out ending in &lt;5&gt;.
std::string escaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '&')
      out += "&amp;";
    else if (c == '<')
      out += "&lt;";
    else if (c == '>')
      out += "&gt;";
    else
      out += c;
  }
  return out;
}

// Only the value is escaped; the key goes in as it stands and must hold no markup characters.
std::string field(const std::string& key, const std::string& value, bool protect = false) {
  return "<String><Key>" + key + "</Key><Value" + (protect ? " ProtectInMemory=\"True\"" : "") +
         ">" + escaped(value) + "</Value></String>";
}

// Ten groups of 1,000 entries, each entry with the standard fields, a TOTP URI and two custom
// fields.
std::string generatedXml() {
  std::string xml =
      "<?xml version=\"1.0\" encoding=\"utf-8\"?><KeePassFile><Meta><Generator>bench</Generator>"
      "</Meta><Root><Group><UUID>AAAAAAAAAAAAAAAAAAAAAQ==</UUID><Name>Root</Name>";
  for (int g = 0; g < 10; ++g) {
    xml += "<Group><Name>Gruppe " + std::to_string(g) + "</Name>";
    // Numbers run on across the groups, so titles are unique in the whole file: group 3 holds
    // entries 3000 to 3999.
    for (int i = g * 1000; i < (g + 1) * 1000; ++i) {
      const std::string n = std::to_string(i);
      xml +=
          "<Entry><Times><CreationTime>2020-01-02T03:04:05Z</CreationTime>"
          "<LastModificationTime>2021-03-04T05:06:07Z</LastModificationTime></Times>" +
          field("Title", "Eintrag " + n) + field("UserName", "user" + n + "@example.org") +
          field("Password", "P@ss wört <" + n + ">", true) +
          field("URL", "https://site" + n + ".example/login") +
          field("Notes", "Notiz " + n + "\nzweite Zeile") +
          field("otp", "otpauth://totp/Site:user?secret=JBFHX9CSUMMI2IFV&period=30") +
          field("PIN", n, true) + field("Farbe", "blau") +
          // Entry data that only KDBX 4 holds: without it keepassxc-cli writes KDBX 3.1.
          (i == 0 ? "<CustomData><Item><Key>k</Key><Value>v</Value></Item></CustomData>" : "") +
          "</Entry>";
    }
    xml += "</Group>";
  }
  return xml + "</Group></Root></KeePassFile>";
}

// Runs keepassxc-cli with the arguments, the password twice on its input; throws when it fails.
void keepassxcCli(const std::vector<std::string>& arguments) {
  // The array borrows the characters of the arguments, which must stay alive until the process is
  // spawned; the null pointer at the end marks where the list stops.
  std::vector<const char*> argv = {"keepassxc-cli"};
  for (const std::string& argument : arguments) argv.push_back(argument.c_str());
  argv.push_back(nullptr);
  GError* error = nullptr;
  GSubprocess* process =
      g_subprocess_newv(argv.data(),
                        static_cast<GSubprocessFlags>(G_SUBPROCESS_FLAGS_STDIN_PIPE |
                                                      G_SUBPROCESS_FLAGS_STDOUT_SILENCE |
                                                      G_SUBPROCESS_FLAGS_STDERR_SILENCE),
                        &error);
  if (process == nullptr) {
    // Copied before the error is freed, since the message belongs to it.
    std::string message = error->message;
    g_error_free(error);
    throw std::runtime_error("keepassxc-cli: " + message);
  }
  // An import that sets a password asks for it and then for its repetition; ls needs just the
  // first line.
  const std::string answers = std::string(kPassword) + "\n" + kPassword + "\n";
  const bool ran =
      g_subprocess_communicate_utf8(process, answers.c_str(), nullptr, nullptr, nullptr, &error);
  // The exit status may be asked for only after the process has ended, which a successful
  // communicate call ensures; the short circuit skips the question otherwise. A non-zero exit
  // counts as failure too.
  const bool succeeded = ran && g_subprocess_get_successful(process);
  if (error != nullptr) g_error_free(error);
  g_object_unref(process);
  if (!succeeded) throw std::runtime_error("keepassxc-cli failed");
}

// Owns a temporary folder with the generated database, and keeps the bytes in memory as well:
// openKdbxFile reads the bytes, while keepassxc-cli needs the path.
struct BenchFile {
  std::filesystem::path folder;
  std::filesystem::path path;
  std::vector<uint8_t> bytes;

  BenchFile() {
    // A writable array, because g_mkdtemp replaces the X characters in place and returns the same
    // pointer.
    char pattern[] = "/tmp/kdbx-import-bench-XXXXXX";
    folder = g_mkdtemp(pattern);
    path = folder / "bench.kdbx";
    platform::writeFileAtomically(folder / "in.xml", generatedXml(), 0600);
    keepassxcCli({"import", "-q", "-p", (folder / "in.xml").string(), path.string()});
    std::filesystem::remove(folder / "in.xml");
    const std::string text = platform::readFileIfExists(path).value();
    bytes.assign(text.begin(), text.end());
    // The header is checked because the other KDBX version would mean a different key derivation
    // and so a meaningless comparison.
    if (data_tools::kdbx::readKdbxHeader(bytes).majorVersion != 4) {
      throw std::runtime_error("keepassxc-cli did not write KDBX 4");
    }
  }
  ~BenchFile() { std::filesystem::remove_all(folder); }
};

// Built on the first call and shared by both benchmarks, which call it ahead of their timed loops,
// so generation and import are not measured. The folder is removed when the program exits.
const BenchFile& benchFile() {
  static const BenchFile file;
  return file;
}

void openKdbxFile(benchmark::State& state) {
  const BenchFile& file = benchFile();
  double longestGap = 0;
  size_t count = 0;
  for (auto _ : state) {
    // Keeps the worst gap over the iterations of a run, not an average, since a single long stall
    // is what the goal forbids.
    longestGap = std::max(
        longestGap, bench::longestLoopGap([&] {
          // The flag stays false: nothing here cancels the import.
          auto cancel = std::make_shared<std::atomic<bool>>(false);
          count = testing::runUntilComplete(
                      data_tools::openKdbxFile(platform::SecretBytes(file.bytes),
                                               platform::SecretBytes::fromText(kPassword), cancel))
                      .size();
        }));
  }
  // Looks at the count of the last iteration. RatioReporter leaves out runs with an error, so an
  // incomplete import gives no ratio.
  if (count != kEntries) state.SkipWithError("not every entry was read");
  state.counters["longest main-loop gap ms"] = longestGap;
  state.SetLabel("gap goal <= 50 ms");
}

void keepassxcCliOpen(benchmark::State& state) {
  const BenchFile& file = benchFile();
  // The time includes starting the process, as keepassxcCli spawns a new one per iteration and
  // waits for it to end.
  for (auto _ : state) keepassxcCli({"ls", "-q", "-R", "-f", file.path.string()});
}

// Wall-clock time, because the work happens in a worker thread here and in a child process below,
// and the main thread's CPU time would miss both.
BENCHMARK(openKdbxFile)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(keepassxcCliOpen)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  // The first two names must equal the benchmark function names, by which the reporter stores its
  // times; with a name it does not find, it prints no ratio.
  return brimlode::bench::runWithRatio(
      argc, argv,
      brimlode::bench::RatioReporter("openKdbxFile", "keepassxcCliOpen",
                                     "openKdbxFile / keepassxc-cli ls (goal <= 0.5)"));
}
