// SPDX-License-Identifier: MIT
#include "Canvas.h"

#include "puzzle/Cp1252.h"
#include "puzzle/FullPuzzle.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <cmath>

// Draws into a QImage with a font, brush and pen that outlast each call, and turns puzzle text
// into Qt strings and back. The first drawing call opens a painter on the image, and it stays open
// until Flush or SetTarget, so one of them must run before the image is replaced or shown. Drawing
// calls take colours, pen and font from the canvas's own fields, so a new painter carries on where
// the last one ended. Measuring and drawing text share one cache of metrics and shaped strings per
// font.
QString Cp1252ToQString(const std::string &bytes)
{
    QString out;
    out.reserve(static_cast<int>(bytes.size()));
    // Reading the bytes as unsigned keeps 0xE9 at 233; as a signed char it would be -23.
    for (unsigned char b : bytes)
        out.append(QChar(static_cast<char16_t>(Cp1252ToUnicode(b))));
    return out;
}

bool PuzzleTextIsUtf8 = false;

// The flag is read at each call: "é" is the single byte E9 when it is false and the two bytes C3
// A9 when it is true. A QString made earlier does not follow a later change of the flag.
QString PuzzleText(const std::string &text)
{
    return PuzzleTextIsUtf8 ? QString::fromStdString(text) : Cp1252ToQString(text);
}

std::string PuzzleLetter(const std::string &utf8)
{
    if (PuzzleTextIsUtf8)
        return utf8;
    const auto byte = RecordByteOf(utf8);
    return byte ? std::string(1, static_cast<char>(*byte)) : std::string();
}

int UnicodeToCp1252Code(char16_t code)
{
    const auto byte = UnicodeToCp1252(code);
    return byte ? int(*byte) : -1;
}

int PointsToPixels(int points)
{
    qreal dpi = 96.0;
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        dpi = screen->logicalDotsPerInchY();
    // A point is 1/72 inch, so 9 points at 96 dpi give 9 * 96 / 72 = 12 pixels.
    return static_cast<int>(std::lround(points * dpi / 72.0));
}

int PixelSizeForCellHeight(const QFont &face, int cellHeight)
{
    if (cellHeight < 1)
        return 1;
    QFont probe = face;
    probe.setPixelSize(100);
    // The face is measured once at 100 pixels and scaled: if that gives a height of 115, a cell of
    // 23 needs 23 * 100 / 115 = 20.
    const int reference = QFontMetrics(probe).height();
    if (reference <= 0)
        return cellHeight;
    int size = static_cast<int>(std::lround(cellHeight * 100.0 / reference));
    if (size < 1)
        size = 1;
    // Rounding of the metrics can leave the cell a pixel off; settle on the
    // size whose cell height is closest without exceeding the request.
    probe.setPixelSize(size);
    // The search only goes down and stops at 1, which is returned even if its cell is still too
    // tall.
    while (size > 1 && QFontMetrics(probe).height() > cellHeight) {
        --size;
        probe.setPixelSize(size);
    }
    return size;
}

TCanvas::TCanvas(QImage *target) : Target(target)
{
    CurrentFont.setFamily(QStringLiteral("Arial"));
    CurrentFont.setPixelSize(11);
    CurrentFont.setStyleStrategy(QFont::PreferAntialias);
}

TCanvas::~TCanvas() = default;

void TCanvas::SetTarget(QImage *target)
{
    // The open painter still draws on the old image and has to end before the pointer changes.
    Flush();
    Target = target;
}

// Opens the painter on first use, so Target must point to a usable image by then. Shapes are not
// antialiased by default; Ellipse switches that on for itself and must switch it off again.
QPainter &TCanvas::Painter()
{
    if (!ActivePainter) {
        ActivePainter = std::make_unique<QPainter>(Target);
        ActivePainter->setRenderHint(QPainter::Antialiasing, false);
        ActivePainter->setRenderHint(QPainter::TextAntialiasing, true);
    }
    return *ActivePainter;
}

void TCanvas::Flush()
{
    if (ActivePainter) {
        ActivePainter->end();
        ActivePainter.reset();
    }
}

void TCanvas::SetFontName(const QString &face)
{
    CurrentFont.setFamily(face);
}

void TCanvas::SetFontBold(bool bold)
{
    CurrentFont.setBold(bold);
}

void TCanvas::SetFontSizePoints(int points)
{
    // QFont does not accept a pixel size below 1.
    CurrentFont.setPixelSize(std::max(1, PointsToPixels(points)));
}

void TCanvas::SetFontHeight(int pixels)
{
    // The answer depends on the face, not on the current size.
    QFont probe = CurrentFont;
    // With the size fixed, fonts that differ only in size compare equal, so the remembered answer
    // still holds after the size was changed.
    probe.setPixelSize(100);
    if (pixels != HeightRequest || !(probe == HeightProbe)) {
        HeightProbe = probe;
        HeightRequest = pixels;
        HeightAnswer = PixelSizeForCellHeight(CurrentFont, pixels);
    }
    CurrentFont.setPixelSize(HeightAnswer);
}

void TCanvas::SetFontCharHeight(int pixels)
{
    CurrentFont.setPixelSize(std::max(1, pixels));
}

void TCanvas::SetBrushColor(const QColor &color)
{
    Brush = color;
    BrushStyle = TBrushStyle::Solid;
}

