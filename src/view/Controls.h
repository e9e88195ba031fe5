// SPDX-License-Identifier: MIT
// The small widget layer the main window is built from: paint boxes, the grid
// view with its off-screen image, tool buttons and the owner-drawn clue lists.
#pragma once

#include "Canvas.h"

#include <QListWidget>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QWidget>
#include <functional>
#include <vector>

// A widget whose whole look comes from its OnPaint handler.
class TPaintBox : public QWidget {
public:
    using QWidget::QWidget;
    std::function<void(TPaintBox *, QPainter &)> OnPaint;

protected:
    void paintEvent(QPaintEvent *event) override;
};

// The grid view. Every drawing routine draws into one off-screen image through
// the view's canvas; a paint event only shows that image, so what is drawn
// directly stays visible until the next full repaint draws over it.
class TGridBox : public QWidget {
public:
    explicit TGridBox(QWidget *parent);
    TCanvas &Canvas() { return GridCanvas; }
    const QImage &Image() const { return GridImage; }
    // Runs OnPaint into the image and shows the result before returning.
    void Repaint();
    // Shows what has been drawn into the image.
    void ShowDrawing();

    std::function<void()> OnPaint;
    std::function<void(Qt::MouseButton, int, int)> OnMouseDown;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void EnsureImage();
    void DrawAll();

    QImage GridImage;
    TCanvas GridCanvas;
    bool Painted = false;
};

// A dotted rectangle that marks the control with the keyboard focus.
void DrawFocusRect(QPainter &painter, const QRect &rect, const QColor &colour);

// A tool button that reports presses and releases of any mouse button. Its
// hint is both its tooltip and the name a screen reader gives it.
class TToolButton : public QToolButton {
public:
    using QToolButton::QToolButton;
    void SetHint(const QString &hint);
    QString Hint() const { return toolTip(); }

    std::function<void()> OnMouseDown;
    std::function<void()> OnMouseUp;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
};

// The tool bar takes the keyboard focus for its buttons: Left and Right move
// the current button, which shows a focus rectangle while the bar has focus.
class TToolBar : public QWidget {
public:
    using QWidget::QWidget;
    // Called before the buttons are drawn, at every painting of the bar.
    std::function<void(TToolBar *, QPainter &)> OnCustomDraw;

    void AddButton(TToolButton *button) { Buttons.push_back(button); }
    TToolButton *CurrentButton() const;
    void SetCurrent(int index);
    // A key press (down true) or release on the current button, as a click:
    // buttons that act on mouse down and up get both, the others click once.
    void PressCurrent(bool down);

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    std::vector<TToolButton *> Buttons;
    int Current = 0;
};

// The etched vertical line between groups of tool buttons.
class TDivider : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *event) override;
};

class TClueListBox;

// Brush and text colour prepared by the list before an entry is drawn.
struct TListCanvas {
    QPainter &Painter;
    QFont Font;
    QColor Brush;
    QColor TextColor;
    int TextWidth(const std::string &s) const;
    int TextHeight(const std::string &s) const;
    void FillRect(const QRect &rect) const;
    void TextOut(int x, int y, const std::string &s) const;
};

// An owner-drawn list whose entries are Windows-1252 texts of varying height.
class TClueListBox : public QListWidget {
public:
    TClueListBox(QWidget *parent, int itemHeight);
    int ItemHeight() const { return BaseHeight; }
    // Measures every entry again, as for a new font, width or item height.
    void Remeasure(int itemHeight);

    void Clear();
    // Appends an entry; its height is asked of OnMeasureItem once, now.
    void AddEntry(const std::string &text);
    std::string Entry(int index) const;
    int EntryCount() const { return static_cast<int>(Entries.size()); }
    int ItemIndex() const;
    // Selects entry n, or none for -1, without running OnClick.
    void SetItemIndex(int n);
    // Moves the caret (the entry with the focus rectangle) to no entry.
    void ClearCaret();
    // With `hide` the entries' texts are taken from what screen readers
    // are given (the list still draws them); without, they are given back.
    void HideTexts(bool hide);

    std::function<void(TClueListBox *, int, int &)> OnMeasureItem;
    std::function<void(TClueListBox *, int, const QRect &, TListCanvas &)> OnDrawItem;
    // A change of selection made by the solver, with the mouse or the keyboard.
    std::function<void(TClueListBox *)> OnClick;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    // Sets a flag for the lifetime of a scope: a selection change runs
    // OnClick only while the solver's own input is handled, never while the
    // program changes the list.
    struct TFromCode {
        explicit TFromCode(bool &flag) : Flag(flag), Was(flag) { Flag = true; }
        ~TFromCode() { Flag = Was; }
        bool &Flag;
        bool Was;
    };

    bool ChangingFromCode = false;
    bool HandlingInput = false;
    int BaseHeight;
    std::vector<std::string> Entries;
};
