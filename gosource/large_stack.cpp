/*
 * Runs a callable to its end on a new thread with the requested stack size, while the caller
 * waits. If the thread cannot be set up, an error is returned and the callable has not run.
 */
#include "gosource/internal/large_stack.hpp"

#include <pthread.h>

#include <cstring>

namespace gosource::detail {
namespace {

void* runWork(void* work) {
  (*static_cast<const std::function<void()>*>(work))();
  return nullptr;
}

}  // namespace

errors::Error runOnLargeStack(std::size_t bytes, const std::function<void()>& work) {
  pthread_attr_t attributes;
  if (int rc = pthread_attr_init(&attributes)) {
    return errors::New(std::string("failed to start the parser thread: ") + std::strerror(rc));
  }
  int rc = pthread_attr_setstacksize(&attributes, bytes);
  pthread_t thread;
  if (rc == 0) {
    rc = pthread_create(&thread, &attributes, runWork,
                        const_cast<void*>(static_cast<const void*>(&work)));
  }
  pthread_attr_destroy(&attributes);
  if (rc)
    return errors::New(std::string("failed to start the parser thread: ") + std::strerror(rc));
  // The thread uses the caller's `work` through a pointer, so this function must not return before
  // it ends.
  pthread_join(thread, nullptr);
  return {};
}

}  // namespace gosource::detail
