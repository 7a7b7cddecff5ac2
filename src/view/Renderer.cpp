#include "Renderer.h"

#include <string>

namespace lexoria {

namespace {

bool IsHeadingKind(int k) { return k >= KindFirstHeading && k <= KindLastHeading; }

// A line of text that opens with a numbered point ("1. Na podstawie …", "2) …"). A heading's
// further lines are its name, which never starts so; such a line is the body that follows a
// title block with no article in between: the notice an official consolidated text opens
// with, whose points would otherwise all be drawn as one long centred heading.
bool NumberedPoint(const TWiersz& line)
{
    const std::string_view text = line[0].Text;
    std::size_t i = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
    return i > 0 && i + 1 < text.size() && (text[i] == '.' || text[i] == ')') && text[i + 1] == ' ';
}

class LineRenderer {
public:
    LineRenderer(TRVDocument& view, TStringList& contents, TAktywne& aktywne, std::vector<std::int32_t>* checkpoints)
        : FView(view), FContents(contents), FAktywne(aktywne), FEntryCheckpoints(checkpoints) {}

    void Line(const TWiersz& line)
    {
        const int k = line[0].Kind;
        if ((k >= KindArtUpper && k <= KindParagraph) || (FInHeading && k == KindText && NumberedPoint(line))) {
            FInHeading = false;
            FHeadingCount = 0;
        } else if (IsHeadingKind(k)) {
            FInHeading = true;
            ++FHeadingCount;
        }
        std::string heading;
        for (std::size_t j = 0; j < line.size(); ++j) {
            const TTekst run = line[j];
            if (FInHeading) heading.append(run.Text);
            if (run.Kind == KindMarker) {
                if (FInHeading) {
                    // Marker flush: the heading so far is its own centred line; the
                    // checkpoint goes below it.
                    FView.AppendCentredLine(heading, HeadingStyle);
                    FEntryMade = false;
                    if (!heading.empty()) ContentsEntry(k, heading);
                    if (FHeadingCount == 1 && k >= 6 && k <= 21) Checkpoint();
                    heading.clear();
                }
                FAktywne.push_back(FMarker++);
                FView.AppendHotspot(MarkerImageIndex, MainImageList, false);
            } else if (!FInHeading) {
                FView.AppendText(run.Text, BodyStyle);
            } else if (j + 1 == line.size()) {
                // End-of-line flush: the checkpoint goes above the heading's line.
                FEntryMade = false;
                if (!heading.empty()) {
                    ContentsEntry(k, heading);
                    if (FHeadingCount == 1 && k >= 6 && k <= 23) Checkpoint();
                }
                FView.AppendCentredLine(heading, HeadingStyle);
                heading.clear();
            }
        }
        FView.AppendTextNewLine(" ", BodyStyle);
    }

private:
    void Checkpoint()
    {
        // The entry made by this flush, if any, leads to this checkpoint.
        if (FEntryCheckpoints && FEntryCheckpoints->size() == FContents.size() && FEntryMade)
            FEntryCheckpoints->back() = FCheckpoints;
        FView.AddCheckpoint(std::to_string(FCheckpoints++));
        FHeadingCount = 0;
    }

    void ContentsEntry(int k, const std::string& text)
    {
        const std::size_t before = FContents.size();
        AddEntry(k, text);
        FEntryMade = FContents.size() > before;
        if (FEntryCheckpoints && FEntryMade) FEntryCheckpoints->resize(FContents.size(), -1);
    }

    void AddEntry(int k, const std::string& text)
    {
        if (k >= 22 && k <= 23) {
            // Only the document's first "Konstytucja" heading is listed.
            if (FKonstytucja) FContents.push_back(text);
            FKonstytucja = false;
            return;
        }
        if (!IsHeadingKind(k)) return;
        const std::size_t indent = std::size_t((k - KindFirstHeading) / 2) * 3;
        FContents.push_back(std::string(indent, ' ') + text);
    }

    TRVDocument& FView;
    TStringList& FContents;
    TAktywne& FAktywne;
    std::vector<std::int32_t>* FEntryCheckpoints;
    bool FEntryMade = false;
    bool FInHeading = false;
    // Heading lines since the last body line or checkpoint; a checkpoint is added only while this
    // is 1.
    int FHeadingCount = 0;
    int FCheckpoints = 0;
    std::int32_t FMarker = 1;
    bool FKonstytucja = true;
};

} // namespace

void RenderLines(const TPlik& plik, TRVDocument& view, TStringList& contents, TAktywne& aktywne,
                 const std::function<void(int percent)>& progress, TRenderMap* map)
{
    if (const TDecodedDocument* doc = plik.Document()) {
        // About one item a run and one a line; the runs' text and a space a line.
        view.Reserve(view.ItemCount() + doc->Runs.size() + doc->LineStarts.size(),
                     doc->Text.Size() + doc->LineStarts.size());
    }
    LineRenderer renderer(view, contents, aktywne, map ? &map->ContentsCheckpoints : nullptr);
    const std::size_t count = plik.size();
    int shown = -1;
    for (std::size_t i = 0; i < count; ++i) {
        const TWiersz line = plik[i];
        if (map) map->LineItems.push_back(std::uint32_t(view.ItemCount()));
        if (!line.empty()) renderer.Line(line);
        // Entries this line added to the table of contents come from it.
        if (map) {
            map->ContentsLines.resize(contents.size(), std::uint32_t(i));
            map->ContentsCheckpoints.resize(contents.size(), -1);
        }
        if (progress) {
            const int percent = int((i + 1) * 100 / count);
            if (percent != shown) {
                shown = percent;
                progress(percent);
            }
        }
    }
}

} // namespace lexoria
