#include "data_tools/csv_export.h"

#include <algorithm>
#include <string_view>

#include "data_tools/csv_writer.h"
#include "data_tools/uri_encoding.h"
#include "platform/date_time.h"
#include "platform/secret_bytes.h"

namespace brimlode::data_tools {

namespace {

constexpr std::string_view kHeader =
    "folder,favorite,type,name,notes,fields,reprompt,login_uri,login_username,login_password,"
    "login_totp,password_changed_at";

std::string_view textOrEmpty(const std::optional<std::string>& text) {
  return text ? std::string_view(*text) : std::string_view();
}

std::string utcIso8601(int64_t millisSinceEpoch) {
  return platform::DateTime(millisSinceEpoch * 1000, platform::DateTime::Zone::utc).toIso8601();
}

}  // namespace

std::string formatCustomFieldsForCsv(const std::vector<core::CustomField>& fields) {
  size_t capacity = 0;
  for (const core::CustomField& field : fields)
    capacity += field.label.size() + field.value.size() + 6;
  std::string cell;
  cell.reserve(capacity);
  for (size_t i = 0; i < fields.size(); ++i) {
    const core::CustomField& field = fields[i];
    if (i > 0) cell += '\n';
    cell += field.label;
    cell += ": ";
    cell += field.hidden ? std::string_view("***") : std::string_view(field.value);
  }
  return cell;
}

int64_t countEntriesWithTotp(const std::vector<core::VaultEntry>& entries) {
  return std::count_if(entries.begin(), entries.end(), core::entryHasTotp);
}

std::string otpauthUriForExport(const std::string& title, const core::TotpConfig& otp) {
  std::string uri = "otpauth://totp/" + encodeUriComponent(title.empty() ? "Brimlode" : title);
  std::string secret = encodeQueryComponent(otp.secret);
  platform::WipeOnExit wipeSecret(secret);
  uri.reserve(uri.size() + secret.size() + 64);
  uri += "?secret=";
  uri += secret;
  if (!otp.algorithm.empty()) uri += "&algorithm=" + encodeQueryComponent(otp.algorithm);
  if (otp.digits > 0) uri += "&digits=" + std::to_string(otp.digits);
  if (otp.period > 0) uri += "&period=" + std::to_string(otp.period);
  return uri;
}

std::string csvExportRow(const core::VaultEntry& entry, bool includeTotp) {
  std::string fields = formatCustomFieldsForCsv(entry.customFields);
  platform::WipeOnExit wipeFields(fields);
  std::string totp = includeTotp && entry.otp ? otpauthUriForExport(entry.title, *entry.otp) : "";
  platform::WipeOnExit wipeTotp(totp);
  const std::string_view login = entry.username && !entry.username->empty()
                                     ? std::string_view(*entry.username)
                                     : textOrEmpty(entry.email);
  const std::string changedAt =
      entry.passwordChangedAt ? utcIso8601(*entry.passwordChangedAt) : std::string();
  return csvRecord({
      textOrEmpty(entry.category),
      entry.favorite ? "1" : "0",
      "login",
      entry.title,
      textOrEmpty(entry.notes),
      fields,
      "0",
      textOrEmpty(entry.website),
      login,
      textOrEmpty(entry.password),
      totp,
      changedAt,
  });
}

std::string buildCsvExport(const std::vector<core::VaultEntry>& entries, bool includeTotp) {
  std::vector<std::string> rows;
  rows.reserve(entries.size());
  size_t capacity = kHeader.size();
  for (const core::VaultEntry& entry : entries) {
    rows.push_back(csvExportRow(entry, includeTotp));
    capacity += kCsvRecordSeparator.size() + rows.back().size();
  }
  std::string text;
  text.reserve(capacity);
  text += kHeader;
  for (std::string& row : rows) {
    text += kCsvRecordSeparator;
    text += row;
    platform::wipeText(row);
  }
  return text;
}

}  // namespace brimlode::data_tools
