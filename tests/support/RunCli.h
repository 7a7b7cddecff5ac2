#pragma once
// lexoria-cli (and the browser) run as a child, as a script runs them: what they print, what
// they say on stderr, how they exit. LEXORIA_CLI names the tool.

#include "Fixtures.h"

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>

namespace lexoria::test {

struct Result {
    int Exit;
    std::string Out;
};

// A shell command line; its stdout.
inline Result RunCommand(const std::string& command)
{
    Result r{-1, {}};
    FILE* p = popen(command.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf;
    std::size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.Out.append(buf.data(), n);
    const int status = pclose(p);
    r.Exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// env: assignments put before the command ("XDG_CACHE_HOME=/tmp/x"); program: another
// program than the tool (the browser, a copy elsewhere), as a shell word.
inline Result RunCli(const std::string& args, const std::string& env = {}, const std::string& program = LEXORIA_CLI)
{
    const bool errors = args.find(" 2>") != std::string::npos;
    return RunCommand((env.empty() ? "" : "env " + env + " ") + program + " " + args + (errors ? "" : " 2>/dev/null"));
}

inline std::string Quote(const std::filesystem::path& p) { return "'" + p.string() + "'"; }

// The same, with what the tool wrote on stderr.
struct Answer {
    int Exit;
    std::string Out, Err;
};
inline Answer RunCliWithErrors(const std::string& args, const std::string& env = {},
                               const std::string& program = LEXORIA_CLI)
{
    TempDir dir;
    const std::filesystem::path err = dir / "stderr";
    Result r = RunCli(args + " 2>" + Quote(err), env, program);
    std::ifstream in(err);
    return {r.Exit, r.Out, std::string(std::istreambuf_iterator<char>(in), {})};
}

} // namespace lexoria::test
