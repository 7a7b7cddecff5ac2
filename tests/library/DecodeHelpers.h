/*
 * Writes a dictionary into a temporary directory, loads it into a TPliki, and decodes blocks
 * handed over in memory through its work buffer. Each Decode clears the sink first, so the
 * messages it returns are those of that decoding alone.
 */
#pragma once

#include "Errors.h"
#include "Fixtures.h"
#include "Pliki.h"
#include "PlikBuilder.h"

#include <gtest/gtest.h>

#include <utility>

namespace lexoria::test {

// Everything one decoding produced.
struct Decoded {
    TPlik Plik;
    TStringList Main;
    TStringList Footnotes;
    std::vector<std::string> Messages;
};

// A library with the given dictionary words, ready to decode blocks.
class Library {
public:
    explicit Library(const std::vector<std::string>& words)
    {
        WriteFile(FDir / "Zuvadaruv.sko", WriteDictionary(words));
        FPliki.LoadDictionary(FDir / "Zuvadaruv.sko");
    }
    Decoded Decode(const Bytes& block, bool collect = true)
    {
        Decoded d;
        FSink.Messages.clear();
        FPliki.SetWorkBuffer(block);
        FPliki.DecodeBlock(d.Main, d.Footnotes, collect ? LineMode::Collect : LineMode::Text, d.Plik);
        d.Messages = FSink.Messages;
        return d;
    }
    TPliki& Pliki() { return FPliki; }
    CollectingSink& Sink() { return FSink; }

private:
    TempDir FDir;
    // Declared before FPliki, which is built from it: members are constructed in order of
    // declaration.
    CollectingSink FSink;
    TPliki FPliki{FSink};
};

} // namespace lexoria::test
