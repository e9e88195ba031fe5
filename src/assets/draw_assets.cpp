// SPDX-License-Identifier: MIT
// Draws the bitmaps used by RunKelvo: tool-bar buttons (1x and 2x), the help
// card and the program icon. Everything is drawn from vector shapes and the
// system sans fonts, so the pictures can be regenerated at any time:
//
//     QT_QPA_PLATFORM=offscreen runkelvo-draw-assets <output-folder>
//
// With --icons it draws only the program icon, in every size of the hicolor
// icon theme; the build does that for installing.

#include <QByteArray>
#include <QColor>
#include <QDir>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QList>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QRadialGradient>
#include <QString>

#include <cstdio>
#include <functional>

namespace {

QString outDir;

bool save(const QImage &img, const QString &name)
{
    const QString path = QDir(outDir).filePath(name);
    if (!img.save(path, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

// Outline of a text glyph, scaled uniformly so its ink box has the given
// height and centred on (cx, top + height / 2).
QPainterPath glyph(const QString &text, const QString &family, qreal cx, qreal top,
                   qreal height)
{
    QFont f(family);
    f.setBold(true);
    f.setPixelSize(100);
    QPainterPath p;
    p.addText(0, 0, f, text);
    const QRectF b = p.boundingRect();
    const qreal k = height / b.height();
    QTransform t;
    t.translate(cx, top);
    t.scale(k, k);
    t.translate(-b.center().x(), -b.top());
    return t.map(p);
}

QPainterPath stroked(const QPainterPath &line, qreal width, Qt::PenCapStyle cap,
                     Qt::PenJoinStyle join = Qt::RoundJoin)
{
    QPainterPathStroker s;
    s.setWidth(width);
    s.setCapStyle(cap);
    s.setJoinStyle(join);
    return s.createStroke(line).simplified();
}

// ---------------------------------------------------------------- buttons --
// Symbols are laid out on a 26 x 26 design grid; the painter is scaled for
// the high-resolution variants.

// Font outlines are a touch light next to the stroked symbols at this size.
QPainterPath heavier(const QPainterPath &p, qreal amount = 0.45)
{
    return p.united(stroked(p, amount, Qt::FlatCap, Qt::MiterJoin));
}

QPainterPath symbolHelp()
{
    return heavier(glyph(QStringLiteral("?"), QStringLiteral("Liberation Sans"), 13, 6.2, 13.6));
}

QPainterPath symbolLetter()
{
    return heavier(glyph(QStringLiteral("A"), QStringLiteral("Liberation Sans"), 13, 7.2, 12.6));
}

QPainterPath symbolWord()
{
    return heavier(glyph(QString(QChar(0x201D)), QStringLiteral("Liberation Sans"), 13, 7.7, 9.6));
}

QPainterPath symbolCheck()
{
    QPainterPath l;
    l.moveTo(7.0, 13.5);
    l.lineTo(11.0, 17.5);
    l.lineTo(19.5, 8.0);
    return stroked(l, 3.2, Qt::RoundCap);
}

QPainterPath symbolClose()
{
    QPainterPath l;
    l.moveTo(8.0, 8.0);
    l.lineTo(18.0, 18.0);
    l.moveTo(18.0, 8.0);
    l.lineTo(8.0, 18.0);
    return stroked(l, 3.0, Qt::RoundCap);
}

QPainterPath symbolReveal()
{
    QPainterPath ring;
    ring.addEllipse(QPointF(11.0, 11.0), 4.6, 4.6);
    QPainterPath handle;
    handle.moveTo(14.6, 14.6);
    handle.lineTo(19.2, 19.2);
    return stroked(ring, 2.2, Qt::FlatCap).united(stroked(handle, 3.4, Qt::RoundCap));
}

void drawButton(const QString &name, const QPainterPath &symbol, int scale)
{
    const int px = 26 * scale;
    QImage img(px, px, QImage::Format_RGB32);
    img.fill(Qt::black);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(scale, scale);
    p.setPen(Qt::NoPen);

    // Body: vertical gradient, light at the top and deep at the bottom.
    QLinearGradient body(0, 0, 0, 26);
    body.setColorAt(0.0, QColor(92, 152, 232));
    body.setColorAt(0.45, QColor(40, 104, 204));
    body.setColorAt(1.0, QColor(18, 62, 150));
    p.fillRect(QRectF(0, 0, 26, 26), body);

    // Soft light spot in the upper left corner.
    QRadialGradient spot(QPointF(7.0, 6.0), 12.0);
    spot.setColorAt(0.0, QColor(255, 255, 255, 225));
    spot.setColorAt(0.3, QColor(255, 255, 255, 110));
    spot.setColorAt(1.0, QColor(255, 255, 255, 0));
    p.fillRect(QRectF(0, 0, 26, 26), spot);

    // Darker rim with a thin inner bevel: bright along the top and left,
    // shaded along the bottom and right.
    const qreal hair = 1.0 / scale;
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(12, 40, 104), 1.0));
    p.drawRect(QRectF(0.5, 0.5, 25, 25));
    p.setPen(QPen(QColor(255, 255, 255, 110), hair));
    p.drawLine(QPointF(1.0 + hair / 2, 1.0 + hair / 2), QPointF(25.0 - hair, 1.0 + hair / 2));
    p.drawLine(QPointF(1.0 + hair / 2, 1.0 + hair), QPointF(1.0 + hair / 2, 25.0 - hair));
    p.setPen(QPen(QColor(0, 20, 70, 70), hair));
    p.drawLine(QPointF(1.0 + hair, 25.0 - hair / 2), QPointF(25.0 - hair, 25.0 - hair / 2));
    p.drawLine(QPointF(25.0 - hair / 2, 1.0 + hair), QPointF(25.0 - hair / 2, 25.0 - hair));

    // Symbol with a soft drop shadow for depth.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 24, 80, 120));
    p.drawPath(symbol.translated(0.6, 0.9));
    p.setBrush(Qt::white);
    p.drawPath(symbol);
    p.end();

    save(img, scale == 1 ? name + ".png" : name + "@" + QString::number(scale) + "x.png");
}

// ------------------------------------------------------------------- help --

// scale 1 is the 333 x 314 picture; 2 draws the same card anew at twice the
// resolution for high-density screens.
void drawHelp(int scale)
{
    struct Section {
        const char *heading;
        QList<const char *> lines;
    };
    const QList<Section> sections = {
        {"MOUSE",
         {"LEFT CLICK on diagram to highlight Across entry",
          "RIGHT CLICK on diagram to highlight Down entry",
          "clicking on CLUE LIST also highlights diagram"}},
        {"KEYBOARD",
         {"TYPE to fill in highlighted area in diagram", "BACKSPACE is non-destructive",
          "DELETE erases letter", "SPACE clears square", "ENTER skips square",
          "PLUS key enters correct letter", "UP & DOWN ARROW moves square by square Down",
          "LEFT & RIGHT ARROW moves square by square Across"}},
        {"TOOL BAR",
         {"HELP for this Help window", "CHECK ANSWERS to score solution",
          "FILL LETTER enters one correct letter", "FILL WORD enters one correct word",
          "SHOW SOLUTION reveals answer diagram", "CLOSE to save solution and quit Player"}},
    };

    const QColor navy(0, 0, 128), red(208, 0, 0);

    QFont head(QStringLiteral("Arial"));
    head.setPixelSize(13);
    head.setBold(true);
    head.setLetterSpacing(QFont::AbsoluteSpacing, 0.5);
    head.setHintingPreference(QFont::PreferVerticalHinting);
    QFont body(QStringLiteral("Arial"));
    body.setPixelSize(11);
    body.setHintingPreference(QFont::PreferVerticalHinting);

    const int W = 333, H = 314;
    const int bulletIndent = 15;
    const int headStep = 15, lineStep = 14, sectionGap = 6;
    int used = 0;
    for (const Section &s : sections)
        used += headStep + int(s.lines.size()) * lineStep;
    used += sectionGap * (int(sections.size()) - 1);
    const int top = (H - used) / 2;

    // Centre the block horizontally on its widest line.
    const QFontMetricsF hm(head), bm(body);
    qreal widest = 0;
    for (const Section &s : sections) {
        widest = qMax(widest, hm.horizontalAdvance(QString::fromUtf8(s.heading)));
        for (const char *line : s.lines)
            widest = qMax(widest, bulletIndent + bm.horizontalAdvance(QString::fromUtf8(line)));
    }
    if (widest > W - 8)
        std::fprintf(stderr, "help text too wide: %.1f px\n", widest);
    const int left = int((W - widest) / 2), textLeft = left + bulletIndent;

    QImage img(W * scale, H * scale, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.scale(scale, scale);

    int y = top;
    for (const Section &s : sections) {
        p.setFont(head);
        p.setPen(navy);
        p.drawText(QPointF(left, y + headStep - 3), QString::fromUtf8(s.heading));
        y += headStep;
        p.setFont(body);
        for (const char *line : s.lines) {
            const int base = y + lineStep - 3;
            p.setPen(Qt::NoPen);
            p.setBrush(red);
            p.drawEllipse(QPointF(textLeft - 7.5, base - bm.xHeight() / 2 - 0.5), 2.5, 2.5);
            p.setPen(Qt::black);
            const QString text = QString::fromUtf8(line);
            p.drawText(QPointF(textLeft, base), text);
            y += lineStep;
        }
        y += sectionGap;
    }
    p.end();

    // Sixteen colours: the four inks plus the ramps antialiasing produces
    // when each of them is blended onto white.
    QList<QRgb> palette = {qRgb(255, 255, 255), qRgb(0, 0, 0), navy.rgb(), red.rgb()};
    for (int g : {48, 88, 128, 164, 200, 232})
        palette << qRgb(g, g, g);
    for (qreal t : {0.3, 0.55, 0.8})
        palette << qRgb(int(255 - t * 255), int(255 - t * 255), int(255 - t * 127));
    for (qreal t : {0.25, 0.5, 0.75})
        palette << qRgb(int(255 - t * 47), int(255 - t * 255), int(255 - t * 255));
    save(img.convertToFormat(QImage::Format_Indexed8, palette,
                             Qt::ThresholdDither | Qt::AvoidDither),
         scale == 1 ? QStringLiteral("help.png") : QStringLiteral("help@%1x.png").arg(scale));
}

// ------------------------------------------------------------------- icon --

// A rounded blue tile carrying a small crossword grid with one highlighted
// word. The grid is snapped to whole pixels so every size stays crisp: from
// 128 pixels up the cells carry letters, below that the grid is drawn with
// one-pixel lines, and at 16 pixels it has three rows instead of five.
QImage iconImage(int size)
{
    QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);

    const bool large = size >= 128;
    const qreal s = size / 256.0;
    const qreal inset = large ? 8 * s : 1.0;
    const QRectF tile(inset, inset, size - 2 * inset, size - 2 * inset);
    const qreal radius = large ? 44 * s : 9.0 * size / 48;

    QPainterPath shape;
    shape.addRoundedRect(tile, radius, radius);

    if (large) {  // soft shadow under the tile
        for (int i = 4; i >= 1; --i) {
            QPainterPath sh;
            sh.addRoundedRect(tile.adjusted(-i * s, -i * s + 3 * s, i * s, i * s + 3 * s),
                              radius + i * s, radius + i * s);
            p.fillPath(sh, QColor(0, 0, 40, 14));
        }
    }

    QLinearGradient body(0, tile.top(), 0, tile.bottom());
    body.setColorAt(0.0, QColor(92, 152, 232));
    body.setColorAt(0.45, QColor(40, 104, 204));
    body.setColorAt(1.0, QColor(18, 62, 150));
    p.fillPath(shape, body);

    p.save();
    p.setClipPath(shape);
    QRadialGradient spot(QPointF(tile.left() + tile.width() * 0.27,
                                 tile.top() + tile.height() * 0.23),
                         tile.width() * 0.45);
    spot.setColorAt(0.0, QColor(255, 255, 255, 170));
    spot.setColorAt(0.4, QColor(255, 255, 255, 70));
    spot.setColorAt(1.0, QColor(255, 255, 255, 0));
    p.fillRect(tile, spot);
    p.restore();

    const qreal rim = large ? 3.0 * s : 1.0;
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(12, 40, 104), rim));
    const qreal h = rim / 2;
    QPainterPath rimPath;
    rimPath.addRoundedRect(tile.adjusted(h, h, -h, -h), radius - h, radius - h);
    p.drawPath(rimPath);

