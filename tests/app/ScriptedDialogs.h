/*
 * The overrides answer from public fields that a test fills before the action that asks, and some
 * keep the question for the test to check afterwards. OkCancel uses its answers up one by one,
 * while the other choices stay and answer later calls too.
 */
#pragma once
// Dialogs answered by a script, for driving the main window in tests.

#include "Dialogs.h"

#include <QDialog>
#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <optional>
#include <vector>

namespace lexoria::test {

class ScriptedDialogs final : public Dialogs {
public:
    // Message and Error share this list in call order; the "error: " prefix tells them apart.
    std::vector<QString> Messages;
    std::deque<bool> OkCancelAnswers;
    std::optional<TFontChoice> Font;
    std::optional<TSaveChoice> Save;
    bool Replace = true;
    QString LastQuestion;
    BoxIcon LastQuestionIcon = BoxIcon::None;

    void Message(QWidget*, const QString& text) override { Messages.push_back(text); }
    bool OkCancel(QWidget*, const QString& caption, const QString& text, BoxIcon icon) override
    {
        LastQuestion = caption + "|" + text;
        LastQuestionIcon = icon;
        // Answers {false, true} refuse the first question and accept the second; once the queue is
        // empty, where front() would be undefined, the answer is false.
        const bool answer = OkCancelAnswers.empty() ? false : OkCancelAnswers.front();
        if (!OkCancelAnswers.empty()) OkCancelAnswers.pop_front();
        return answer;
    }
    std::optional<TFontChoice> ChooseFont(QWidget*, const TFontChoice&) override { return Font; }
    QColor Colour{10, 20, 30}; // what the colour dialog answers
    std::optional<QColor> ChooseColor(QWidget*, const QColor&) override { return Colour; }
    // SaveFile and SavePdfFile both write here, so only the latest proposal remains.
    QString LastProposedName;
    std::optional<TSaveChoice> SaveFile(QWidget*, const QString& proposed, int) override
    {
        LastProposedName = proposed;
        return Save;
    }
    bool ConfirmReplace(QWidget*, const QString&) override { return Replace; }
    std::optional<QString> Pdf;
    std::optional<QString> SavePdfFile(QWidget*, const QString& proposed) override
    {
        LastProposedName = proposed;
        return Pdf;
    }
    void Error(QWidget*, const QString& text) override { Messages.push_back("error: " + text); }
    std::function<void(QDialog&)> OnRun;
    void Run(QDialog& dialog) override
    {
        // show() does not block as exec() would, so OnRun gets a dialog already shown and Run
        // returns after it.
        dialog.show();
        if (OnRun) OnRun(dialog);
    }
    QStringList PdfFiles;
    QStringList OpenPdfFiles(QWidget*) override { return PdfFiles; }
};

} // namespace lexoria::test
