/*
 * Works out which version of an act a source text is, writes and reads the notes that record it,
 * and gathers the versions a library holds of one act. VersionOfSource reads the # notes at the
 * head and, where they lack an Id or a known layout, has VersionFacts derive the facts from the
 * text's opening lines. ActVersions finds the shown source by its @name, adds the texts kept in
 * its versions folder and orders them with NewerVersion. Lines are views into the source, so its
 * string must outlive them.
 */
#include "Versions.h"

#include "JournalAddress.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace lexoria {

namespace {

// In calendar order, since the index plus one is the month number; the forms are those that follow
// a day in a Polish date.
constexpr std::array<std::string_view, 12> Months = {"stycznia", "lutego",   "marca",    "kwietnia",
                                                     "maja",     "czerwca",  "lipca",    "sierpnia",
                                                     "września", "października", "listopada", "grudnia"};

bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// Checks the shape and the ranges, with 31 as the limit for any month. The fixed width lets
// NewerVersion compare dates as plain strings, and the month range keeps DateInWords inside
// Months.
bool IsoDate(std::string_view s)
{
    if (s.size() != 10 || s[4] != '-' || s[7] != '-') return false;
    for (std::size_t i : {0, 1, 2, 3, 5, 6, 8, 9})
        if (s[i] < '0' || s[i] > '9') return false;
    const int month = (s[5] - '0') * 10 + (s[6] - '0'), day = (s[8] - '0') * 10 + (s[9] - '0');
    return month >= 1 && month <= 12 && day >= 1 && day <= 31;
}

// The lines of a source, one at a time, without their line ends.
class Lines {
public:
    explicit Lines(std::string_view text) : FText(text) {}
    bool Next(std::string_view& line)
    {
        if (FAt >= FText.size()) return false;
        std::size_t end = FText.find('\n', FAt);
        if (end == std::string_view::npos) end = FText.size();
        line = FText.substr(FAt, end - FAt);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // Steps over the line feed, so a text that ends with one yields no extra empty line, while
        // empty lines in the middle are still returned.
        FAt = end + 1;
        return true;
    }

private:
    std::string_view FText;
    std::size_t FAt = 0;
};

// The lines of the opening, what stands before the first article: the title block, the
// journal line, the notice of a consolidated text, the side box.
std::vector<std::string_view> Opening(std::string_view markup)
{
    std::vector<std::string_view> opening;
    Lines lines(markup);
    // The cap bounds the work on a text that has no article at all.
    for (std::string_view line; lines.Next(line) && opening.size() < 2000;) {
        // Blank lines, notes and markup are passed over; only @footnotes ends the opening, as what
        // follows it is no longer the body.
        if (line.empty() || line[0] == '#' || line[0] == '@') {
            if (StartsWith(line, "@footnotes")) break;
            continue;
        }
        if (StartsWith(line, "Art. ") || StartsWith(line, "ART. ")) break;
        opening.push_back(line);
    }
    return opening;
}

// "19 maja 2026 r." at the start of text as "2026-05-19", else empty.
std::string ReadDateInWords(std::string_view text)
{
    // For \"19 maja 2026 r.\" two digits give day 19, the space is dropped, \"maja\" gives month
    // 5, and the next four characters must be the year. What follows the year is not looked at.
    std::size_t i = 0;
    int day = 0;
    while (i < text.size() && i < 2 && text[i] >= '0' && text[i] <= '9') day = day * 10 + (text[i++] - '0');
    if (i == 0 || i >= text.size() || text[i] != ' ') return {};
    text.remove_prefix(i + 1);
    int month = 0;
    // The space after the name is required, so a longer word that merely begins with a month's
    // name does not count.
    for (std::size_t m = 0; m < Months.size(); ++m)
        if (StartsWith(text, Months[m]) && text.size() > Months[m].size() && text[Months[m].size()] == ' ') {
            month = int(m) + 1;
            text.remove_prefix(Months[m].size() + 1);
            break;
        }
    if (month == 0 || text.size() < 4) return {};
    for (std::size_t k = 0; k < 4; ++k)
        if (text[k] < '0' || text[k] > '9') return {};
    char out[16];
    // The view has no terminating zero, so the precision in %.4s is what stops the read after the
    // year.
    std::snprintf(out, sizeof out, "%.4s-%02d-%02d", text.data(), month, day);
    // Up to here the day is any number of one or two digits; this last test turns away 0 or 45.
    return IsoDate(out) ? std::string(out) : std::string();
}

// The legal state a notice of a consolidated text states: "… z uwzględnieniem stanu prawnego
// na dzień 19 maja 2026 r. …"; empty when it states none.
std::string NoticeLegalState(const std::vector<std::string_view>& opening)
{
    static constexpr std::string_view Phrase = "stanu prawnego na dzień ";
    // The phrase must stand whole on one line. Where no readable date follows it, the search goes
    // on with the next line.
    for (std::string_view line : opening)
        if (const std::size_t at = line.find(Phrase); at != std::string_view::npos)
            if (std::string date = ReadDateInWords(line.substr(at + Phrase.size())); !date.empty()) return date;
    return {};
}

// "Dz. U. 2026 poz. 795", "Dz. U. 2005 Nr 12 poz. 345".
std::string CitedAddress(const TJournalAddress& a)
{
    // A Number of 0 means the address has none, and the \"Nr\" part is left out.
    return "Dz. U. " + std::to_string(a.Year) + (a.Number > 0 ? " Nr " + std::to_string(a.Number) : std::string()) +
           " poz. " + std::to_string(a.Position);
}

std::string Note(std::string_view line, const char* note)
{
    return StartsWith(line, note) ? std::string(line.substr(std::string_view(note).size())) : std::string();
}

std::string ReadFile(const fs::path& file)
{
    // A file that cannot be opened reads as empty text, in which VersionOfSource finds no import
    // note and so no version.
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The first lines of a file, enough for its notes and its @name.
std::string ReadHead(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::string head;
    // Stops after the first line that is neither blank nor a note, the same line at which
    // SourceName decides. This spares ActVersions from reading every source whole.
    for (std::string line; head.size() < 8192 && std::getline(in, line);) {
        head += line + "\n";
        if (!line.empty() && line[0] != '#') break;
    }
    return head;
}

} // namespace

// The layout picks which arguments count: U uses date, T uses textAddress, and any other value is
// treated as O and uses journal. Articles are counted for all of them.
TVersionInfo VersionFacts(char layout, const std::string& date, const std::string& textAddress, const std::string& journal,
                          std::string_view markup)
{
    TVersionInfo v;
    v.Layout = layout;
    v.Articles = SourceArticles(markup);
    const std::vector<std::string_view> opening = Opening(markup);
    if (layout == 'U') {
        // A date in another form is treated as absent, which leaves the bare Id U. With 2026-05-19
        // the Id is U-2026-05-19 and the source begins \"tekst ujednolicony z 19 maja 2026 r.\"
        v.LegalState = IsoDate(date) ? date : std::string();
        v.Id = v.LegalState.empty() ? "U" : "U-" + v.LegalState;
        v.Source = "tekst ujednolicony";
        if (!v.LegalState.empty()) v.Source += " z " + DateInWords(v.LegalState);
        for (std::string_view line : opening)
            if (StartsWith(line, "Opracowano na podstawie")) {
                v.Source += " " + std::string(line);
                break;
            }
        return v;
    }
    if (layout == 'T') {
        // The address handed in wins; the opening is searched only when it does not parse, and
        // only through its first twelve lines, so that an address cited further down is not taken
        // for the text's own.
        std::optional<TJournalAddress> address = ParseJournalAddress(textAddress);
        // A text read before its address was kept: the address line the conversion writes
        // below the title, the first line that is an address alone.
        for (std::size_t i = 0; !address && i < opening.size() && i < 12; ++i) address = ParseJournalAddress(opening[i]);
        v.LegalState = NoticeLegalState(opening);
        if (address) {
            // The journal number is not part of the Id, only year and position: an address of
            // 2026, position 795, gives T-2026-795.
            v.Id = "T-" + std::to_string(address->Year) + "-" + std::to_string(address->Position);
            v.Source = "t.j. " + CitedAddress(*address);
        } else {
            v.Id = "T";
            v.Source = "tekst jednolity";
        }
        return v;
    }
    v.Layout = 'O';
    if (const std::optional<TJournalAddress> address = ParseJournalAddress(journal)) {
        v.Id = "O-" + std::to_string(address->Year) + "-" + std::to_string(address->Position);
        v.Source = CitedAddress(*address);
    } else {
        // A journal line that does not parse is still kept word for word as the source.
        v.Id = "O";
        v.Source = journal;
    }
    return v;
}

std::optional<TVersionInfo> VersionOfSource(std::string_view source)
{
    bool imported = false;
    std::string date, name;
    TVersionInfo v;
    Lines lines(source);
    // Only the notes before the first other line are read. The @name is picked up on that line, if
    // it stands there, for telling the layout further down.
    for (std::string_view line; lines.Next(line);) {
        if (line.empty()) continue;
        if (line[0] != '#') {
            if (StartsWith(line, "@name ")) name = std::string(line.substr(6));
            break;
        }
        if (StartsWith(line, ImportedFromNote)) imported = true;
        else if (StartsWith(line, TextDateNote)) date = Note(line, TextDateNote);
        else if (StartsWith(line, VersionNote)) v.Id = Note(line, VersionNote);
        else if (StartsWith(line, LayoutNote)) v.Layout = Note(line, LayoutNote).c_str()[0];
        else if (StartsWith(line, SourceNote)) v.Source = Note(line, SourceNote);
        else if (StartsWith(line, LegalStateNote)) v.LegalState = Note(line, LegalStateNote);
    }
    if (!imported) return std::nullopt;
    // Kept notes are used only with an Id and one of the three layouts. An empty layout note
    // yields a zero character, fails this test and leads to working the facts out afresh.
    if (!v.Id.empty() && (v.Layout == 'U' || v.Layout == 'T' || v.Layout == 'O')) {
        if (!IsoDate(v.LegalState)) v.LegalState.clear();
        v.Articles = SourceArticles(source);
        return v;
    }
    // Imported before versions were kept: an entry of the Journal is named by its reference
    // and has no @title; a consolidated text of the Journal opens with its notice; any other
    // is the Chancellery's.
    char layout = 'U';
    const std::vector<std::string_view> opening = Opening(source);
    // The line feed in the pattern ties @title to the start of a line.
    const bool titled = source.find("\n@title ") != std::string_view::npos;
    if (ParseJournalAddress(name) && !titled)
        layout = 'O';
    else
        for (std::string_view line : opening)
            if (line.find("w sprawie ogłoszenia jednolitego tekstu") != std::string_view::npos) {
                layout = 'T';
                break;
            }
    // The date of an official text's masthead is no legal state; a Chancellery's text's is.
    return VersionFacts(layout, layout == 'U' ? date : std::string(), {}, layout == 'O' ? name : std::string(), source);
}

// Writes lines that VersionOfSource can read back. The import note it also demands is not among
// them, so whoever stores the text has to supply that one.
std::string VersionNotes(const TVersionInfo& v)
{
    std::string notes = std::string(VersionNote) + v.Id + "\n" + LayoutNote + v.Layout + "\n" + SourceNote + v.Source + "\n";
    if (!v.LegalState.empty()) notes += std::string(LegalStateNote) + v.LegalState + "\n";
    return notes;
}

// Sorts the latest legal state first and texts without one last; equal states fall to the Id in
// ascending order. Two versions are thus never each newer than the other, which the sort in
// ActVersions depends on.
bool NewerVersion(const TVersionInfo& a, const TVersionInfo& b)
{
    if (a.LegalState != b.LegalState) {
        if (a.LegalState.empty() || b.LegalState.empty()) return b.LegalState.empty();
        return a.LegalState > b.LegalState;
    }
    return a.Id < b.Id;
}

std::string DateInWords(const std::string& iso)
{
    // Anything but an ISO date comes back unchanged. 2026-05-09 becomes \"9 maja 2026 r.\", the
    // day losing its leading zero through the number.
    if (!IsoDate(iso)) return iso;
    const int month = std::stoi(iso.substr(5, 2)), day = std::stoi(iso.substr(8, 2));
    return std::to_string(day) + " " + std::string(Months[std::size_t(month - 1)]) + " " + iso.substr(0, 4) + " r.";
}

std::string VersionCaption(const TVersionInfo& v)
{
    // Built from the date instead of Source, which for this layout may also carry the long
    // \"Opracowano na podstawie\" line.
    if (v.Layout == 'U')
        return v.LegalState.empty() ? std::string("tekst ujednolicony") : "tekst ujednolicony z " + DateInWords(v.LegalState);
    if (v.Layout == 'T' && !v.LegalState.empty()) return v.Source + ", stan prawny " + DateInWords(v.LegalState);
    return v.Source;
}

int SourceArticles(std::string_view source)
{
    int articles = 0;
    Lines lines(source);
    for (std::string_view line; lines.Next(line);) {
        // Article headings quoted in the footnotes must not be counted.
        if (StartsWith(line, "@footnotes")) break;
        articles += StartsWith(line, "Art. ") || StartsWith(line, "ART. ");
    }
    return articles;
}

std::string SourceName(std::string_view source)
{
    Lines lines(source);
    for (std::string_view line; lines.Next(line);) {
        if (line.empty() || line[0] == '#') continue;
        // The first line that is neither blank nor a note settles it; a @name further down is
        // ignored.
        return StartsWith(line, "@name ") ? std::string(line.substr(6)) : std::string();
    }
    return {};
}

fs::path VersionsPlace(const fs::path& sourcePath)
{
    fs::path place = sourcePath;
    place.replace_extension();
    return place;
}

TActVersions ActVersions(const fs::path& libraryFolder, const std::string& name)
{
    TActVersions act;
    const fs::path sources = libraryFolder / "sources";
    std::vector<fs::path> files;
    std::error_code ec;
    // The error code keeps the walk from throwing; a missing sources folder simply gives no files
    // and an empty result.
    for (fs::recursive_directory_iterator it(sources, ec), end; !ec && it != end; it.increment(ec))
        if (it->path().extension() == ".txt" && it->is_regular_file(ec)) files.push_back(it->path());
    // Directory order is unspecified, so sorting is what makes \"the last\" match below the same
    // on every run.
    std::sort(files.begin(), files.end());
    fs::path shown;
    for (const fs::path& f : files)
        if (SourceName(ReadHead(f)) == name) shown = f; // the last, as the packer would keep it
    if (shown.empty()) return act;
    act.SourcePath = fs::relative(shown, sources, ec);
    const std::optional<TVersionInfo> own = VersionOfSource(ReadFile(shown));
    // A source that was not imported has no version facts: the caller gets its SourcePath with
    // empty Versions and Files.
    if (!own) return act;
    std::vector<std::pair<TVersionInfo, fs::path>> found{{*own, shown}};
    found.front().first.Shown = true;
    const fs::path others = libraryFolder / VersionsFolderName / VersionsPlace(act.SourcePath);
    std::vector<fs::path> kept;
    for (fs::directory_iterator it(others, ec), end; !ec && it != end; it.increment(ec))
        if (it->path().extension() == ".txt" && it->is_regular_file(ec)) kept.push_back(it->path());
    std::sort(kept.begin(), kept.end());
    // A kept text with the shown one's Id is left out, so the shown version is not listed twice.
    for (const fs::path& f : kept)
        if (std::optional<TVersionInfo> v = VersionOfSource(ReadFile(f)); v && v->Id != own->Id) found.emplace_back(*v, f);
    std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return NewerVersion(a.first, b.first); });
    // Versions and Files are filled side by side and share their indexes; anything that reorders
    // one must reorder the other.
    for (auto& [v, f] : found) {
        act.Versions.push_back(v);
        act.Files.push_back(f);
    }
    return act;
}

} // namespace lexoria
