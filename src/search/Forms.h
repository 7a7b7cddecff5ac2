#pragma once
// The dictionary forms of Polish words, from the Hunspell dictionary of Polish that the
// system has (Debian's hunspell-pl): "szkody", "szkodę" and "szkodzie" are all forms of
// "szkoda"; "umów" is a form of both "umowa" and "umówić". The search indexes a word's
// dictionary forms beside the word, and a query word then matches every form of each of its
// own dictionary forms.
//
// The dictionary is large (a tenth of a second to load): the program loads it once, on the
// first thread that asks, and every thread shares it after that.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace lexoria {

struct TQuery;

class TPolishForms {
public:
    // The dictionary whose files are stem + ".aff" and stem + ".dic"; Loaded() says whether
    // it could be read.
    explicit TPolishForms(const std::filesystem::path& stem);
    ~TPolishForms();
    TPolishForms(const TPolishForms&) = delete;
    TPolishForms& operator=(const TPolishForms&) = delete;

    bool Loaded() const;

    // The dictionary forms of a written word (Windows-1250, any case), folded as the index
    // folds its words and in UTF-8, each once. Empty for a word the dictionary does not know.
    // remember false: the word is not kept among those known (ForEachKnown), which are the
    // words of the library an index build has seen.
    std::vector<std::string> Stems(std::string_view cp1250, bool remember = true) const;

    // The program's one dictionary, loaded at the first call (from any thread; a second
    // thread waits for the first). Null when the system has none: the search then matches
    // written forms only. LEXORIA_HUNSPELL names another stem (empty: none at all).
    static const TPolishForms* Shared();
    // Whether the system has the shared dictionary's files (without loading them).
    static bool Available();
    // Every word stemmed so far (in small letters, Windows-1250) with its forms.
    void ForEachKnown(const std::function<void(const std::string& word, const std::vector<std::string>& stems)>& each) const;
    // Starts loading the shared dictionary on a thread of its own (once), so that a window's
    // first use of it need not wait on its own thread.
    static void LoadInBackground();
    static std::filesystem::path DefaultStem();

private:
    struct TImpl;
    std::unique_ptr<TImpl> F;
};

// Gives each word of the query its dictionary forms, but not to a prefix, an "=word", nor any
// word of a query asked for in written forms alone (TQuery::Exact).
void AddForms(TQuery& query, const TPolishForms& forms);

} // namespace lexoria