    // Grid: black blocks symmetric about the centre.
    static const char *const layout5[5] = {
        "..#..",
        ".....",
        "#...#",
        ".....",
        "..#..",
    };
    static const char *const layout3[3] = {
        "..#",
        "...",
        "#..",
    };
    const int n = size < 20 ? 3 : 5;
    const char *const *layout = n == 3 ? layout3 : layout5;
    const int line = large ? int(4 * s) : 1;
    const int cell = large ? int(32 * s) : n == 3 ? 2 : int((size * 0.75 - 6) / 5);
    const int gridPx = n * cell + (n + 1) * line;
    const int gx = (size - gridPx) / 2, gy = (size - gridPx) / 2 + (large ? int(2 * s) : 0);

    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(Qt::NoPen);
    if (large) {
        for (int i = 1; i <= 3; ++i)
            p.fillRect(QRect(gx + i, gy + 2 * i, gridPx, gridPx), QColor(0, 10, 50, 34));
    } else {
        p.fillRect(QRect(gx + 1, gy + 1, gridPx, gridPx), QColor(0, 10, 50, 70));
    }
    p.fillRect(QRect(gx, gy, gridPx, gridPx), QColor(16, 22, 40));

    const int hiRow = 1;  // the highlighted Across word
    for (int r = 0; r < n; ++r) {
        for (int c = 0; c < n; ++c) {
            if (layout[r][c] == '#')
                continue;
            const QRect cellRect(gx + line + c * (cell + line), gy + line + r * (cell + line),
                                 cell, cell);
            const bool hi = r == hiRow;
            QLinearGradient g(0, cellRect.top(), 0, cellRect.bottom());
            if (hi) {
                g.setColorAt(0.0, QColor(150, 206, 255));
                g.setColorAt(1.0, QColor(96, 168, 244));
            } else {
                g.setColorAt(0.0, QColor(255, 255, 255));
                g.setColorAt(1.0, QColor(228, 234, 244));
            }
            p.fillRect(cellRect, g);
        }
    }

