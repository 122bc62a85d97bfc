#include "core/records/generator_options.h"

namespace brimlode::core {

void GeneratorOptions::writeJson(JsonWriter& out) const {
  out.beginObject();
  out.member("length", length);
  out.member("uppercase", uppercase);
  out.member("lowercase", lowercase);
  out.member("digits", digits);
  out.member("symbols", symbols);
  out.memberIfSet("excludeChars", excludeChars);
  out.endObject();
}

GeneratorOptions GeneratorOptions::fromJson(const JsonValue& json) {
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
