#pragma once
#include <cstdlib>
#include <optional>
#include <string>

// Points TWINSIFT_HOME (the program directory: profile, error log, scripts)
// at a folder for as long as it lives, then puts back what was there before,
// no variable at all included.
class ProgramHome {
public:
    explicit ProgramHome(const std::string& directory) {
        if (const char* old = std::getenv("TWINSIFT_HOME"))
            old_ = old;
        ::setenv("TWINSIFT_HOME", directory.c_str(), 1);
    }
    ~ProgramHome() {
        if (old_)
            ::setenv("TWINSIFT_HOME", old_->c_str(), 1);
        else
            ::unsetenv("TWINSIFT_HOME");
    }
    ProgramHome(const ProgramHome&) = delete;
    ProgramHome& operator=(const ProgramHome&) = delete;

private:
    std::optional<std::string> old_;
};