void TCanvas::Rectangle(int x1, int y1, int x2, int y2)
{
    if (x2 <= x1 || y2 <= y1)
        return;
    QPainter &p = Painter();
    const int w = x2 - x1;
    const int h = y2 - y1;
    // The shortcut needs opaque colours, because the brush is laid over pixels already filled with
    // the pen colour and a translucent one would mix with them.
    if (PenWidth == 1 && PenColor.alpha() == 255 && Brush.alpha() == 255) {
        // An aliased one-pixel outline covers the rectangle's border pixels;
        // filling them as spans is what the pen stroker does pixel by pixel.
        if (BrushStyle == TBrushStyle::Solid) {
            p.fillRect(x1, y1, w, h, PenColor);
            // A 10 by 10 rectangle keeps a one-pixel ring around an 8 by 8 inside; at 2 pixels
            // wide or high it is all border.
            if (w > 2 && h > 2 && Brush != PenColor)
                p.fillRect(x1 + 1, y1 + 1, w - 2, h - 2, Brush);
            return;
        }
        p.fillRect(x1, y1, w, 1, PenColor);
        if (h > 1)
            p.fillRect(x1, y2 - 1, w, 1, PenColor);
        if (h > 2) {
            // The side columns leave out the first and last row, which are already drawn.
            p.fillRect(x1, y1 + 1, 1, h - 2, PenColor);
            if (w > 1)
                p.fillRect(x2 - 1, y1 + 1, 1, h - 2, PenColor);
        }
        return;
    }
    if (BrushStyle == TBrushStyle::Solid)
        p.fillRect(x1, y1, w, h, Brush);
    QPen pen(PenColor);
    pen.setWidth(PenWidth);
    pen.setJoinStyle(Qt::MiterJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    // A one-pixel outline covers one pixel more than the size given: for x from 0 to 10 a width of
    // 9 touches pixels 0 to 9.
    p.drawRect(x1, y1, x2 - x1 - 1, y2 - y1 - 1);
}

void TCanvas::Ellipse(int x1, int y1, int x2, int y2)
{
    QPainter &p = Painter();
    QPen pen(PenColor);
    pen.setWidth(PenWidth);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.drawEllipse(QRectF(x1, y1, x2 - x1 - 1, y2 - y1 - 1));
    p.setRenderHint(QPainter::Antialiasing, false);
}

// Looks at the font used last, then at the cache, and only then measures. The entries are held by
// pointer, so a reference survives growth of the vector, but not the removal of its entry by a
// later call.
TCanvas::TFontData &TCanvas::FontData() const
{
    if (LastFont && LastFont->Font == CurrentFont)
        return *LastFont;
    for (const auto &data : FontCache)
        if (data->Font == CurrentFont)
            return *(LastFont = data.get());
    // The entry dropped is the one added first. LastFont may point to it, but is set anew before
    // it is read again.
    if (FontCache.size() >= 8)
        FontCache.erase(FontCache.begin());
    auto data = std::make_unique<TFontData>();
    data->Font = CurrentFont;
    const QFontMetrics metrics(CurrentFont);
    data->Ascent = metrics.ascent();
    data->Height = metrics.height();
    FontCache.push_back(std::move(data));
    return *(LastFont = FontCache.back().get());
}

const TCanvas::TShapedText &TCanvas::Shaped(TFontData &data, const std::string &s) const
{
    auto found = data.Texts.find(s);
    if (found != data.Texts.end() && found->second.Utf8 == PuzzleTextIsUtf8)
        return found->second;
    // The same bytes can spell another text under the other encoding, so an entry shaped under it
    // is dropped and made again.
    if (found != data.Texts.end())
        data.Texts.erase(found);
    // Clearing ends every reference handed out for this font, so a result is to be used before the
    // next text is shaped.
    if (data.Texts.size() >= 512)
        data.Texts.clear();
    TShapedText shaped;
    shaped.Utf8 = PuzzleTextIsUtf8;
    const QString text = PuzzleText(s);
    shaped.Static.setText(text);
    shaped.Static.setTextFormat(Qt::PlainText);
    shaped.Static.setPerformanceHint(QStaticText::AggressiveCaching);
    shaped.Static.prepare(QTransform(), data.Font);
    shaped.Width = QFontMetrics(data.Font).horizontalAdvance(text);
    return data.Texts.emplace(s, std::move(shaped)).first->second;
}

void TCanvas::TextOut(int x, int y, const std::string &s)
{
    QPainter &p = Painter();
    TFontData &data = FontData();
    const TShapedText &shaped = Shaped(data, s);
    // The fill covers the text's advance width and the full cell height, and has to come before
    // the glyphs.
    if (BrushStyle == TBrushStyle::Solid)
        p.fillRect(x, y, shaped.Width, data.Height, Brush);
    // drawStaticText takes the top of the text but drawText the baseline, so only the latter adds
    // the ascent: y 10 with ascent 50 puts the baseline at 60.
    p.setFont(CurrentFont);
    p.setPen(FontColor);
    // Glyphs of 64 pixels and more are drawn as outlines rather than from
    // the glyph cache a prepared text draws from.
    if (data.Font.pixelSize() < 64)
        p.drawStaticText(x, y, shaped.Static);
    else
        p.drawText(x, y + data.Ascent, shaped.Static.text());
}

int TCanvas::TextWidth(const std::string &s) const
{
    return Shaped(FontData(), s).Width;
}

int TCanvas::TextHeight(const std::string &) const
{
    return FontData().Height;
}

// Starts at PenPos and leaves it at the end point, so after one MoveTo several calls draw a
// connected line.
void TCanvas::LineTo(int x, int y)
{
    QPainter &p = Painter();
    QPen pen(PenColor);
    pen.setWidth(PenWidth);
    pen.setCapStyle(Qt::FlatCap);
    p.setPen(pen);
    p.drawLine(PenPos, QPoint(x, y));
    PenPos = QPoint(x, y);
}
