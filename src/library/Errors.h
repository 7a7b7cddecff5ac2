#pragma once
// Errors of the platform: a file that cannot be opened, a read past the end of a file, a
// number that does not convert. They are exceptions, never messages of the library: the GUI
// shows their text at the event boundary and abandons the event, the CLI prints it and exits
// non-zero.

#include <stdexcept>
#include <string>

namespace lexoria {

class PlatformError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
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
