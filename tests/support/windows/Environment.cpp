#include "support/Environment.h"

#include <cstdlib>

namespace tarvex::test {

void SetEnvironment(const char* name, const std::string& value) {
    ::_putenv_s(name, value.c_str());
}

void UnsetEnvironment(const char* name) {
    ::_putenv_s(name, "");  // an empty value removes the variable here
}

}  // namespace tarvex::test
