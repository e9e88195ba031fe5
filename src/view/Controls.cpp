// SPDX-License-Identifier: MIT
#include "Controls.h"

#include <QAccessible>
#include <QEvent>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <algorithm>

// Widgets that leave their drawing and reactions to callbacks set by their owner: a buffered grid,
// a tool bar with its buttons, a divider and a clue list. The grid is drawn into an image and
// paint events copy from it, while the list's delegate gives the callback a small canvas for each
// entry. The tool bar keeps the keyboard focus itself and marks one button as current. The list
// holds its strings beside the Qt items under the same indexes, and uses two flags to tell
// selection changes made by input from those made by code.
void TPaintBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (OnPaint)
        OnPaint(this, painter);
}

TGridBox::TGridBox(QWidget *parent) : QWidget(parent), GridCanvas(&GridImage)
{
    // Qt need not clear the background first, since the image covers the whole area being painted.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TGridBox::EnsureImage()
{
    const qreal ratio = devicePixelRatioF();
    // The image is sized in device pixels: a 300 by 200 widget at ratio 1.5 gets 450 by 300.
    const QSize pixels = size() * ratio;
    if (GridImage.size() == pixels && GridImage.devicePixelRatio() == ratio)
        return;
    // The canvas may still have a painter open on the old image, which must end before the image
    // is replaced. The canvas's pointer stays good because GridImage itself is assigned to, not
    // moved.
    GridCanvas.Flush();
    GridImage = QImage(pixels, QImage::Format_RGB32);
    GridImage.setDevicePixelRatio(ratio);
    GridImage.fill(palette().color(QPalette::Button));
    // The new image is blank, so the next paintEvent has to draw everything again.
    Painted = false;
}

void TGridBox::DrawAll()
{
    EnsureImage();
    GridImage.fill(palette().color(QPalette::Button));
    // Set before the callback, so that a paint event arriving during it copies the image instead
    // of starting another full drawing.
    Painted = true;
    if (OnPaint)
        OnPaint();
    GridCanvas.Flush();
}

// The image is redrawn even while the widget is hidden; only the copy to the screen depends on
// visibility, and repaint does it at once.
void TGridBox::Repaint()
{
    DrawAll();
    if (isVisible())
        repaint();
}

// For drawing added straight to the canvas: the image is kept as it is, and update queues the
// copy, so several calls can end in one paint event.
void TGridBox::ShowDrawing()
{
    GridCanvas.Flush();
    update();
}

void TGridBox::paintEvent(QPaintEvent *event)
{
    EnsureImage();
    if (!Painted)
        DrawAll();
    GridCanvas.Flush();
    QPainter painter(this);
    // The target is in widget coordinates and the source in device pixels: at ratio 2 the area at
    // (10, 20) sized 30 by 40 is read from (20, 40) sized 60 by 80.
    painter.drawImage(event->rect(), GridImage, QRectF(QPointF(event->rect().topLeft()) * GridImage.devicePixelRatio(),
                                                       QSizeF(event->rect().size()) * GridImage.devicePixelRatio()));
}

void TGridBox::mousePressEvent(QMouseEvent *event)
{
    const QPoint at = event->position().toPoint();
    if (OnMouseDown)
        OnMouseDown(event->button(), at.x(), at.y());
}

void TToolButton::mousePressEvent(QMouseEvent *event)
{
    // QToolButton reacts to the left button only, so the others get their pressed look here.
    // OnMouseDown runs for all of them.
    if (event->button() == Qt::LeftButton)
        QToolButton::mousePressEvent(event);
    else
        setDown(true);
    if (OnMouseDown)
        OnMouseDown();
}

void TToolButton::mouseReleaseEvent(QMouseEvent *event)
{
    // For the left button the base class emits its click signals here, before OnMouseUp runs.
    if (event->button() == Qt::LeftButton)
        QToolButton::mouseReleaseEvent(event);
    else
        setDown(false);
    if (OnMouseUp)
        OnMouseUp();
}

void TToolButton::SetHint(const QString &hint)
{
    setToolTip(hint);
    setAccessibleName(hint);
}

void TToolButton::paintEvent(QPaintEvent *event)
{
    QToolButton::paintEvent(event);
    // The focus belongs to the bar, not the button, so the button asks its parent whether to draw
    // the frame. Under any other parent it draws none.
    const auto *bar = dynamic_cast<const TToolBar *>(parentWidget());
    if (bar && bar->hasFocus() && bar->CurrentButton() == this) {
        QPainter painter(this);
        DrawFocusRect(painter, rect().adjusted(1, 1, -1, -1), palette().color(QPalette::WindowText));
    }
}

void DrawFocusRect(QPainter &painter, const QRect &rect, const QColor &colour)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(colour, 1, Qt::DotLine));
    // The outline reaches one pixel beyond the size it is given, so the rectangle is shrunk to
    // stay inside rect.
    painter.drawRect(rect.adjusted(0, 0, -1, -1));
    painter.restore();
}

void TToolBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (OnCustomDraw)
        OnCustomDraw(this, painter);
}

// Null when the bar has no buttons. Otherwise Current must be a valid index, which SetCurrent
// ensures by clamping.
TToolButton *TToolBar::CurrentButton() const
{
    return Buttons.empty() ? nullptr : Buttons[static_cast<size_t>(Current)];
}

void TToolBar::SetCurrent(int index)
{
    if (Buttons.empty())
        return;
    // Moving left from the first button or right from the last stays there; there is no wrapping
    // round.
    Current = std::clamp(index, 0, static_cast<int>(Buttons.size()) - 1);
    // Both the button losing the frame and the one gaining it must repaint.
    for (TToolButton *button : Buttons)
        button->update();
    // Qt's focus stays on the bar while the current button changes, so screen readers have to be
    // told of the move explicitly.
    if (hasFocus()) {
        QAccessibleEvent focus(CurrentButton(), QAccessible::Focus);
        QAccessible::updateAccessibility(&focus);
    }
}

// A full press is one call with true and one with false. A button with either mouse handler gets
// both halves; one without is clicked on the first, and the second does nothing.
void TToolBar::PressCurrent(bool down)
{
    TToolButton *button = CurrentButton();
    if (!button)
        return;
    if (button->OnMouseDown || button->OnMouseUp) {
        button->setDown(down);
        const auto &handler = down ? button->OnMouseDown : button->OnMouseUp;
        if (handler)
            handler();
    } else if (down) {
        button->click();
    }
}

void TToolBar::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Left: SetCurrent(Current - 1); break;
    case Qt::Key_Right: SetCurrent(Current + 1); break;
    case Qt::Key_Home: SetCurrent(0); break;
    case Qt::Key_End: SetCurrent(static_cast<int>(Buttons.size()) - 1); break;
    // Returning before accept leaves other keys to QWidget, which passes them on to the parent.
    default: QWidget::keyPressEvent(event); return;
    }
    event->accept();
}

void TToolBar::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    // The index stays the same; the call is made for its side effects, repainting the frame and
    // announcing the current button.
    SetCurrent(Current);
}

void TToolBar::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    for (TToolButton *button : Buttons)
        button->update();
}

void TDivider::paintEvent(QPaintEvent *)
{
    // A shadow line with a light line beside it, down the middle.
    QPainter painter(this);
    // A width of 6 puts the dark line in column 2 and the light one in column 3.
    const int x = width() / 2 - 1;
    painter.fillRect(QRect(x, 0, 1, height()), palette().color(QPalette::Dark));
    painter.fillRect(QRect(x + 1, 0, 1, height()), palette().color(QPalette::Light));
}

int TListCanvas::TextWidth(const std::string &s) const
{
    return QFontMetrics(Font).horizontalAdvance(PuzzleText(s));
}

int TListCanvas::TextHeight(const std::string &) const
{
    return QFontMetrics(Font).height();
}

void TListCanvas::FillRect(const QRect &rect) const
{
    Painter.fillRect(rect, Brush);
}

