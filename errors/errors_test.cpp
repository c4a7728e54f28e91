/*
 * Checks how errors compose. A default-constructed error means success, Wrap puts a context before
 * the text and keeps the wrapped error as the cause, and Is and HasMessage look down that chain of
 * causes as well as at the outermost error.
 */
#include "errors/errors.hpp"

#include <gtest/gtest.h>

namespace {

TEST(Error, EmptyIsSuccess) {
  errors::Error err;
  EXPECT_TRUE(err.ok());
  EXPECT_FALSE(err);
  EXPECT_EQ(err.message(), "");
  EXPECT_TRUE(err.cause().ok());
  EXPECT_TRUE(errors::Wrap(err, "context").ok());
}

TEST(Error, WrapPrefixesContextAndKeepsCause) {
  auto inner = errors::FromErrno(ENOENT, "/etc/x/config");
  auto outer = errors::Wrap(errors::Wrap(inner, "reading"), "configuration");
  EXPECT_EQ(outer.message(), "configuration: reading: /etc/x/config: No such file or directory");
  // Each Wrap adds one level, so two cause() steps lead back to the inner error.
  EXPECT_EQ(outer.cause().cause().message(), inner.message());
  EXPECT_TRUE(errors::Is(outer, std::errc::no_such_file_or_directory));
  EXPECT_FALSE(errors::Is(outer, std::errc::permission_denied));
  EXPECT_TRUE(errors::HasMessage(outer, "reading: /etc/x/config: No such file or directory"));
}

TEST(Error, CausedKeepsTextAsGiven) {
  auto cause = errors::Error::System(std::make_error_code(std::errc::permission_denied), "denied");
  auto err = errors::Error::Caused("configuration error: denied", cause);
  EXPECT_EQ(err.message(), "configuration error: denied");
  // The outer error has no code of its own; Is finds permission_denied one step down, in the
  // cause.
  EXPECT_FALSE(err.code());
  EXPECT_TRUE(errors::Is(err, std::errc::permission_denied));
}

TEST(Result, HoldsValueOrError) {
  errors::Result<int> good(42);
  ASSERT_TRUE(good.ok());
  EXPECT_EQ(*good, 42);
  errors::Result<int> bad(errors::New("bad"));
  EXPECT_FALSE(bad.ok());
  EXPECT_EQ(bad.error().message(), "bad");
}

}  // namespace
