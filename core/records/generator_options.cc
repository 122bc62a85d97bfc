#include "core/records/generator_options.h"

namespace brimlode::core {

Json GeneratorOptions::toJson() const {
  Json json = Json::object();
  json["length"] = length;
  json["uppercase"] = uppercase;
  json["lowercase"] = lowercase;
  json["digits"] = digits;
  json["symbols"] = symbols;
  putIfSet(json, "excludeChars", excludeChars);
  return json;
}

GeneratorOptions GeneratorOptions::fromJson(const Json& json) {
  const JsonFields fields(json, "GeneratorOptions");
  const GeneratorOptions defaults;
  return GeneratorOptions{
      .length = fields.integer("length", defaults.length),
      .uppercase = fields.boolean("uppercase", defaults.uppercase),
      .lowercase = fields.boolean("lowercase", defaults.lowercase),
      .digits = fields.boolean("digits", defaults.digits),
      .symbols = fields.boolean("symbols", defaults.symbols),
      .excludeChars = fields.optionalText("excludeChars"),
  };
}

}  // namespace brimlode::core
