/*
 * Stateless overrides of the dialog interface that return at once with a refusal or an empty
 * result, so code driving the window never blocks in a modal event loop.
 */
#pragma once
// The window's dialogs for benchmarks: every question answered "no", nothing shown.
#include "Dialogs.h"

namespace lexoria::bench {

class NoDialogs final : public Dialogs {
public:
    void Message(QWidget*, const QString&) override {}
    bool OkCancel(QWidget*, const QString&, const QString&, BoxIcon) override { return false; }
    std::optional<TFontChoice> ChooseFont(QWidget*, const TFontChoice&) override { return std::nullopt; }
    std::optional<QColor> ChooseColor(QWidget*, const QColor&) override { return std::nullopt; }
    std::optional<TSaveChoice> SaveFile(QWidget*, const QString&, int) override { return std::nullopt; }
    bool ConfirmReplace(QWidget*, const QString&) override { return false; }
    std::optional<QString> SavePdfFile(QWidget*, const QString&) override { return std::nullopt; }
    void Error(QWidget*, const QString&) override {}
    // The dialog is never executed, so its result() stays as it was: Rejected for a fresh QDialog.
    void Run(QDialog&) override {}
    // No optional here: an empty list stands for nothing chosen.
    QStringList OpenPdfFiles(QWidget*) override { return {}; }
};

} // namespace lexoria::bench
