/*
 * Turns vault entries into GVariant dictionaries and sends them over a method channel, and answers
 * the calls that come back on it. Outgoing, updateEntries builds one record per entry through
 * autofillRecord, wraps the list in an argument dictionary and awaits the reply, of which only an
 * error becomes an exception. Incoming, the handler checks the argument types of the two methods
 * it knows and then merely acknowledges the call. The two directions share nothing but the
 * channel.
 */
#include "bridge/autofill_service.h"

#include <glib.h>

#include <string>

#include "bridge/reverse_domain_id.h"
#include "core/records/exceptions.h"
#include "platform/window/channel_call.h"
#include "vault_ui/website_host.h"

namespace brimlode::bridge {
namespace {

constexpr char kAutofillErrorPrefix[] = "Autofill-Einträge konnten nicht aktualisiert werden: ";

// Returns a reference, either into the caller's optional or to the static empty string, so the
// result must not outlive the optional passed in.
const std::string& valueOrEmpty(const std::optional<std::string>& value) {
  static const std::string empty;
  return value ? *value : empty;
}

// The new string variant is floating and the builder takes it over, so nothing has to be released
// here.
void addText(GVariantBuilder& record, const char* key, const std::string& text) {
  g_variant_builder_add(&record, "{sv}", key, g_variant_new_string(text.c_str()));
}

// Whether `key` of the dictionary is absent, null (a maybe without value) or of `type`, also
// inside a maybe; `required` refuses the first two.
bool hasValueOfType(GVariant* arguments, const char* key, const GVariantType* type, bool required) {
  // No expected type is given on purpose: with one, the lookup would return null for a wrong type
  // as well, and that could not be told from an absent key.
  GVariant* value = g_variant_lookup_value(arguments, key, nullptr);
  if (value == nullptr) return !required;
  bool fits = g_variant_is_of_type(value, type);
  if (!fits && g_variant_is_of_type(value, G_VARIANT_TYPE_MAYBE)) {
    GVariant* inner = g_variant_get_maybe(value);
    // A maybe without value counts like an absent key: a null "webDomain" fits, a null "requestId"
    // does not.
    fits = inner == nullptr ? !required : g_variant_is_of_type(inner, type);
    if (inner != nullptr) g_variant_unref(inner);
  }
  g_variant_unref(value);
  return fits;
}

bool argumentsFit(const std::string& method, GVariant* arguments) {
  if (arguments == nullptr || !g_variant_is_of_type(arguments, G_VARIANT_TYPE_VARDICT)) {
    return false;
  }
  const GVariantType* text = G_VARIANT_TYPE_STRING;
  if (method == "onAutofillRequest") {
    return hasValueOfType(arguments, "requestId", text, true) &&
           hasValueOfType(arguments, "packageName", text, false) &&
           hasValueOfType(arguments, "webDomain", text, false) &&
           hasValueOfType(arguments, "fieldTypes", G_VARIANT_TYPE_STRING_ARRAY, false);
  }
  // Reached for "onSaveRequest", where no key is required: an empty dictionary passes, while a
  // number under "password" does not.
  for (const char* key : {"username", "password", "webDomain", "packageName"}) {
    if (!hasValueOfType(arguments, key, text, false)) return false;
  }
  return true;
}

}  // namespace

AutofillService::AutofillService() : channel_(reverseDomainId() + "/autofill") {
  // The handler is a static member, so it holds no pointer to this object.
  channel_.setMethodCallHandler(&AutofillService::onNativeCall);
}

engine::Variant AutofillService::autofillRecord(const core::VaultEntry& entry) {
  GVariantBuilder record;
  g_variant_builder_init(&record, G_VARIANT_TYPE_VARDICT);
  addText(record, "id", entry.id);
  addText(record, "title", entry.title);
  // An empty username counts as none: with username "" and an email set, the email is sent under
  // both "username" and "email".
  const bool hasUsername = entry.username && !entry.username->empty();
  addText(record, "username", hasUsername ? *entry.username : valueOrEmpty(entry.email));
  addText(record, "password", valueOrEmpty(entry.password));
  addText(record, "email", valueOrEmpty(entry.email));
  addText(record, "website", valueOrEmpty(entry.website));
  addText(record, "domain", vault_ui::normalizeWebsiteUrl(entry).value_or(""));
  // A null child makes a maybe without value, which carries no type of its own, hence the explicit
  // string type. The key is present either way.
  g_variant_builder_add(
      &record, "{sv}", "iconBase64",
      g_variant_new_maybe(
          G_VARIANT_TYPE_STRING,
          entry.iconBase64 ? g_variant_new_string(entry.iconBase64->c_str()) : nullptr));
  // An entry without a one-time code gets the values of a default TotpConfig, so the four otp keys
  // are present in every record.
  const core::TotpConfig otp = entry.otp.value_or(core::TotpConfig{});
  addText(record, "otpSecret", otp.secret);
  addText(record, "otpAlgorithm", otp.algorithm);
  g_variant_builder_add(&record, "{sv}", "otpDigits", g_variant_new_int64(otp.digits));
  g_variant_builder_add(&record, "{sv}", "otpPeriod", g_variant_new_int64(otp.period));
  return engine::Variant(g_variant_builder_end(&record));
}

platform::Task<void> AutofillService::updateEntries(std::vector<core::VaultEntry> entries) {
  GVariantBuilder records;
  // The full array type is spelled out so that an empty list of entries can be built too; GLib
  // cannot infer an element type from no elements.
  g_variant_builder_init(&records, G_VARIANT_TYPE("aa{sv}"));
  for (const core::VaultEntry& entry : entries) {
    g_variant_builder_add_value(&records, autofillRecord(entry).get());
  }
  GVariantBuilder arguments;
  g_variant_builder_init(&arguments, G_VARIANT_TYPE_VARDICT);
  g_variant_builder_add(&arguments, "{sv}", "entries", g_variant_builder_end(&records));
  const engine::MethodResult result = co_await platform::invokeChannel(
      channel_, "updateEntries", engine::Variant(g_variant_builder_end(&arguments)));
  // Any other kind of result, including that of a channel nobody handles, ends the call quietly.
  if (result.kind() == engine::MethodResult::Kind::error) {
    throw core::AutofillException(kAutofillErrorPrefix + result.errorMessage());
  }
}

platform::Task<void> AutofillService::clearEntries() {
  // Best-effort: a missing or failing native side is left as it is.
  co_await platform::invokeChannel(channel_, "clearEntries");
}

void AutofillService::onNativeCall(const engine::MethodCall& call) {
  // A method outside these two skips the argument check and is answered with success like the
  // others.
  const bool known = call.method() == "onAutofillRequest" || call.method() == "onSaveRequest";
  if (known && !argumentsFit(call.method(), call.arguments().get())) {
    call.respond(engine::MethodResult::error(
        "bad-arguments", call.method() + " came with arguments of the wrong type"));
    // Leaves here so that the call is not answered a second time below.
    return;
  }
  // The program takes note of the native side's requests without acting on them.
  call.respond(engine::MethodResult::success());
}

}  // namespace brimlode::bridge
