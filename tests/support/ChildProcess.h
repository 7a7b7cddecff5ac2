#pragma once
// Programs run as children the way a user or a script runs them, for tests that need a
// second process (two writers at once) or one that dies at a chosen moment: with
// LEXORIA_FAULT_POINT=<name> a program ends there as a crash would (FaultPoint.h). Plain
// POSIX, so that any test binary can use it; and a library folder seen as a reader sees it,
// for checking what such a death left behind.

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace lexoria::test {

struct TChildResult {
    int Exit = -1; // the exit code; -1 when the child did not exit by itself
    std::string Out, Err;
};

// A child started now and waited for later. environment: "NAME=value" entries added to the
// test's own ("NAME=" with nothing after it removes NAME).
class TChild {
public:
    TChild(const std::vector<std::string>& arguments, const std::vector<std::string>& environment = {})
    {
        std::random_device random;
        const std::string stem = (std::filesystem::temp_directory_path() /
                                  ("lexoria-child-" + std::to_string(random()) + "-" + std::to_string(random())))
                                     .string();
        FOut = stem + ".out";
        FErr = stem + ".err";
        FPid = fork();
        if (FPid == 0) {
            if (!std::freopen(FOut.c_str(), "w", stdout) || !std::freopen(FErr.c_str(), "w", stderr)) _exit(127);
            for (const std::string& e : environment) {
                const std::size_t eq = e.find('=');
                if (eq + 1 == e.size())
                    unsetenv(e.substr(0, eq).c_str());
                else
                    setenv(e.substr(0, eq).c_str(), e.substr(eq + 1).c_str(), 1);
            }
            std::vector<char*> argv;
            for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(127);
        }
    }
    ~TChild()
    {
        if (FPid > 0 && !FDone) Wait();
        std::error_code ec;
        std::filesystem::remove(FOut, ec);
        std::filesystem::remove(FErr, ec);
    }
    TChild(const TChild&) = delete;
    TChild& operator=(const TChild&) = delete;

    TChildResult Wait()
    {
        TChildResult r;
        int status = 0;
        if (FPid > 0 && waitpid(FPid, &status, 0) == FPid && WIFEXITED(status)) r.Exit = WEXITSTATUS(status);
        FDone = true;
        r.Out = Read(FOut);
        r.Err = Read(FErr);
        return r;
    }
    // What the child has written on stderr so far.
    std::string ErrSoFar() const { return Read(FErr); }

private:
    static std::string Read(const std::string& file)
    {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    pid_t FPid = -1;
    bool FDone = false;
    std::string FOut, FErr;
};

inline TChildResult RunChild(const std::vector<std::string>& arguments, const std::vector<std::string>& environment = {})
{
    return TChild(arguments, environment).Wait();
}

// The same child, ended at a named moment as a crash would end it.
inline TChildResult RunChildUntil(const std::string& faultPoint, const std::vector<std::string>& arguments,
                                  std::vector<std::string> environment = {})
{
    environment.push_back("LEXORIA_FAULT_POINT=" + faultPoint);
    return RunChild(arguments, environment);
}

// A folder as a reader sees it: every file reached through its links, by its path relative
// to folder ("Lexoria/Lexoria.rdu"), with its bytes; folders as "name/". Names that start
// with skip (the generation folders and the pointer, read through the links) are left out
// at the top.
inline std::map<std::string, std::string> SeenThroughLinks(const std::filesystem::path& folder,
                                                            const std::vector<std::string>& skip = {"gen-", "current"})
{
    namespace fs = std::filesystem;
    std::map<std::string, std::string> seen;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(folder, fs::directory_options::follow_directory_symlink, ec), end;
         !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().lexically_relative(folder).generic_string();
        const std::string top = name.substr(0, name.find('/'));
        bool skipped = false;
        for (const std::string& s : skip) skipped |= top.rfind(s, 0) == 0;
        if (skipped) {
            if (it.depth() == 0 && it->is_directory()) it.disable_recursion_pending();
            continue;
        }
        if (it->is_directory()) {
            seen[name + "/"] = "";
        } else {
            std::ifstream in(it->path(), std::ios::binary);
            seen[name] = std::string(std::istreambuf_iterator<char>(in), {});
        }
    }
    return seen;
}

// The names directly in a folder, links and hidden ones included, in order.
inline std::vector<std::string> NamesIn(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(folder, ec)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace lexoria::test
