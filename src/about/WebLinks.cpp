/*
 * Builds the web and mail addresses and the widgets that open them. A click on a label or a logo
 * ends in TLinkLabel::Activate, which calls OpenLink and turns the label red; OpenLink checks the
 * scheme before the desktop gets the address. The colours are worked out anew at each SetRed or
 * SetGreen, from the palette of the widget behind the label.
 */
#include "WebLinks.h"

#include "Readability.h"

#include "Settings.h"

#include <QDesktopServices>
#include <QIcon>
#include <QLocale>
#include <QMouseEvent>
#include <QTime>

namespace lexoria {

// True means that the scheme was accepted, not that a page opened. An address without a scheme is
// refused.
bool OpenLink(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https") && scheme != QLatin1String("mailto"))
        return false;
    QDesktopServices::openUrl(url); // a page the desktop cannot open fails silently
    return true;
}

QUrl BrakmorPage() { return QUrl(QString::fromUtf8(settings::BrakmorUrl)); }
QUrl QuadrelisPage() { return QUrl(QString::fromUtf8(settings::QuadrelisUrl)); }

QUrl ProgramPage()
{
    // "a//" becomes "a/lexoria.html", however many slashes the setting ends with.
    QString site = QString::fromUtf8(settings::QuadrelisUrl);
    while (site.endsWith(QLatin1Char('/'))) site.chop(1);
    return QUrl(site + QStringLiteral("/lexoria.html"));
}

QString ContactMailText(const QString& time)
{
    return QStringLiteral("mailto:") + QString::fromUtf8(settings::ContactMail) + QStringLiteral("?Subject=Lexoria ") +
           time + QStringLiteral("&Body=Dotyczy programu Lexoria...");
}

QString LongTimeText(const QLocale& locale, QTime time)
{
    // Drops the format's time-zone letters ("t"), outside quoted text, and the spaces that
    // separated them from the rest.
    const QString format = locale.timeFormat(QLocale::LongFormat);
    // From "HH:mm:ss t" the loop keeps "HH:mm:ss " and simplified() below removes the space left
    // at the end.
    QString kept;
    bool quoted = false;
    for (QChar c : format) {
        // A doubled quote, which stands for a quote character, flips the flag twice and leaves it
        // as it was.
        if (c == QLatin1Char('\'')) quoted = !quoted;
        if (!quoted && c == QLatin1Char('t')) continue;
        kept += c;
    }
    return locale.toString(time, kept.simplified());
}

QUrl ContactMail() { return QUrl(ContactMailText(LongTimeText(QLocale::system(), QTime::currentTime()))); }

TLinkLabel::TLinkLabel(const QString& text, QUrl url, QWidget* parent) : QLabel(text, parent), FUrl(std::move(url))
{
    setCursor(Qt::PointingHandCursor);
    // Without tracking the label would turn red only when the mouse moved with a button held.
    setMouseTracking(true);
    SetGreen();
}

namespace {

// A colour of the program's on the background the label stands on, readable in any theme.
QString ColourOn(const QWidget& label, const QColor& colour)
{
    // The label's own palette serves when it has no parent.
    const QWidget* ground = label.parentWidget() ? label.parentWidget() : &label;
    return ReadableTint(colour, ground->palette().color(ground->backgroundRole())).name();
}

} // namespace

void TLinkLabel::SetRed()
{
    FRed = true;
    setStyleSheet(QStringLiteral("color: %1; text-decoration: underline;").arg(ColourOn(*this, QColor(Qt::red))));
}

void TLinkLabel::SetGreen()
{
    FRed = false;
    setStyleSheet(QStringLiteral("color: %1; text-decoration: underline;").arg(ColourOn(*this, QColor(0, 128, 0))));
}

void TLinkLabel::Activate()
{
    OpenLink(FUrl);
    SetRed();
}

void TLinkLabel::mouseMoveEvent(QMouseEvent* event)
{
    SetRed();
    event->accept(); // not on to the background, which would turn it green again
}

void TLinkLabel::mouseReleaseEvent(QMouseEvent* event)
{
    // Qt sends the release to the widget that was pressed, so the position is checked: letting go
    // outside the label cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) Activate();
}

QLabel* ProgramNameLabel(QWidget* parent, int pixelHeight, const QRect& rect)
{
    auto* name = new QLabel(QStringLiteral("Lexoria"), parent);
    QFont f(QStringLiteral("Times New Roman"));
    f.setPixelSize(pixelHeight);
    f.setBold(true);
    name->setFont(f);
    name->setStyleSheet(QStringLiteral("color: %1").arg(ColourOn(*name, QColor(0, 128, 0))));
    name->setAlignment(Qt::AlignCenter);
    name->setGeometry(rect);
    name->setAttribute(Qt::WA_NoMousePropagation);
    return name;
}

// The label is not owned here; with a null link a click does nothing.
TLogo::TLogo(const QString& svg, QSize size, TLinkLabel* link, QWidget* parent) : QLabel(parent), FLink(link)
{
    setPixmap(QIcon(svg).pixmap(size));
    setFixedSize(size);
    setAlignment(Qt::AlignCenter);
    setCursor(Qt::PointingHandCursor);
    setMouseTracking(true);
}

// Accepted so that the move does not go on to the parent, where it would count as crossing the
// background.
void TLogo::mouseMoveEvent(QMouseEvent* event) { event->accept(); }

void TLogo::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && FLink) FLink->Activate();
}

} // namespace lexoria
