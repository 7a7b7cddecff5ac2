#include "ActTitle.h"

#include "Folding.h"

#include <vector>

namespace lexoria {

namespace {

bool Digits(std::string_view s)
{
    if (s.empty() || s.size() > 6) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

// The line's words, the punctuation that ends them taken off ("Nr", "16", "poz", "93").
std::vector<std::string> Words(std::string_view s)
{
    std::vector<std::string> words;
    std::string word;
    for (char c : s) {
        if (c == ' ' || c == ',' || c == ';') {
            if (!word.empty()) words.push_back(word);
            word.clear();
        } else {
            word.push_back(c);
        }
    }
    if (!word.empty()) words.push_back(word);
    for (std::string& w : words)
        while (w.size() > 1 && (w.back() == '.' || w.back() == ')')) w.pop_back();
    return words;
}

} // namespace

std::string TJournalEntryAddress::Name() const
{
    return "Dz.U." + std::to_string(Year) + "." + std::to_string(Number) + "." + std::to_string(Position);
}

std::optional<TJournalEntryAddress> ReadJournalLine(std::string_view line)
{
    std::string compact;
    for (char c : line)
        if (c != ' ') compact.push_back(c);
    if (compact.rfind("Dz.U.", 0) != 0) return std::nullopt;
    std::vector<std::string> words = Words(line.substr(line.find('U') + 1));
    if (!words.empty() && words.front() == ".") words.erase(words.begin());
    TJournalEntryAddress a;
    a.Number = -1;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string& w = words[i];
        if (a.Year == 0 && w.size() == 4 && Digits(w)) {
            a.Year = std::stoi(w);
        } else if (w == "z" || w == "r") {
            continue;
        } else if ((w == "Nr" || w == "nr") && i + 1 < words.size() && Digits(words[i + 1]) && a.Number < 0) {
            a.Number = std::stoi(words[++i]);
        } else if (w == "poz" && i + 1 < words.size() && Digits(words[i + 1]) && a.Year > 0) {
            a.Position = std::stoi(words[++i]);
            // One entry: a list of positions, or another year, is no address of the act.
            if (i + 1 < words.size()) return std::nullopt;
        } else {
            return std::nullopt;
        }
    }
    if (a.Year < 1918 || a.Year > 2200 || a.Position <= 0 || a.Position > 65535) return std::nullopt;
    if (a.Year >= 2012) {
        if (a.Number > 0) return std::nullopt;
        a.Number = 0;
    }
    if (a.Number < 0 || a.Number > 65535 || (a.Year < 2012 && a.Number == 0)) return std::nullopt;
    return a;
}

std::string ListTitle(std::string_view kind, std::string_view title)
{
    // A name starts with a capital ("Prawo", "Kodeks", "Ordynacja"); "o ...", "w sprawie ..."
    // only say what the act is about.
    if (title.empty() || kind.empty() || LowerCase(title.substr(0, 1)) != title.substr(0, 1)) return std::string(title);
    // The kind as a word of a sentence: its first letter as printed, the rest small.
    return std::string(kind.substr(0, 1)) + LowerCase(kind.substr(1)) + " " + std::string(title);
}

} // namespace lexoria
