// SPDX-License-Identifier: MIT
// A drawing surface for the grid view whose state (font, fill, pen) persists
// from one call to the next, inside and outside paint events.
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPoint>
#include <QStaticText>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

enum class TBrushStyle { Solid, Clear };

class TCanvas {
public:
    explicit TCanvas(QImage *target);
    ~TCanvas();
    TCanvas(const TCanvas &) = delete;
    TCanvas &operator=(const TCanvas &) = delete;

    // Font
    void SetFontName(const QString &face);
    void SetFontBold(bool bold);
    void SetFontColor(const QColor &color) { FontColor = color; }
    QColor FontColorValue() const { return FontColor; }
    void SetFontSizePoints(int points);
    // A cell height in pixels: ascent plus descent, internal leading included.
    void SetFontHeight(int pixels);
    // The em height in pixels, the character height.
    void SetFontCharHeight(int pixels);
    const QFont &Font() const { return CurrentFont; }
    void SetFont(const QFont &font) { CurrentFont = font; }

    // Fill and pen. Setting the fill colour also makes the fill solid again.
    void SetBrushColor(const QColor &color);
    QColor BrushColor() const { return Brush; }
    void SetBrushStyle(TBrushStyle style) { BrushStyle = style; }
    TBrushStyle BrushStyleValue() const { return BrushStyle; }
    void SetPenColor(const QColor &color) { PenColor = color; }
    QColor PenColorValue() const { return PenColor; }
    void SetPenWidth(int width) { PenWidth = width; }
    int PenWidthValue() const { return PenWidth; }

    // Outline with the pen and fill with the brush; x2 and y2 are excluded.
    void Rectangle(int x1, int y1, int x2, int y2);
    // Outline with the pen only, inside the rectangle; x2 and y2 are excluded.
    void Ellipse(int x1, int y1, int x2, int y2);
    // s is Windows-1252; (x, y) is the top-left corner of its text cell.
    void TextOut(int x, int y, const std::string &s);
    int TextWidth(const std::string &s) const;
    int TextHeight(const std::string &s) const;
    void MoveTo(int x, int y) { PenPos = QPoint(x, y); }
    void LineTo(int x, int y);

    // Ends drawing so the image can be shown; the next call starts it again.
    void Flush();
    void SetTarget(QImage *target);

private:
    QPainter &Painter();

    // Shaped texts and metrics of the fonts drawn with lately; the grid
    // switches between a number font and a letter font at every numbered
    // square, and shaping the same one-letter texts again costs more than
    // drawing them.
    struct TShapedText {
        QStaticText Static;
        int Width = 0;
        bool Utf8 = false;
    };
    struct TFontData {
        QFont Font;
        int Ascent = 0;
        int Height = 0;
        std::unordered_map<std::string, TShapedText> Texts;
    };
    TFontData &FontData() const;
    const TShapedText &Shaped(TFontData &data, const std::string &s) const;
    mutable std::vector<std::unique_ptr<TFontData>> FontCache;
    mutable TFontData *LastFont = nullptr;
    // The last SetFontHeight request and its answer.
    QFont HeightProbe;
    int HeightRequest = -1;
    int HeightAnswer = 0;

    QImage *Target;
    std::unique_ptr<QPainter> ActivePainter;
    QFont CurrentFont;
    QColor FontColor = Qt::black;
    QColor Brush = Qt::white;
    TBrushStyle BrushStyle = TBrushStyle::Solid;
    QColor PenColor = Qt::black;
    int PenWidth = 1;
    QPoint PenPos;
};

// Points to pixels at the screen's logical resolution.
int PointsToPixels(int points);
// The pixel size of `face` whose ascent plus descent is `cellHeight`.
int PixelSizeForCellHeight(const QFont &face, int cellHeight);
QString Cp1252ToQString(const std::string &bytes);
// The puzzle's texts are Windows-1252 for a puzzle that came from a record
// and UTF-8 for any other; set when a puzzle is loaded, before it is shown.
extern bool PuzzleTextIsUtf8;
QString PuzzleText(const std::string &text);
// A square's letters (UTF-8) in that encoding: as they are, or the one
// Windows-1252 byte of a puzzle from a record; empty when there is none.
std::string PuzzleLetter(const std::string &utf8);
// The Windows-1252 byte of a character, or -1 when it has none.
int UnicodeToCp1252Code(char16_t code);
