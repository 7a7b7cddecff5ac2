#pragma once
// The about box: the program's picture and name, a notice of the makers, their logos and
// web addresses.

#include <QDialog>

namespace lexoria {

class TLinkLabel;

class TO_Lexoria : public QDialog {
    Q_OBJECT
public:
    explicit TO_Lexoria(QWidget* parent = nullptr);
    TLinkLabel* BrakmorLabel() const { return FBrakmor; }
    TLinkLabel* QuadrelisLabel() const { return FQuadrelis; }
    QWidget* BrakmorLogo() const { return FBrakmorLogo; }

protected:
    void mouseMoveEvent(QMouseEvent* event) override; // the background: both labels green

private:
    TLinkLabel* FBrakmor = nullptr;
    TLinkLabel* FQuadrelis = nullptr;
    QWidget* FBrakmorLogo = nullptr;
};

} // namespace lexoria
