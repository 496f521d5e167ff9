#pragma once

#include <string>

namespace tarvex::test {

// Sets an environment variable of the test process; one source file per platform.
void SetEnvironment(const char* name, const std::string& value);
// Removes it.
void UnsetEnvironment(const char* name);

// Sets an environment variable for as long as the object lives.
class ScopedVariable {
  public:
    ScopedVariable(const char* name, const std::string& value) : name_(name) {
        SetEnvironment(name_, value);
    }
    ~ScopedVariable() { UnsetEnvironment(name_); }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

  private:
    const char* name_;
};

}  // namespace tarvex::test
