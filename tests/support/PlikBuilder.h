#pragma once
// Decoded lines written out run by run, for tests of the decoder and of what is built on it.

#include "Pliki.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace lexoria::test {

using RunList = std::vector<std::pair<int, std::string>>;

inline TPlik MakePlik(const std::vector<RunList>& lines)
{
    auto doc = std::make_shared<TDecodedDocument>();
    for (const RunList& line : lines) {
        doc->LineStarts.push_back(static_cast<std::uint32_t>(doc->Runs.size()));
        for (const auto& [kind, text] : line) {
            doc->Runs.push_back({static_cast<std::uint32_t>(doc->Text.Size()),
                                 static_cast<std::uint32_t>(text.size()), static_cast<std::uint8_t>(kind)});
            doc->Text.Put(text);
        }
    }
    return TPlik(doc);
}

// The inverse: a decoded line, run by run.
inline RunList RunsOf(const TWiersz& line)
{
    RunList r;
    for (TTekst t : line) r.emplace_back(t.Kind, std::string(t.Text));
    return r;
}

} // namespace lexoria::test
