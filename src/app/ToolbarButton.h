#pragma once
// A button of the main toolbar. Qt's own tool buttons ask for more height than the toolbar
// gives them (a 32-pixel picture, a caption and the style's margins come to 56), and
// squeezed into 52 they cut the bottom of the caption. This one lays itself out like the
// desktop's classic toolbar button: the picture at the top, the caption in the rows under
// it, each as wide as its caption needs.

#include <QToolButton>

namespace lexoria {

class TToolbarButton final : public QToolButton {
    Q_OBJECT
public:
    // The heights the toolbar's button styles ask for.
    static constexpr int PictureAndCaptionHeight = 52;
    static constexpr int PictureMargin = 5; // "Ikony": the picture's height and 5

    explicit TToolbarButton(QAction* action, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
    // Where the caption is drawn, in the button's coordinates; empty when none is shown.
    QRect CaptionRect() const;
    // Where the picture is drawn; empty when none is shown.
    QRect PictureRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool ShowsPicture() const { return toolButtonStyle() != Qt::ToolButtonTextOnly; }
    bool ShowsCaption() const { return toolButtonStyle() != Qt::ToolButtonIconOnly; }
};

} // namespace lexoria