    if (large) {
        // Letters in the highlighted word, and clue numbers where they can be read.
        p.setRenderHint(QPainter::Antialiasing, true);
        const char *word = "SOLVE";
        for (int c = 0; c < n; ++c) {
            const qreal cx = gx + line + c * (cell + line) + cell / 2.0 + 1.5 * s;
            const qreal top = gy + line + hiRow * (cell + line) + 11 * s;
            p.fillPath(glyph(QString(QChar(word[c])), QStringLiteral("Liberation Sans"), cx,
                             top + 1 * s, 16 * s),
                       QColor(255, 255, 255, 120));
            p.fillPath(glyph(QString(QChar(word[c])), QStringLiteral("Liberation Sans"), cx,
                             top, 16 * s),
                       QColor(10, 30, 90));
        }
        if (size >= 256) {
            QFont num(QStringLiteral("Liberation Sans"));
            num.setPixelSize(8);
            num.setBold(true);
            p.setFont(num);
            p.setPen(QColor(30, 40, 70));
            auto number = [&](int r, int c, const QString &t) {
                p.drawText(QPointF(gx + line + c * (cell + line) + 3,
                                   gy + line + r * (cell + line) + 9),
                           t);
            };
            number(0, 0, "1");
            number(0, 1, "2");
            number(0, 3, "3");
            number(0, 4, "4");
            number(1, 0, "5");
        }
    }
    p.end();
    return img;
}

