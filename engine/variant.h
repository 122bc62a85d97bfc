#pragma once

#include <glib.h>

#include <utility>

namespace brimlode::engine {

// Owns one reference to a GVariant, the value type of method-channel arguments and results.
// An empty Variant stands for "no value".
class Variant {
 public:
  Variant() = default;
  // Takes a floating reference or adds a reference to `value` (g_variant_ref_sink).
  explicit Variant(GVariant* value)
      : value_(value != nullptr ? g_variant_ref_sink(value) : nullptr) {}
  Variant(const Variant& other) : value_(other.value_ ? g_variant_ref(other.value_) : nullptr) {}
  Variant(Variant&& other) noexcept : value_(std::exchange(other.value_, nullptr)) {}
  Variant& operator=(Variant other) noexcept {
    std::swap(value_, other.value_);
    return *this;
  }
  ~Variant() {
    if (value_ != nullptr) g_variant_unref(value_);
  }

  GVariant* get() const { return value_; }
  explicit operator bool() const { return value_ != nullptr; }

 private:
  GVariant* value_ = nullptr;
};

}  // namespace brimlode::engine
