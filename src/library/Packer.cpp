/*
 * Turns annotated text sources into a finished library and installs it. Pack parses each source
 * into a Document of encoded lines, numbers the words of all documents in one dictionary, builds
 * each document's block from those numbers, decodes the blocks again to compare them with the
 * sources, and then groups them into volumes. The steps depend on that order: numbering needs
 * every document parsed, and blocks are moved into the result after the volumes are written. Pack
 * works in memory and reports a bad source as a PackError with its path and line;
 * InstallPackedLibrary writes the result to disk, with the manifest last.
 */
#include "Packer.h"

#include "Manifest.h"

#include "Errors.h"
#include "FileAccess.h"
#include "LineDecoder.h"
#include "References.h"
#include "DataFolder.h"
#include "Folding.h"
#include "Generations.h"

#include <cerrno>
#include <fstream>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <optional>
#include <unordered_map>

namespace lexoria {

namespace {

// Messages are written here in UTF-8 and carried in Windows-1250, as the source text they
// quote is; a text that does not convert stays as it is.
std::string Pl(std::string_view utf8)
{
    std::string out;
    return Utf8ToCp1250(utf8, out) ? out : std::string(utf8);
}

// Word and Marker are tokens of the line; a Mark is punctuation placed between tokens. EncodeChunk
// and BuildBlock rely on this difference.
enum class OpKind { Word, Mark, Marker };

// Word is filled for OpKind::Word and Code for OpKind::Mark; a Marker uses neither.
struct Op {
    OpKind Kind;
    std::string Word;
    std::uint8_t Code = 0;
};

// One source line as BuildBlock replays it: the prefix, then Ops in order, then the end markers.
// SourceLine is kept so that an error found while building or verifying can still name the line.
struct EncodedLine {
    std::size_t SourceLine = 0;
    std::uint8_t Prefix = 0;
    std::vector<Op> Ops;
    // Markers glued to the end of the line are counted here and not put in Ops, where a marker
    // stands between two words.
    std::size_t EndMarkers = 0;
    std::string Text; // the line as it must decode (markers written "[*]")
};

struct Document {
    std::string Path;
    std::size_t NameLine = 0;
    std::string Name;
    TNumerPozycjaDZU Ref;
    // From "@title-lines", 0 without it. It goes into the block, and Pack also takes it as the
    // number of leading lines that form the cited title.
    std::uint8_t TitleByte = 0;
    std::string ListTitle; // "@title": what the list of other acts calls a journal entry
    std::size_t ListTitleLine = 0;
    std::vector<EncodedLine> Lines;
    std::vector<std::vector<EncodedLine>> Footnotes;
    // Markers in the main lines, both between words and at line ends; ParseSource requires as many
    // footnotes.
    std::size_t Markers = 0;
    Bytes Block;
};

// Single-byte marks by byte: the code and its spacing. Marks of two bytes (a space and a
// quotation mark) are never chosen: the text is always written as a word instead.
struct MarkByte {
    // 0 means that the byte is not a mark.
    std::uint8_t Code = 0;
    bool SpaceBefore = true;
    bool SpaceAfter = true;
};

// Inverts PunctuationText once, on first use, so that the encoder splits off exactly the marks the
// decoder knows, with the decoder's own spacing rules.
const std::array<MarkByte, 256>& MarkBytes()
{
    static const std::array<MarkByte, 256> table = [] {
        std::array<MarkByte, 256> t{};
        // The counter is an int because an 8-bit one would wrap after 255 and never end the loop.
        // Code 0 is left out since it stands for "no mark" in the table.
        for (int code = 1; code < 256; ++code) {
            const TPunctuation p = PunctuationText(static_cast<std::uint8_t>(code));
            if (p.Text.size() != 1) continue;
            MarkByte& m = t[static_cast<unsigned char>(p.Text[0])];
            // When several codes write the same byte, the lowest one is kept.
            if (m.Code == 0) m = {static_cast<std::uint8_t>(code), p.SpaceBefore, p.SpaceAfter};
        }
        return t;
    }();
    return table;
}

// A mark that opens: written after a space, with none after it ("(", "/").
bool IsOpening(char c)
{
    // The cast matters: Windows-1250 letters above 127 would be negative indexes where char is
    // signed.
    const MarkByte& m = MarkBytes()[static_cast<unsigned char>(c)];
    return m.Code && m.SpaceBefore && !m.SpaceAfter;
}

// A mark that closes: glued to what stands before it, a space after it (".", ",", ")").
bool IsClosing(char c)
{
    const MarkByte& m = MarkBytes()[static_cast<unsigned char>(c)];
    return m.Code && !m.SpaceBefore && m.SpaceAfter;
}

// Gives 0 for a byte that is no mark, so the encoder calls it just on bytes that passed IsOpening
// or IsClosing.
std::uint8_t CodeOf(char c) { return MarkBytes()[static_cast<unsigned char>(c)].Code; }

bool StartsWith(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }

// The line prefix a main-text line starts with, if any: its kind and how many bytes it takes.
std::pair<std::uint8_t, std::size_t> DetectPrefix(std::string_view line)
{
    // Four bytes are matched but three taken: the full stop stays in the text, where Encode stores
    // it as a closing mark. "Art. 5" gives KindArt and the rest ". 5".
    if (StartsWith(line, "Art.")) return {KindArt, 3};
    if (StartsWith(line, "ART.")) return {KindArtUpper, 3};
    // The paragraph sign counts as a prefix when it stands alone or before a space; "§5" stays an
    // ordinary word.
    if (StartsWith(line, "\xA7") && (line.size() == 1 || line[1] == ' ')) return {KindParagraph, 1};
    // The first heading that fits wins. It has to end at the line end, a space or a closing mark,
    // so that a longer word which merely begins like a heading is not cut in two.
    for (std::uint8_t kind = KindFirstHeading; kind <= KindLastHeading; ++kind) {
        const std::string_view word = PrefixText(kind);
        if (!StartsWith(line, word)) continue;
        if (line.size() == word.size() || line[word.size()] == ' ' || IsClosing(line[word.size()]))
            return {kind, word.size()};
    }
    return {0, 0};
}

// Made anew for each source line, so that Fail can name the line without every check passing it
// along.
class LineEncoder {
public:
    LineEncoder(const std::string& path, std::size_t lineNo) : FPath(path), FLine(lineNo) {}

