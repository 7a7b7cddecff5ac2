#pragma once
// Named moments between the steps that write the library and the user's files, where a test
// can stop the process as a crash or a power cut would: with LEXORIA_FAULT_POINT=<name> in its
// environment the process ends at once when it reaches that moment (exit code 86; nothing is
// flushed, nothing cleaned up, no destructor runs). Unset, a moment costs one getenv.

#include <cstdlib>
#include <cstring>

namespace lexoria {

inline constexpr int FaultPointExitCode = 86;

inline void FaultPoint(const char* name)
{
    const char* wanted = std::getenv("LEXORIA_FAULT_POINT");
    if (wanted && std::strcmp(wanted, name) == 0) std::_Exit(FaultPointExitCode);
}

} // namespace lexoria
