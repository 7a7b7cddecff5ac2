#pragma once
// Errors of the platform: a file that cannot be opened, a read past the end of a file, a
// number that does not convert. They are exceptions, never messages of the library: the GUI
// shows their text at the event boundary and abandons the event, the CLI prints it and exits
// non-zero. Each may carry the same in Polish (UTF-8), which the CLI prints: its user reads
// Polish, while the window's error display shows the platform's own text, as it always has.

#include <stdexcept>
#include <string>
#include <utility>

namespace lexoria {

class PlatformError : public std::runtime_error {
public:
    explicit PlatformError(const std::string& text, std::string polish = {})
        : std::runtime_error(text), FPolish(std::move(polish)) {}
    // The Polish text, or the platform's when there is none.
    const char* Polish() const noexcept { return FPolish.empty() ? what() : FPolish.c_str(); }

private:
    std::string FPolish;
};

class FileOpenError : public PlatformError {
public:
    using PlatformError::PlatformError;
};

class ReadError : public PlatformError {
public:
    using PlatformError::PlatformError;
};

class ConvertError : public PlatformError {
public:
    using PlatformError::PlatformError;
};

} // namespace lexoria