    [[noreturn]] void Fail(const std::string& message) const { throw PackError(FPath, FLine, message); }

    // Encodes text whose decoding starts with a pending space (after a prefix, or at the start
    // of a footnote line) or with nothing (a main line without a prefix). tokenBefore: a
    // token of this line stands before the text (the prefix).
    EncodedLine Encode(std::string_view text, std::uint8_t prefix, bool footnote)
    {
        EncodedLine line;
        line.SourceLine = FLine;
        line.Prefix = prefix;

        // Markers at the line end.
        std::string_view body = text;
        // Strips from the right, so "tekst[*][*]" leaves "tekst" and EndMarkers 2. With "tekst
        // [*]" a space is left at the end, which the check below refuses.
        while (body.size() >= 3 && body.substr(body.size() - 3) == MarkerText) {
            body.remove_suffix(3);
            ++line.EndMarkers;
        }
        if (footnote && (line.EndMarkers || body.find(MarkerText) != std::string_view::npos))
            Fail(Pl("znaczniki przypisów stoją w wierszach dokumentu, nie w przypisach"));
        if (!body.empty() && body.back() == ' ')
            Fail(Pl(line.EndMarkers ? "znacznik na końcu wiersza stoi tuż po tekście, bez spacji"
                                    : "wiersz nie może kończyć się spacją"));

        // The prefix is a token itself, so marks may follow it directly, and a line made of a
        // prefix alone is valid.
        bool tokenBefore = prefix != 0;
        if (prefix != 0) {
            // The prefix leaves a space pending: the rest starts with that space, or with
            // closing marks that take its place.
            if (!body.empty() && body[0] == ' ') {
                body.remove_prefix(1);
            } else {
                // For "Art. 5" the rest is ". 5": n becomes 1, the full stop is stored as a mark,
                // the space is dropped and "5" goes on to the word loop. "Art.5" is refused
                // because no space follows the mark.
                std::size_t n = 0;
                while (n < body.size() && IsClosing(body[n])) ++n;
                if (n == 0 && !body.empty()) Fail(Pl("po początku wiersza (Art., §, nagłówku) musi stać spacja albo kropka"));
                for (std::size_t i = 0; i < n; ++i) line.Ops.push_back({OpKind::Mark, {}, CodeOf(body[i])});
                body.remove_prefix(n);
                if (!body.empty()) {
                    if (body[0] != ' ') Fail(Pl("po znakach za początkiem wiersza musi stać spacja"));
                    body.remove_prefix(1);
                }
            }
        }

        std::size_t start = 0;
        while (start < body.size()) {
            const std::size_t space = body.find(' ', start);
            const std::string_view chunk = body.substr(start, space == std::string_view::npos ? std::string_view::npos : space - start);
            // An empty chunk comes from two spaces in a row, or from a space at the start of the
            // text. The decoder sets the spaces itself, so an extra one would be lost.
            if (chunk.empty()) Fail(Pl("dwóch spacji z rzędu nie da się zapisać; napisz jedną"));
            EncodeChunk(chunk, tokenBefore, line.Ops);
            // Each chunk that does not fail adds a word or a marker, so a token now stands before
            // the next one.
            tokenBefore = true;
            if (space == std::string_view::npos) break;
            start = space + 1;
            if (start == body.size()) Fail(Pl("wiersz nie może kończyć się spacją"));
        }
        // Catches a line without a prefix that has no words, such as one made of end markers
        // alone.
        if (!tokenBefore) Fail(Pl("wiersz musi mieć co najmniej jedno słowo"));
        if (!line.Ops.empty() && line.Ops.back().Kind == OpKind::Marker)
            Fail(Pl("po znaczniku między słowami musi stać słowo"));
        // A provisional value: ParseSource replaces it with the full decoded form, since the
        // prefix, the footnote number and the indent are not known here.
        line.Text = std::string(text);
        return line;
    }

private:
    // Splits one space-free piece into opening marks, a word and closing marks. After another
    // token, "(tekst)," becomes the mark "(", the word "tekst" and the marks ")" and ","; at the
    // start of a line without a prefix, "(" stays in the word as "(tekst".
    void EncodeChunk(std::string_view chunk, bool tokenBefore, std::vector<Op>& ops)
    {
        if (chunk == MarkerText) {
            if (!tokenBefore) Fail(Pl("wiersz nie może zaczynać się znacznikiem przypisu"));
            // Several markers in a row are accepted at the line end only, where EndMarkers counts
            // them.
            if (!ops.empty() && ops.back().Kind == OpKind::Marker)
                Fail(Pl("między dwoma słowami może stać tylko jeden znacznik"));
            ops.push_back({OpKind::Marker, {}, 0});
            return;
        }
        // A marker inside a longer piece would otherwise be stored as plain characters and not
        // counted as a footnote marker.
        if (chunk.find(MarkerText) != std::string_view::npos)
            Fail(Pl("znacznik stoi na końcu wiersza tuż po tekście albo między dwoma słowami, ze spacją z każdej strony"));
        // Opening marks before the word (only when a token of this line stands before them,
        // since a group of marks follows a token) and closing marks after it; what is left
        // is the word. A chunk that is all marks is stored as a word.
        std::size_t left = 0, right = chunk.size();
        if (tokenBefore)
            while (left < right && IsOpening(chunk[left])) ++left;
        while (right > left && IsClosing(chunk[right - 1])) --right;
        // With "()" or "..." the two loops meet and no word is left between the marks, so the
        // whole chunk becomes the word and no marks are written.
        if (left == right) {
            left = 0;
            right = chunk.size();
        }
        for (std::size_t i = 0; i < left; ++i) ops.push_back({OpKind::Mark, {}, CodeOf(chunk[i])});
        const std::string_view word = chunk.substr(left, right - left);
        // Measured after the marks are split off, so a chunk may be longer than its word. One
        // character is one byte here, as the text is Windows-1250.
        if (word.size() > 255) Fail(Pl("słowa dłuższego niż 255 znaków nie da się zapisać"));
        ops.push_back({OpKind::Word, std::string(word), 0});
        for (std::size_t i = right; i < chunk.size(); ++i) ops.push_back({OpKind::Mark, {}, CodeOf(chunk[i])});
    }