void TListCanvas::TextOut(int x, int y, const std::string &s) const
{
    Painter.setFont(Font);
    Painter.setPen(TextColor);
    // y is the top of the text cell, while drawText wants the baseline, hence the added ascent.
    Painter.drawText(x, y + QFontMetrics(Font).ascent(), PuzzleText(s));
}

namespace {
class TClueDelegate : public QStyledItemDelegate {
public:
    explicit TClueDelegate(TClueListBox *list) : QStyledItemDelegate(list), List(list) {}

    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &index) const override
    {
        // The size was stored on the item by AddEntry or Remeasure, so a new width or font has no
        // effect here until Remeasure runs.
        return index.data(Qt::SizeHintRole).toSize();
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        const bool selected = option.state & QStyle::State_Selected;
        const QPalette &pal = List->palette();
        TListCanvas canvas{*painter, List->font(),
                           selected ? pal.color(QPalette::Highlight) : pal.color(QPalette::Base),
                           selected ? pal.color(QPalette::HighlightedText) : pal.color(QPalette::WindowText)};
        painter->save();
        if (List->OnDrawItem)
            List->OnDrawItem(List, index.row(), option.rect, canvas);
        // Restoring first keeps font, pen or clipping changes made by the callback away from the
        // focus frame.
        painter->restore();
        if ((option.state & QStyle::State_HasFocus) && List->hasFocus())
            DrawFocusRect(*painter, option.rect, canvas.TextColor);
    }

private:
    TClueListBox *List;
};
} // namespace

TClueListBox::TClueListBox(QWidget *parent, int itemHeight) : QListWidget(parent), BaseHeight(itemHeight)
{
    setItemDelegate(new TClueDelegate(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Whole entries: the top entry always shows from its first line.
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    // Entries can differ in height, so Qt must ask for each one's size.
    setUniformItemSizes(false);
    setTextElideMode(Qt::ElideNone);
    // Reports a changed selection only while an input handler is running and no code is changing
    // it, so SetItemIndex cannot call OnClick through here.
    QObject::connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (HandlingInput && !ChangingFromCode && OnClick)
            OnClick(this);
    });
}

void TClueListBox::Clear()
{
    const TFromCode guard(ChangingFromCode);
    clear();
    Entries.clear();
}

void TClueListBox::AddEntry(const std::string &text)
{
    // Stored before measuring, so that OnMeasureItem can already read the text through Entry with
    // the index it is given.
    Entries.push_back(text);
    int height = BaseHeight;
    if (OnMeasureItem)
        OnMeasureItem(this, static_cast<int>(Entries.size()) - 1, height);
    auto *item = new QListWidgetItem(PuzzleText(text));
    item->setSizeHint(QSize(width(), height));
    const TFromCode guard(ChangingFromCode);
    // The list takes ownership of the item here.
    addItem(item);
}

// Call when the list's width or font changes: each entry is measured again from the new base
// height, and its texts and the selection stay.
void TClueListBox::Remeasure(int itemHeight)
{
    BaseHeight = itemHeight;
    for (int i = 0; i < EntryCount(); ++i) {
        int height = BaseHeight;
        if (OnMeasureItem)
            OnMeasureItem(this, i, height);
        item(i)->setSizeHint(QSize(width(), height));
    }
}

std::string TClueListBox::Entry(int index) const
{
    if (index < 0 || index >= EntryCount())
        return {};
    return Entries[static_cast<size_t>(index)];
}

// Reads the selection, not the caret: an entry can be current without being selected, and then
// this gives -1.
int TClueListBox::ItemIndex() const
{
    const QList<QListWidgetItem *> items = selectedItems();
    return items.isEmpty() ? -1 : row(items.first());
}

void TClueListBox::SetItemIndex(int n)
{
    const TFromCode guard(ChangingFromCode);
    if (n < 0 || n >= count()) {
        // An index out of range, such as -1, removes the selection but leaves the caret entry
        // where it was.
        selectionModel()->clearSelection();
        return;
    }
    selectionModel()->setCurrentIndex(model()->index(n, 0), QItemSelectionModel::ClearAndSelect);
    scrollToItem(item(n));
}

