#pragma once
#include <stdexcept>
#include <string>

// The class library's failures. A connection catches IException (and every
// class below it) and drops it; any other exception passes on.
class IException : public std::runtime_error {
public:
    explicit IException(const std::string& text, bool recoverable = true)
        : std::runtime_error(text), recoverable_(recoverable) {}
    bool isRecoverable() const { return recoverable_; }
    const char* text() const { return what(); }

private:
    bool recoverable_;
};

// An index or a window that does not exist (a bad list-box line, a window
// that has been destroyed).
class IAccessError : public IException {
public:
    using IException::IException;
};

class IInvalidParameter : public IException {
public:
    using IException::IException;
};

class IInvalidRequest : public IException {
public:
    using IException::IException;
};