void drawIcon(int size, const QString &name)
{
    save(iconImage(size), name);
}

// The program icon in the sizes desktops look for, as an icon theme folder:
// <folder>/hicolor/NxN/apps/runkelvo.png.
bool drawThemeIcons()
{
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const QString sub = QStringLiteral("hicolor/%1x%1/apps").arg(size);
        if (!QDir(outDir).mkpath(sub) || !save(iconImage(size), sub + QStringLiteral("/runkelvo.png")))
            return false;
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const bool iconsOnly = argc == 3 && QByteArray(argv[1]) == "--icons";
    if (argc != 2 && !iconsOnly) {
        std::fprintf(stderr, "usage: %s [--icons] <output-folder>\n", argv[0]);
        return 2;
    }
    outDir = QString::fromLocal8Bit(argv[argc - 1]);
    QDir().mkpath(outDir);
    if (iconsOnly)
        return drawThemeIcons() ? 0 : 1;

    const struct {
        const char *name;
        std::function<QPainterPath()> symbol;
    } buttons[] = {
        {"btn_help", symbolHelp},     {"btn_check", symbolCheck},
        {"btn_letter", symbolLetter}, {"btn_word", symbolWord},
        {"btn_reveal", symbolReveal}, {"btn_close", symbolClose},
    };
    for (const auto &b : buttons) {
        drawButton(QString::fromLatin1(b.name), b.symbol(), 1);
        drawButton(QString::fromLatin1(b.name), b.symbol(), 2);
    }
    drawHelp(1);
    drawHelp(2);
    drawIcon(256, QStringLiteral("icon.png"));
    drawIcon(48, QStringLiteral("icon-48.png"));
    return 0;
}