void TClueListBox::ClearCaret()
{
    const TFromCode guard(ChangingFromCode);
    // NoUpdate removes the caret and keeps the selection. The whole viewport is then repainted
    // because paintEvent draws its focus frame only when there is no caret.
    selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    viewport()->update();
}

// Only the items' texts change. Entries keeps the strings, so Entry still returns them and showing
// them again needs no reload.
void TClueListBox::HideTexts(bool hide)
{
    for (int i = 0; i < EntryCount(); ++i)
        item(i)->setText(hide ? QString() : PuzzleText(Entries[size_t(i)]));
}

void TClueListBox::mousePressEvent(QMouseEvent *event)
{
    // Only the left button selects, and only on an entry: the space below the
    // last entry keeps the selection as it is.
    if (event->button() != Qt::LeftButton || !itemAt(event->position().toPoint())) {
        event->accept();
        return;
    }
    // Clicking the selected entry changes no selection and so sends no signal. Comparing the index
    // before and after finds that case; with a new entry the signal has already called OnClick, so
    // a click is reported once.
    const int before = ItemIndex();
    {
        const TFromCode input(HandlingInput);
        QListWidget::mousePressEvent(event);
    }
    // A click on the entry already selected selects its word again.
    if (ItemIndex() == before && before >= 0 && OnClick)
        OnClick(this);
}

void TClueListBox::mouseMoveEvent(QMouseEvent *event)
{
    // Dragging with the button held can move the selection, which counts as input too.
    const TFromCode input(HandlingInput);
    QListWidget::mouseMoveEvent(event);
}

void TClueListBox::keyPressEvent(QKeyEvent *event)
{
    const TFromCode input(HandlingInput);
    // With no entry selected, a list box moves from the caret entry, or
    // from the first entry when there is none: Up or Down selects that entry
    // itself, Home, End, Page Up and Page Down the entry they reach from it.
    CursorAction action = MoveDown;
    switch (event->key()) {
    case Qt::Key_Up: action = MoveUp; break;
    case Qt::Key_Down: action = MoveDown; break;
    case Qt::Key_Home: action = MoveHome; break;
    case Qt::Key_End: action = MoveEnd; break;
    case Qt::Key_PageUp: action = MovePageUp; break;
    case Qt::Key_PageDown: action = MovePageDown; break;
    default: QListWidget::keyPressEvent(event); return;
    }
    // Qt's own handling serves when an entry is selected, the list is empty, or Shift or Ctrl is
    // held.
    if (ItemIndex() >= 0 || count() == 0 || (event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier))) {
        QListWidget::keyPressEvent(event);
        return;
    }
    // Gives the move a starting point without selecting it. With no caret, Down makes entry 0
    // current and then selects it; the next Down goes through Qt to entry 1.
    if (!currentIndex().isValid())
        selectionModel()->setCurrentIndex(model()->index(0, 0), QItemSelectionModel::NoUpdate);
    const QModelIndex target = action == MoveUp || action == MoveDown ? currentIndex()
                                                                      : moveCursor(action, event->modifiers());
    // If the move reaches no entry, the caret entry is selected instead.
    selectionModel()->setCurrentIndex(target.isValid() ? target : currentIndex(),
                                      QItemSelectionModel::ClearAndSelect);
    scrollTo(currentIndex());
    event->accept();
}

void TClueListBox::paintEvent(QPaintEvent *event)
{
    QListWidget::paintEvent(event);
    // With the focus but no caret entry, the whole list shows the focus.
    if (hasFocus() && !currentIndex().isValid()) {
        // The entries are painted on the viewport, not on the list widget itself, so the frame
        // goes there too, after the base class has finished.
        QPainter painter(viewport());
        DrawFocusRect(painter, viewport()->rect(), palette().color(QPalette::WindowText));
    }
}
