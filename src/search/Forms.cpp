#include "Forms.h"

#include "Folding.h"
#include "Query.h"

#include <hunspell/hunspell.hxx>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <iconv.h>
#include <mutex>
#include <thread>
#include <unordered_map>

namespace fs = std::filesystem;

namespace lexoria {

struct TPolishForms::TImpl {
    std::unique_ptr<Hunspell> Dictionary;
    bool Utf8 = false;
    // Windows-1250 to the dictionary's one-byte code page and back; 0 where it has no such
    // letter (a word holding one is unknown to it).
    std::array<std::uint8_t, 256> To{}, From{};
    // Hunspell keeps state while it stems: one question at a time. Words repeat so often
    // (an index build asks for every word of the library) that each is stemmed once.
    mutable std::mutex Lock;
    mutable std::unordered_map<std::string, std::vector<std::string>> Known;
};

namespace {

// One byte of one code page in another, through iconv; 0 when it has none or needs more.
std::uint8_t Convert(iconv_t cd, std::uint8_t byte)
{
    char in = char(byte), out[8];
    char* ip = &in;
    char* op = out;
    std::size_t il = 1, ol = sizeof out;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd, &ip, &il, &op, &ol) == std::size_t(-1) || op - out != 1) return 0;
    return std::uint8_t(out[0]);
}

} // namespace

TPolishForms::TPolishForms(const fs::path& stem) : F(std::make_unique<TImpl>())
{
    std::error_code ec;
    const fs::path aff = fs::path(stem.string() + ".aff"), dic = fs::path(stem.string() + ".dic");
    if (stem.empty() || !fs::is_regular_file(aff, ec) || !fs::is_regular_file(dic, ec)) return;
    auto dictionary = std::make_unique<Hunspell>(aff.c_str(), dic.c_str());
    std::string encoding = dictionary->get_dict_encoding();
    std::transform(encoding.begin(), encoding.end(), encoding.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    if (encoding == "UTF-8" || encoding == "UTF8") {
        F->Utf8 = true;
    } else {
        const iconv_t to = iconv_open(encoding.c_str(), "CP1250"), from = iconv_open("CP1250", encoding.c_str());
        if (to == iconv_t(-1) || from == iconv_t(-1)) {
            if (to != iconv_t(-1)) iconv_close(to);
            if (from != iconv_t(-1)) iconv_close(from);
            return;
        }
        for (int b = 1; b < 256; ++b) {
            F->To[std::size_t(b)] = b < 0x80 ? std::uint8_t(b) : Convert(to, std::uint8_t(b));
            F->From[std::size_t(b)] = b < 0x80 ? std::uint8_t(b) : Convert(from, std::uint8_t(b));
        }
        iconv_close(to);
        iconv_close(from);
    }
    F->Dictionary = std::move(dictionary);
}

TPolishForms::~TPolishForms() = default;

bool TPolishForms::Loaded() const { return F->Dictionary != nullptr; }

std::vector<std::string> TPolishForms::Stems(std::string_view cp1250, bool remember) const
{
    if (!F->Dictionary || cp1250.empty()) return {};
    // The dictionary knows words in small letters (and names with a capital): a word that
    // opens a sentence is asked for as it is written in the middle of one.
    const std::string word = LowerCase(cp1250);
    std::lock_guard lock(F->Lock);
    if (const auto it = F->Known.find(word); it != F->Known.end()) return it->second;
    std::string asked;
    bool askable = true;
    if (F->Utf8) {
        asked = Cp1250ToUtf8(word);
    } else {
        asked.reserve(word.size());
        for (char c : word) {
            const std::uint8_t b = F->To[std::uint8_t(c)];
            if (!b) askable = false;
            asked.push_back(char(b));
        }
    }
    std::vector<std::string> stems;
    if (askable) {
        for (const std::string& s : F->Dictionary->stem(asked)) {
            std::string cp;
            if (F->Utf8) {
                if (!Utf8ToCp1250(s, cp)) continue;
            } else {
                bool ok = true;
                for (char c : s) {
                    const std::uint8_t b = F->From[std::uint8_t(c)];
                    if (!b) ok = false;
                    cp.push_back(char(b));
                }
                if (!ok) continue;
            }
            // As the index has words: folded, and only what its tokens are made of (a stem
            // never holds two words).
            FoldInPlace(cp);
            if (cp.empty() || !std::all_of(cp.begin(), cp.end(), [](char c) { return IsWordByte(std::uint8_t(c)); })) continue;
            std::string folded = Cp1250ToUtf8(cp);
            if (std::find(stems.begin(), stems.end(), folded) == stems.end()) stems.push_back(std::move(folded));
        }
    }
    if (remember) F->Known.emplace(word, stems);
    return stems;
}

namespace {

// The loading thread, waited for when the program ends.
struct TLoader {
    std::once_flag Once;
    std::thread Thread;
    ~TLoader()
    {
        if (Thread.joinable()) Thread.join();
    }
} Loader;

} // namespace

void TPolishForms::LoadInBackground()
{
    std::call_once(Loader.Once, [] { Loader.Thread = std::thread([] { Shared(); }); });
}

bool TPolishForms::Available()
{
    const fs::path stem = DefaultStem();
    std::error_code ec;
    return !stem.empty() && fs::is_regular_file(stem.string() + ".aff", ec) && fs::is_regular_file(stem.string() + ".dic", ec);
}

void TPolishForms::ForEachKnown(
    const std::function<void(const std::string& word, const std::vector<std::string>& stems)>& each) const
{
    std::lock_guard lock(F->Lock);
    for (const auto& [word, stems] : F->Known) each(word, stems);
}

fs::path TPolishForms::DefaultStem()
{
    if (const char* chosen = std::getenv("LEXORIA_HUNSPELL")) return chosen;
    return "/usr/share/hunspell/pl_PL";
}

const TPolishForms* TPolishForms::Shared()
{
    static const std::unique_ptr<TPolishForms> shared = [] {
        auto forms = std::make_unique<TPolishForms>(DefaultStem());
        return forms->Loaded() ? std::move(forms) : nullptr;
    }();
    return shared.get();
}

void AddForms(TQuery& query, const TPolishForms& forms)
{
    if (query.Exact) return;
    const auto add = [&](TQueryTerm& term) {
        term.Forms.clear();
        term.Variants.clear();
        if (term.Exact || term.Prefix || term.Written.size() != term.Tokens.size()) return;
        for (const std::string& w : term.Written) term.Forms.push_back(forms.Stems(w));
    };
    for (auto& group : query.Groups)
        for (TQueryTerm& term : group) add(term);
    for (TQueryTerm& term : query.Excluded) add(term);
}

} // namespace lexoria
