#pragma once

#include <utility>

namespace korvane {

// A state cell of the application: one value, read and replaced whole.
template <class T>
class Var {
 public:
  explicit Var(T value) : value_(std::move(value)) {}
  const T& get() const { return value_; }
  void set(T value) { value_ = std::move(value); }

 private:
  T value_;
};

}  // namespace korvane
