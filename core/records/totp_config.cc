#include "core/records/totp_config.h"

namespace brimlode::core {

Json TotpConfig::toJson() const {
  Json json = Json::object();
  json["secret"] = secret;
  json["algorithm"] = algorithm;
  json["digits"] = digits;
  json["period"] = period;
  return json;
}

TotpConfig TotpConfig::fromJson(const Json& json) {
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
