// The CSV importer over an export of 10,000 rows (goal <= 200 ms), in the Bitwarden layout with
// every column filled and in the generic dialect.

#include <benchmark/benchmark.h>

#include <string>

#include "data_tools/csv_import.h"

namespace {

using namespace brimlode;

constexpr int kRows = 10'000;

std::string bitwardenExport() {
  std::string text =
      "folder,favorite,type,name,notes,fields,reprompt,login_uri,login_username,login_password,"
      "login_totp\n";
  for (int i = 0; i < kRows; ++i) {
    const std::string n = std::to_string(i);
    // The quoted notes hold a line break and the quoted password a comma, so neither character
    // alone ends a record or a field: the 10,000 records cover 20,000 lines below the header.
    // Folder names repeat after 20 rows, so row 21 goes into Ordner 1.
    text += "Ordner " + std::to_string(i % 20) + ",0,login,Eintrag " + n + ",\"Notiz " + n +
            "\nzweite Zeile\",\"PIN: " + n + "\",0,https://site" + n + ".example/login,user" + n +
            "@example.org,\"P@ss, wört " + n +
            "\",otpauth://totp/Site:user?secret=JBFHX9CSUMMI2IFV&period=30\n";
  }
  return text;
}

void importBitwarden(benchmark::State& state) {
  // Built before the loop, so generating the text stays out of the measured time.
  const std::string text = bitwardenExport();
  for (auto _ : state) {
    auto entries = data_tools::importCsv(text, data_tools::CsvSource::bitwarden, 0);
    benchmark::DoNotOptimize(entries.data());
  }
  state.SetLabel("goal <= 200 ms");
}

void importGeneric(benchmark::State& state) {
  std::string text = "Titel,Benutzername,Passwort,Webseite,Notizen\n";
  for (int i = 0; i < kRows; ++i) {
    const std::string n = std::to_string(i);
    text += "Eintrag " + n + ",user" + n + ",geheim" + n + ",https://site" + n + ".example,x\n";
  }
  for (auto _ : state) {
    // With no source named, the importer has only the German header and the rows to go by; no
    // field here is quoted.
    auto entries = data_tools::importCsv(text, std::nullopt, 0);
    benchmark::DoNotOptimize(entries.data());
  }
  state.SetLabel("goal <= 200 ms");
}

BENCHMARK(importBitwarden)->Unit(benchmark::kMillisecond);
BENCHMARK(importGeneric)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
