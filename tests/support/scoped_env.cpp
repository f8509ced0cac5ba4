// Scoped environment variables for tests.
#include "tests/support/scoped_env.h"

#include <stdlib.h>

namespace tlx::test {

// Remembers whether the variable was set as well as its text, so one set to an empty text comes
// back empty, not unset.
ScopedEnv::ScopedEnv(const char* name, const char* value) : name_(name) {
  if (const char* old = getenv(name)) old_ = old, hadOld_ = true;
  value ? setenv(name, value, 1) : unsetenv(name);
}

ScopedEnv::~ScopedEnv() { hadOld_ ? setenv(name_.c_str(), old_.c_str(), 1) : unsetenv(name_.c_str()); }

}  // namespace tlx::test
