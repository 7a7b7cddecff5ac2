#pragma once
// Saving a document model to files: HTML with the marker pictures as BMP files beside it,
// or plain text. These are the only files the program writes.

#include "SafeWrite.h"
#include "TextFiles.h"
#include "Writers.h"

#include "SystemReason.h"

#include <QPageLayout>
#include <QPalette>
#include <QString>

#include <filesystem>

namespace lexoria {

// Writes fileName and, beside it, one BMP per distinct picture named imagePrefix + n +
// ".bmp" (n from 1; an existing file is replaced, a read-only one skipped). False when the
// file could not be written, with the reason in error; nothing is then left under fileName
// but what was there before.
// notes: written after the text (HtmlDocument, TextDocument); none for the given save.
bool SaveAsHtml(const TRVDocument& view, const TRVStyle& styles, const std::filesystem::path& fileName,
                std::string_view title, std::string_view imagePrefix, bool overwriteImages,
                const ColorResolver& colors, std::string* error = nullptr, const TNotes& notes = {});

// Writes the document's lines fromLine..toLine (counted through the whole document from 0;
// toLine -1: to the end), laid out for the page, as a PDF file of real text: white pages,
// no heading left alone at the foot of a page, its title the document's, its creator
// Lexoria. Written under a temporary name and moved into place when complete, as the other
// saves.
// notes: the note of each marker picture, in order, set at the foot of the marker's page.
bool SaveAsPdf(const TRVDocument& view, const TRVStyle& styles, const QPalette& palette, const QPageLayout& page,
               const std::filesystem::path& fileName, const QString& title, int first = 0, int last = 0,
               std::string* error = nullptr, const std::vector<TStringList>* notes = nullptr);
// An A4 page, portrait: what a PDF is laid out for when there is no printer to ask.
QPageLayout A4Page();

} // namespace lexoria
