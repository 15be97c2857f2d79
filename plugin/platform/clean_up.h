// Steps that must all run, such as the closing steps of an export: each runs
// even when an earlier one raised, and the first exception is kept for the
// end.
#pragma once

#include <exception>

namespace morix {

class CleanUp {
 public:
  template <class F>
  void Step(F&& step) {
    try {
      step();
    } catch (...) {
      if (!first_) first_ = std::current_exception();
    }
  }
  // Raises `pending` (a failure that takes precedence) if there is one, else
  // the first exception of the steps.
  void Finish(std::exception_ptr pending = nullptr) {
    if (pending) std::rethrow_exception(pending);
    if (first_) std::rethrow_exception(first_);
  }

 private:
  std::exception_ptr first_;
};

}  // namespace morix
