#pragma once
// A user's library holding both real texts of Kodeks cywilny as two versions of the act, each
// imported as a user imports it (lexoria-cli import), once for the whole test program: the
// Chancellery's text printed on 13 November 2025 and the consolidated text of 2026.

#include "Fixtures.h"
#include "RunCli.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace lexoria::test {

inline const std::filesystem::path Isap = std::filesystem::path(LEXORIA_SOURCE_DIR) / ".." / "shared" / "isap";
inline const char* OlderVersion = "U-2025-11-13";
inline const char* NewerVersion = "T-2026-795";

// The library's folder, or null where the official texts are absent (or did not import, which
// the first caller's test reports).
inline const std::filesystem::path* RealVersionsLibrary()
{
    static std::unique_ptr<TempDir> dir = [] {
        std::unique_ptr<TempDir> made;
        const std::filesystem::path older = Isap / "kodeks-cywilny-2025.pdf", newer = Isap / "kodeks-cywilny-2026-tj.pdf";
        if (!std::filesystem::exists(older) || !std::filesystem::exists(newer)) return made;
        made = std::make_unique<TempDir>();
        for (const std::filesystem::path& pdf : {older, newer}) {
            const Result r = RunCli("import --library " + Quote(made->Path()) + " " + Quote(pdf));
            EXPECT_EQ(r.Exit, 0) << r.Out;
            if (r.Exit != 0) made.reset();
            if (!made) break;
        }
        return made;
    }();
    return dir ? &dir->Path() : nullptr;
}

} // namespace lexoria::test
