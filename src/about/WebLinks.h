#pragma once
// The makers' web pages and the contact mail, and the green link labels that lead to them.
// Only http, https and mailto addresses are ever handed to the desktop.

#include <QLabel>
#include <QLocale>
#include <QTime>
#include <QString>
#include <QUrl>

namespace lexoria {

// Opens a web page or a mail; anything but http, https and mailto is refused (false).
bool OpenLink(const QUrl& url);
QUrl BrakmorPage();
QUrl QuadrelisPage();
// The program's own page on the makers' site: the site's address + "/lexoria.html".
QUrl ProgramPage();
// "mailto:" + contact + "?Subject=Lexoria " + the time now + "&Body=Dotyczy programu Lexoria...".
QUrl ContactMail();
QString ContactMailText(const QString& time);
// A time in the locale's long time format as the desktop shows it: hours, minutes and
// seconds, without the time zone that Qt's long format adds.
QString LongTimeText(const QLocale& locale, QTime time);

// A web address shown as green underlined text: red while the mouse is on it and once it
// was clicked, green again when SetGreen is called (the window's background was crossed).
class TLinkLabel : public QLabel {
    Q_OBJECT
public:
    TLinkLabel(const QString& text, QUrl url, QWidget* parent = nullptr);
    void SetRed();
    void SetGreen();
    void Activate(); // opens the page, then turns red
    bool IsRed() const { return FRed; }

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QUrl FUrl;
    bool FRed = false;
};

// The program's name as the about box and the start panel show it: green, bold, serif,
// centred in rect; moving over it is not moving over the background behind it.
QLabel* ProgramNameLabel(QWidget* parent, int pixelHeight, const QRect& rect);

// A maker's logo: a click opens the maker's page through its label.
class TLogo : public QLabel {
    Q_OBJECT
public:
    TLogo(const QString& svg, QSize size, TLinkLabel* link, QWidget* parent = nullptr);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override; // over a logo no colour changes

private:
    TLinkLabel* FLink;
};

} // namespace lexoria