    std::string FPath;
    std::size_t FLine;
};

// Removes line endings but keeps trailing spaces, which Encode has to see in order to refuse them.
std::string_view Trimmed(std::string_view s)
{
    while (!s.empty() && (s.back() == '\r' || s.back() == '\n')) s.remove_suffix(1);
    return s;
}

// Reads a source in three sections that only move forward: the name, the main lines with their
// commands, and the footnotes. Checks that need the whole document, such as the marker count and
// the name, follow the loop.
Document ParseSource(const TSourceFile& source)
{
    Document doc;
    doc.Path = source.Path;
    enum { BeforeName, Body, Footnotes } section = BeforeName;
    for (std::size_t i = 0; i < source.Lines.size(); ++i) {
        const std::size_t lineNo = i + 1;
        const std::string_view raw = Trimmed(source.Lines[i]);
        // Skipped lines still count in lineNo, so errors point at the real line. A main line that
        // begins with "#" needs a backslash before it.
        if (raw.empty() || raw[0] == '#') continue;
        if (section == BeforeName) {
            if (!StartsWith(raw, "@name ")) throw PackError(doc.Path, lineNo, Pl("pierwszy wiersz to \"@name\" i nazwa dokumentu"));
            doc.Name = std::string(raw.substr(6));
            doc.NameLine = lineNo;
            section = Body;
            continue;
        }
        if (section == Body && StartsWith(raw, "@title-lines")) {
            const std::string_view n = raw.substr(12);
            // Stays -1 unless a space and one to three digits follow the command, so one range
            // check below covers both bad syntax and numbers above 255, which would not fit the
            // byte.
            int value = -1;
            if (n.size() >= 2 && n[0] == ' ' && n.size() <= 4 &&
                std::all_of(n.begin() + 1, n.end(), [](char c) { return c >= '0' && c <= '9'; }))
                value = std::stoi(std::string(n.substr(1)));
            if (value < 0 || value > 255 || !doc.Lines.empty())
                throw PackError(doc.Path, lineNo, Pl("\"@title-lines N\" (N od 0 do 255) stoi przed wierszami dokumentu"));
            doc.TitleByte = static_cast<std::uint8_t>(value);
            continue;
        }
        if (section == Body && StartsWith(raw, "@title ")) {
            const std::string_view title = raw.substr(7);
            // A filled ListTitle is the sign that the command was already met, which works because
            // an empty title is refused.
            if (!doc.Lines.empty() || !doc.ListTitle.empty() || title.empty() || title.front() == ' ' || title.back() == ' ')
                throw PackError(doc.Path, lineNo, Pl("\"@title TYTUŁ\" stoi raz, przed wierszami dokumentu"));
            doc.ListTitle = std::string(title);
            doc.ListTitleLine = lineNo;
            continue;
        }
        if (section == Body && raw == "@footnotes") {
            section = Footnotes;
            continue;
        }
        // Also reached by the known commands once the footnotes have begun, a second "@footnotes"
        // among them.
        if (raw[0] == '@') throw PackError(doc.Path, lineNo, Pl("nieznane polecenie po \"@\""));
        LineEncoder encoder(doc.Path, lineNo);
        if (section == Body) {
            std::string_view text = raw;
            std::pair<std::uint8_t, std::size_t> prefix{0, 0};
            // The backslash is dropped and prefix detection skipped, so "\Art. 5" is stored as
            // plain words; it likewise lets a line begin with "#" or "@".
            if (text[0] == '\\')
                text.remove_prefix(1);
            else
                prefix = DetectPrefix(text);
            EncodedLine line = encoder.Encode(text.substr(prefix.second), prefix.first, false);
            // Puts the prefix back: Verify joins all runs of the decoded line, the prefix
            // included.
            line.Text = std::string(text);
            for (const Op& op : line.Ops) doc.Markers += op.Kind == OpKind::Marker;
            doc.Markers += line.EndMarkers;
            doc.Lines.push_back(std::move(line));
        } else if (raw[0] == '*') {
            // "* text", or with the number the act gives the footnote ("*7 text"), or a note
            // in the margin ("*m text"): those two keep it in a word of their own.
            const std::size_t space = raw.find(' ');
            // What stands between "*" and the first space: empty for "* text", "7" for "*7 text",
            // "m" for a margin note.
            const std::string_view label = raw.substr(1, space == std::string_view::npos ? std::string_view::npos : space - 1);
            const bool number = !label.empty() && label.size() <= 5 &&
                                std::all_of(label.begin(), label.end(), [](char c) { return c >= '0' && c <= '9'; });
            if (space == std::string_view::npos || space + 1 >= raw.size() || (!label.empty() && !number && label != MarginNoteLabel))
                throw PackError(doc.Path, lineNo,
                                Pl("przypis zaczyna się od \"* \", \"*N \" (N: jego numer w akcie) albo \"*m \" (uwaga na "
                                   "marginesie), a po nich tekst"));
            const std::string_view text = raw.substr(space + 1);
            // (a text read from UTF-8 never holds it; a library's own bytes might)
            if (text[0] == FootnoteNumberByte) throw PackError(doc.Path, lineNo, Pl("tekst przypisu zaczyna się od bajtu 0x81"));
            // Added before the label is worked out below, so that Footnotes.size() is already this
            // footnote's number, counted from 1.
            doc.Footnotes.emplace_back();
            // The label is joined to the marker byte as one word before the text, so "*7 tekst" is
            // encoded as two words and decodes as "(7)  tekst".
            EncodedLine line = label.empty() ? encoder.Encode(text, 0, true)
                                             : encoder.Encode(FootnoteNumberByte + std::string(label) + " " + std::string(text), 0, true);
            const std::string shown = label.empty()                ? std::to_string(doc.Footnotes.size())
                                      : label == MarginNoteLabel ? std::string(MarginNoteText)
                                                                 : std::string(label);
            line.Text = "(" + shown + ")  " + std::string(text);
            doc.Footnotes.back().push_back(std::move(line));
        } else if (StartsWith(raw, "  ") && !doc.Footnotes.empty()) {
            EncodedLine line = encoder.Encode(raw.substr(2), 0, true);
            // A continuation line is indented by two spaces in the source but decodes with one.
            line.Text = " " + std::string(raw.substr(2));
            doc.Footnotes.back().push_back(std::move(line));
        } else {
            throw PackError(doc.Path, lineNo, Pl("przypis zaczyna się od \"* \", a ciąg dalszy to wiersze wcięte o dwie spacje"));
        }
    }
    if (section == BeforeName) throw PackError(doc.Path, 1, Pl("brak wiersza \"@name\""));
    if (doc.Lines.empty()) throw PackError(doc.Path, doc.NameLine, Pl("dokument nie ma wierszy"));
    // Markers carry no number of their own; they are matched with the footnotes by order, so the
    // two counts have to agree.
    if (doc.Markers != doc.Footnotes.size())
        throw PackError(doc.Path, doc.NameLine,
                        Pl("dokument ma znaczników przypisów: ") + std::to_string(doc.Markers) + Pl(", a przypisów: ") +
                            std::to_string(doc.Footnotes.size()));

    try {
        ParseReference(doc.Name, doc.Ref);
    } catch (const ConvertError& e) {
        throw PackError(doc.Path, doc.NameLine, Pl("nazwa nie jest poprawna: ") + Pl(e.Polish()));
    }
    if (doc.Ref.Volume == CodesVolume) {
        // The name is rebuilt from the parsed reference and compared, so a spelling that parses
        // but differs from the official form is refused.
        if (EntryTitle(CodesVolume, {0, doc.Ref.Number, doc.Ref.Position, 0}) != doc.Name)
            throw PackError(doc.Path, doc.NameLine, Pl("to ani tytuł kodeksu z tablicy kodeksów, ani dziennik"));
        if (!doc.ListTitle.empty())
            throw PackError(doc.Path, doc.ListTitleLine, Pl("kodeks ma tytuł z tablicy kodeksów; \"@title\" jest dla innych aktów"));
    } else {
        // Pack makes the volume's file name from this text, so nothing but digits may pass.
        const bool digits = !doc.Ref.Volume.empty() &&
                            std::all_of(doc.Ref.Volume.begin(), doc.Ref.Volume.end(), [](char c) { return c >= '0' && c <= '9'; });
        if (!digits || EntryTitle(doc.Ref.Volume, {0, doc.Ref.Number, doc.Ref.Position, 0}) != doc.Name)
            throw PackError(doc.Path, doc.NameLine, Pl("dziennik zapisuje się Dz.U.ROK.NUMER.POZYCJA"));
    }
    return doc;
}

// Replays the encoded lines into a BlockBuilder and stores the bytes in doc.Block. The numbers
// must hold every word of the document, since at() throws for a missing one and that exception is
// not caught here; Pack collects them from the same lines.
void BuildBlock(Document& doc, const std::unordered_map<std::string, std::uint32_t>& numbers)
{
    BlockBuilder b(doc.TitleByte);
    auto emit = [&](const EncodedLine& line) {
        for (const Op& op : line.Ops) {
            switch (op.Kind) {
            case OpKind::Word: b.Word(numbers.at(op.Word)); break;
            case OpKind::Mark: b.Mark(op.Code); break;
            case OpKind::Marker: b.Marker(); break;
            }
        }
        for (std::size_t m = 0; m < line.EndMarkers; ++m) b.Marker();
        b.EndLine();
    };
    // The line being built, so that a BuildError can name it. It is null while the block as a
    // whole is finished and written, and the error then points at the "@name" line.
    const EncodedLine* current = nullptr;
    try {
        for (const EncodedLine& line : doc.Lines) {
            current = &line;
            b.BeginLine(line.Prefix);
            emit(line);
        }
        for (const auto& footnote : doc.Footnotes) {
            for (std::size_t i = 0; i < footnote.size(); ++i) {
                current = &footnote[i];
                // The first line opens a new footnote and the others continue it; the decoder
                // writes the two differently.
                if (i == 0)
                    b.BeginFootnote();
                else
                    b.BeginFootnoteLine();
                emit(footnote[i]);
            }
        }
        current = nullptr;
        doc.Block = WriteBlock(b.Finish());
    } catch (const BuildError& e) {
        throw PackError(doc.Path, current ? current->SourceLine : doc.NameLine, Pl(e.what()));
    }
}

// Decodes every block again and compares it with its source, line by line.
void Verify(const std::vector<Document>& docs, const Bytes& dictionary)
{
    CollectingSink sink;
    TPliki pliki(sink);
    pliki.LoadDictionaryFrom(dictionary);
    for (const Document& doc : docs) {
        TStringList mainLines, footnoteLines;
        TPlik plik;
        pliki.SetWorkBuffer(doc.Block);
        pliki.DecodeBlock(mainLines, footnoteLines, LineMode::Collect, plik);
        if (!sink.Messages.empty()) throw PackError(doc.Path, doc.NameLine, Pl("zapisany blok nie odczytuje się czysto"));
        for (std::size_t i = 0; i < doc.Lines.size(); ++i) {
            std::string got;
            // A missing line leaves got empty, which differs from the source because an encoded
            // line has some text.
            if (i < plik.size())
                for (TTekst run : plik[i]) got += run.Kind == KindMarker ? std::string(MarkerText) : std::string(run.Text);
            if (got != doc.Lines[i].Text)
                throw PackError(doc.Path, doc.Lines[i].SourceLine,
                                Pl("wiersza nie da się zapisać dokładnie; czytałby się \"") + got + "\"");
        }
        // Too few lines have already failed in the loop above, so this catches extra ones.
        if (plik.size() != doc.Lines.size()) throw PackError(doc.Path, doc.NameLine, Pl("przy zapisie zmieniła się liczba wierszy"));
        // Walks the flat list of footnote lines, where an empty string stands before each
        // footnote. Footnotes of two and one lines take five strings: empty, line, line, empty,
        // line.
        std::size_t k = 0;
        for (const auto& footnote : doc.Footnotes) {
            for (std::size_t i = 0; i < footnote.size(); ++i) {
                if (i == 0) {
                    if (k >= footnoteLines.size() || !footnoteLines[k].empty())
                        throw PackError(doc.Path, footnote[i].SourceLine, Pl("przypisu nie da się zapisać dokładnie"));
                    ++k;
                }
                const std::string got = k < footnoteLines.size() ? footnoteLines[k] : std::string();
                if (got != footnote[i].Text)
                    throw PackError(doc.Path, footnote[i].SourceLine,
                                    Pl("wiersza przypisu nie da się zapisać dokładnie; czytałby się \"") + got + "\"");
                ++k;
            }
        }
        if (k != footnoteLines.size()) throw PackError(doc.Path, doc.NameLine, Pl("przy zapisie zmieniły się przypisy"));
    }
}

} // namespace

// Builds the whole library or throws; nothing is written to disk. Sources may come in any order,
// but two of them may not describe the same act.
TPackedLibrary Pack(const std::vector<TSourceFile>& sources)
{
    std::vector<Document> docs;
    docs.reserve(sources.size());
    // Maps volume, number and position to the source path, so that the error for a duplicate can
    // name both files.
    std::map<std::pair<std::string, std::pair<int, int>>, std::string> seen;
    for (const TSourceFile& s : sources) {
        Document doc = ParseSource(s);
        const auto key = std::make_pair(doc.Ref.Volume, std::make_pair(int(doc.Ref.Number), int(doc.Ref.Position)));
        if (auto it = seen.find(key); it != seen.end())
            throw PackError(doc.Path, doc.NameLine, Pl("dokument ") + doc.Name + Pl(" jest też w ") + it->second);
        seen.emplace(key, doc.Path);
        docs.push_back(std::move(doc));
    }
    if (docs.empty()) throw PackError(Pl("(źródła)"), 0, Pl("nie ma dokumentów do spakowania"));

    // One dictionary for the whole library, commonest words first, so that most blocks
    // get by with narrow word numbers.
    std::unordered_map<std::string, std::uint64_t> frequency;
    auto countWords = [&](const EncodedLine& line) {
        for (const Op& op : line.Ops)
            if (op.Kind == OpKind::Word) ++frequency[op.Word];
    };
    TPackedLibrary result;
    for (const Document& doc : docs) {
        for (const auto& line : doc.Lines) countWords(line);
        for (const auto& footnote : doc.Footnotes)
            for (const auto& line : footnote) countWords(line);
        result.Lines += doc.Lines.size();
    }
    std::vector<std::pair<std::string, std::uint64_t>> words(frequency.begin(), frequency.end());
    // Words of equal frequency are ordered by their bytes. The hash map's own order is
    // unspecified, and without this rule the same sources could give different dictionaries.
    std::sort(words.begin(), words.end(), [](const auto& a, const auto& b) {
        return a.second != b.second ? a.second > b.second : a.first < b.first;
    });
    std::unordered_map<std::string, std::uint32_t> numbers;
    std::vector<std::string> dictionary;
    for (auto& [word, count] : words) {
        // A word's number is its index in the dictionary, counted from 0, so the number has to be
        // taken before the word is added.
        numbers.emplace(word, static_cast<std::uint32_t>(dictionary.size()));
        dictionary.push_back(word);
    }
    result.Dictionary = WriteDictionary(dictionary);
    result.Words = dictionary.size();

    for (Document& doc : docs) BuildBlock(doc, numbers);
    Verify(docs, result.Dictionary);

    // Holds pointers into docs, which must not grow or be reordered from here on.
    std::map<std::string, std::vector<const Document*>> volumes;
    for (const Document& doc : docs) volumes[doc.Ref.Volume].push_back(&doc);
    for (auto& [volume, members] : volumes) {
        std::sort(members.begin(), members.end(), [](const Document* a, const Document* b) {
            return std::pair(a->Ref.Number, a->Ref.Position) < std::pair(b->Ref.Number, b->Ref.Position);
        });
        std::vector<TVolumeRecord> records;
        for (const Document* doc : members) {
            records.push_back({doc->Ref.Number, doc->Ref.Position, 0, doc->Block});
            if (volume != CodesVolume) {
                result.Availability.push_back(doc->Name + ".txt");
                // The entry's title in its availability file, so that a list of the entries
                // held can name them without reading their volumes.
                std::vector<std::string> title;
                // Stops at the last line if the source promises more title lines than it has: with
                // 3 promised and 2 present, both are taken.
                for (std::size_t i = 0; i < doc->TitleByte && i < doc->Lines.size(); ++i) title.push_back(doc->Lines[i].Text);
                // An entry without a usable title gets no record in Titles, and AvailabilityBytes
                // then leaves that part out.
                if (std::string cited = CitedTitle(title); !cited.empty()) result.Titles[doc->Name + ".txt"] = std::move(cited);
                if (!doc->ListTitle.empty()) result.ListTitles[doc->Name + ".txt"] = doc->ListTitle;
            }
        }
        try {
            result.Volumes[volume + ".rdu"] = WriteVolume(records);
        } catch (const BuildError& e) {
            // The error concerns the volume as a whole, so it is reported at its first document in
            // sorted order.
            throw PackError(members.front()->Path, members.front()->NameLine, Pl(e.what()));
        }
    }
    // Moving empties the documents' blocks, so this has to come after the loop that writes the
    // volumes from them.
    for (Document& doc : docs) result.Blocks.emplace(doc.Name, std::move(doc.Block));
    result.Documents = docs.size();
    return result;
}

// Joins the title lines into one, without footnote markers and "^" signs. A first line in capitals
// is toned down to initial capitals, so "KODEKS PRACY[*]" gives "Kodeks Pracy"; the later lines
// keep their case.
std::string CitedTitle(const std::vector<std::string>& titleLines)
{
    std::string title;
    for (std::size_t n = 0; n < titleLines.size(); ++n) {
        std::string part;
        for (std::size_t i = 0; i < titleLines[n].size(); ++i) {
            if (titleLines[n].compare(i, 3, "[*]") == 0) {
                // Two here and one from the loop skip the three bytes of the marker.
                i += 2;
                continue;
            }
            if (titleLines[n][i] != '^') part += titleLines[n][i];
        }
        // Single spaces, none at the ends (a marker between words leaves two).
        std::string tidy;
        for (char c : part)
            if (c != ' ' || (!tidy.empty() && tidy.back() != ' ')) tidy += c;
        while (!tidy.empty() && tidy.back() == ' ') tidy.pop_back();
        // In capitals: a capital letter, and no small one.
        const std::string lower = LowerCase(tidy);
        // True at first if lowering changes anything, which means there is a capital. The loop
        // then looks for a letter that lowering leaves as it is, a small one; digits are passed
        // over, as they have no case.
        bool capitals = lower != tidy;
        for (std::size_t i = 0; i < tidy.size() && capitals; ++i) {
            const std::uint8_t c = std::uint8_t(tidy[i]);
            capitals = !(IsWordByte(c) && !(c >= '0' && c <= '9') && lower[i] == tidy[i]);
        }
        if (n == 0 && capitals) {
            std::string cited = lower;
            // Takes the original byte back at the start of each word; tidy has single spaces, so a
            // word starts at 0 or right after a space.
            for (std::size_t k = 0; k < tidy.size(); ++k)
                if (k == 0 || tidy[k - 1] == ' ') cited[k] = tidy[k];
            tidy = std::move(cited);
        }
        if (!tidy.empty()) title += (title.empty() ? "" : " ") + tidy;
    }
    return title;
}

// The cited title comes first, then the list title on a line of its own. With a list title alone
// the file starts with an empty line, which keeps the two apart; with neither it is empty.
Bytes AvailabilityBytes(const TPackedLibrary& library, const std::string& name)
{
    std::string text;
    if (const auto cited = library.Titles.find(name); cited != library.Titles.end()) text = cited->second;
    if (const auto listed = library.ListTitles.find(name); listed != library.ListTitles.end())
        text += "\n" + listed->second + "\n";
    Bytes bytes;
    for (char c : text) bytes.push_back(std::byte(std::uint8_t(c)));
    return bytes;
}

namespace {

void WriteBytes(const std::filesystem::path& file, const Bytes& bytes) { WriteNewFileSynced(file, bytes.data(), bytes.size()); }

} // namespace

// Reads a UTF-8 source into Windows-1250 lines. Blank lines are kept too, so that an index in
// Lines still gives the line number in the file.
TSourceFile ReadSourceFile(const std::filesystem::path& file)
{
    TSourceFile source;
    std::string path;
    // Messages quote sources in Windows-1250.
    source.Path = Utf8ToCp1250(file.string(), path) ? path : file.string();
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw FileOpenError("Cannot open file \"" + file.string() + "\"",
                            "nie można otworzyć pliku \"" + file.string() + "\": " + CannotOpenReason(file, errno));
    std::size_t lineNo = 0;
    for (std::string utf8; std::getline(in, utf8);) {
        ++lineNo;
        if (!utf8.empty() && utf8.back() == '\r') utf8.pop_back();
        std::string text;
        if (!Utf8ToCp1250(utf8, text))
            throw PackError(source.Path, lineNo, Pl("to nie jest UTF-8 albo jest tu znak, którego nie ma w Windows-1250"));
        source.Lines.push_back(std::move(text));
    }
    return source;
}

std::vector<TSourceFile> ReadSources(const std::filesystem::path& folder)
{
    namespace fs = std::filesystem;
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file() && entry.path().extension() == ".txt") files.push_back(entry.path());
    // Directory order is unspecified; sorting makes the order of documents, and which of two
    // duplicates is reported, the same on each run.
    std::sort(files.begin(), files.end());
    std::vector<TSourceFile> sources;
    for (const fs::path& file : files) sources.push_back(ReadSourceFile(file));
    return sources;
}

