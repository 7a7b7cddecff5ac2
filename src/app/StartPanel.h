#pragma once
// The start panel, centred in the document area while no document covers it: the program's
// picture and name, and the makers' logos with their web addresses at its bottom corners.
// Crossing the panel's background turns both addresses green again.

#include <QWidget>

namespace lexoria {

class TLinkLabel;

class TStartPanel final : public QWidget {
public:
    explicit TStartPanel(QWidget* parent = nullptr);
    // Centres the panel in an area of its parent.
    void CentreIn(const QRect& area);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TLinkLabel* FBrakmor;
    TLinkLabel* FQuadrelis;
};

} // namespace lexoria
