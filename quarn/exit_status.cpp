#include <string>
#include <system_error>

#include "quarn/quarn.hpp"

namespace quarn {

namespace {

// Marks the errors whose code is the run's exit status; nothing else uses the category.
class ExitStatusCategory final : public std::error_category {
 public:
  const char* name() const noexcept override { return "quarn exit status"; }
  std::string message(int status) const override { return "exit status " + std::to_string(status); }
};

const std::error_category& exitStatusCategory() {
  static const ExitStatusCategory category;
  return category;
}

}  // namespace

errors::Error ExitStatus(int status, std::string message) {
  if (status < 1 || status > 255) status = 1;
  return errors::Error::System(std::error_code(status, exitStatusCategory()), std::move(message));
}

std::optional<int> ExitStatusOf(const errors::Error& err) {
  if (err.code().category() != exitStatusCategory()) return std::nullopt;
  return err.code().value();
}

}  // namespace quarn
