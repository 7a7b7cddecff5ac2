#pragma once
// The about box: the program's picture and name, its version and what the library holds, a
// notice of the makers, their logos and web addresses.

#include <QDialog>
#include <QLabel>
#include <QStringList>

namespace lexoria {

class TLinkLabel;

class TO_Lexoria : public QDialog {
    Q_OBJECT
public:
    // library: lines that say what the library holds, shown under the version.
    explicit TO_Lexoria(QWidget* parent = nullptr, const QStringList& library = {});
    // The version and the library's lines as shown.
    QLabel* InfoLabel() const { return FInfo; }
    TLinkLabel* BrakmorLabel() const { return FBrakmor; }
    TLinkLabel* QuadrelisLabel() const { return FQuadrelis; }
    QWidget* BrakmorLogo() const { return FBrakmorLogo; }

protected:
    void mouseMoveEvent(QMouseEvent* event) override; // the background: both labels green

private:
    TLinkLabel* FBrakmor = nullptr;
    TLinkLabel* FQuadrelis = nullptr;
    QWidget* FBrakmorLogo = nullptr;
    QLabel* FInfo = nullptr;
};

} // namespace lexoria