// Writes the library into the folder that InstallGeneration provides. The alsoStage callback may
// be empty; it can add files of its own before the manifest is written.
void InstallPackedLibrary(const TPackedLibrary& library, const std::filesystem::path& outputDir,
                          const std::function<void(const std::filesystem::path& staging)>& alsoStage)
{
    namespace fs = std::filesystem;
    InstallGeneration(outputDir, [&](const fs::path& generation) {
        const fs::path data = generation / DataFolderName;
        fs::create_directories(data / "Dzienniki Ustaw");
        WriteBytes(generation / DictionaryFileName, library.Dictionary);
        for (const auto& [name, bytes] : library.Volumes) WriteBytes(data / name, bytes);
        for (const auto& name : library.Availability) WriteBytes(data / "Dzienniki Ustaw" / name, AvailabilityBytes(library, name));
        // Files added here are not put on the manifest. CheckLibraryFiles refuses a library with
        // an unlisted ".rdu" volume in the data folder or an unlisted ".txt" among the journal
        // entries, so the callback must not add such files.
        if (alsoStage) alsoStage(generation);
        // The list of what belongs together comes last: a library that has it was written whole.
        TManifestWriter manifest;
        // Listed under the fixed name that ParseManifest looks for, whatever the path of the
        // dictionary. The sizes and digests here are taken from the bytes in memory, not read back
        // from disk.
        manifest.Add(ManifestDictionary, library.Dictionary.data(), library.Dictionary.size());
        for (const auto& [name, bytes] : library.Volumes) manifest.Add(name, bytes.data(), bytes.size());
        for (const auto& name : library.Availability) {
            // Built a second time from the unchanged library, so the digest matches the file
            // written above. Empty entries are listed as well, since the check expects every
            // journal entry file on the list.
            const Bytes bytes = AvailabilityBytes(library, name);
            manifest.Add("Dzienniki Ustaw/" + name, bytes.data(), bytes.size());
        }
        const std::string text = manifest.Text();
        WriteNewFileSynced(data / ManifestFileName, text.data(), text.size());
    });
}

} // namespace lexoria
