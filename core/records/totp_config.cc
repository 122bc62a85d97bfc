#include "core/records/totp_config.h"

#include "platform/secret_bytes.h"

namespace brimlode::core {

TotpConfig::~TotpConfig() { platform::wipeText(secret); }

void TotpConfig::writeJson(JsonWriter& out) const {
  out.beginObject();
  out.member("secret", secret);
  out.member("algorithm", algorithm);
  out.member("digits", digits);
  out.member("period", period);
  out.endObject();
}

TotpConfig TotpConfig::fromJson(const JsonValue& json) {
  const JsonFields fields(json, "TotpConfig");
  const TotpConfig defaults;
  return TotpConfig{
      .secret = fields.text("secret", defaults.secret),
      .algorithm = fields.text("algorithm", defaults.algorithm),
      .digits = fields.integer("digits", defaults.digits),
      .period = fields.integer("period", defaults.period),
  };
}

}  // namespace brimlode::core
