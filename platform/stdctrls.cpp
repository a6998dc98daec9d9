/*
 * Builds form controls on Qt widgets, with texts crossing as AnsiString through ToQ and FromQ and
 * click callbacks run through Guarded. The buttons and menu items look up OnClick at the time of
 * the click, so it can be set or replaced after construction. SetAlign attaches a filter that
 * refits a control whenever its parent changes size. A menu item makes only an action, which does
 * not appear until TMainMenu hangs it into a menu or the bar.
 */
#include "stdctrls.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <algorithm>

#include "qtext.h"

namespace {
// Keeps a control filling its parent's client area as the parent changes size.
class ClientFiller : public QObject {
  public:
    // The filler is a QObject child of the control it resizes, so it is deleted with that control,
    // and Qt then drops the event filter from the parent. The first Fit covers the size the parent
    // already has.
    ClientFiller(QWidget* parent, QWidget* child) : QObject(child), child_(child) {
        parent->installEventFilter(this);
        Fit(parent);
    }
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Resize || e->type() == QEvent::LayoutRequest)
            Fit(static_cast<QWidget*>(o));
        // False lets the parent go on to handle the event itself.
        return false;
    }

  private:
    void Fit(QWidget* parent) {
        QRect r = parent->contentsRect();
        if (auto* box = qobject_cast<QGroupBox*>(parent)) {
            // A group box's client area lies under its caption, inside its frame.
            QStyleOptionGroupBox opt;
            opt.initFrom(box);
            opt.text = box->title();
            opt.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
            opt.lineWidth = 1;
            QRect label = box->style()->subControlRect(QStyle::CC_GroupBox, &opt,
                                                       QStyle::SC_GroupBoxLabel, box);
            // The style measures the caption, so the top follows font and title. With a box of 200
            // by 100 and a label bottom at 15, the child gets left 2, top 17, width 196 and height
            // 81. The lower bound of 2 keeps it off the frame when there is no caption height.
            r = box->rect().adjusted(2, std::max(label.bottom() + 2, 2), -2, -2);
        }
        child_->setGeometry(r);
    }
    QWidget* child_;
};
}  // namespace

// Only alClient with an existing parent has an effect. Each such call installs one more filler,
// and none is removed before the control goes, so call it once per control.
void SetAlign(QWidget* control, TAlign align) {
    QWidget* parent = control->parentWidget();
    if (align != alClient || !parent) return;
    // Polishing applies the style and its font now, so that the first Fit measures the caption as
    // it will be drawn.
    parent->ensurePolished();
    new ClientFiller(parent, control);
}

TEdit::TEdit(QWidget* parent) : TWinControl<QLineEdit>(parent) {}

AnsiString TEdit::Text() const {
    return FromQ(text());
}
void TEdit::SetText(const AnsiString& t) {
    setText(ToQ(t));
}

void TEdit::keyPressEvent(QKeyEvent* e) {
    // Select-all is handled and accepted here, so the base class does not see that key.
    if (e->matches(QKeySequence::SelectAll)) {
        selectAll();
        e->accept();
        return;
    }
    TWinControl<QLineEdit>::keyPressEvent(e);
}

void TEdit::mousePressEvent(QMouseEvent* e) {
    // Remembers whether the latest press was the left button; the release counts as a click only
    // after such a press and inside the field.
    pressed_ = e->button() == Qt::LeftButton;
    QLineEdit::mousePressEvent(e);
}

void TEdit::mouseReleaseEvent(QMouseEvent* e) {
    // QLineEdit finishes its own handling first, so a click handler finds the cursor and selection
    // settled.
    QLineEdit::mouseReleaseEvent(e);
    if (pressed_ && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) {
        pressed_ = false;
        Click();
    }
}

TLabel::TLabel(QWidget* parent, int left, int top, const AnsiString& caption) : QLabel(parent) {
    move(left, top);
    SetCaption(caption);
}

void TLabel::SetCaption(const AnsiString& caption) {
    setText(ToQ(caption));
    // The label takes the size of its text, so a longer caption is not cut off.
    adjustSize();
}

AnsiString TLabel::Caption() const {
    return FromQ(text());
}

TButton::TButton(QWidget* parent, int left, int top, int width, int height,
                 const AnsiString& caption)
    : QPushButton(ToQ(caption), parent) {
    setGeometry(left, top, width, height);
    // Keeps a dialog from making this button its default, pressed by Enter, merely because it has
    // the focus.
    setAutoDefault(false);
    connect(this, &QPushButton::clicked, this, [this] {
        if (OnClick) Guarded(OnClick);
    });
}

void TButton::SetCaption(const AnsiString& caption) {
    setText(ToQ(caption));
}

TGroupBox::TGroupBox(QWidget* parent, int left, int top, int width, int height,
                     const AnsiString& caption)
    : QGroupBox(ToQ(caption), parent) {
    setGeometry(left, top, width, height);
}

TPanel::TPanel(QWidget* parent, int left, int top, int width, int height) : QFrame(parent) {
    setGeometry(left, top, width, height);
}

void TPanel::SetCaption(const AnsiString& caption) {
    caption_ = caption;
    // The painted caption is the panel's text for a screen reader, too.
    setAccessibleName(ToQ(caption));
    update();
}

void TPanel::SetColor(TColor c) {
    color_ = c;
    update();
}

// Fills the background, draws the outer and then the inner bevel, and centres the caption in what
// they leave.
void TPanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QRect r = rect();
    p.fillRect(r, ToQColor(color_));
    auto bevel = [&](TBevelCut cut) {
        if (cut == bvNone) return;
        QColor light = ToQColor(clBtnHighlight), dark = ToQColor(clBtnShadow);
        // A lowered bevel is a raised one with the light and dark edges exchanged.
        if (cut == bvLowered) std::swap(light, dark);
        p.setPen(light);
        p.drawLine(r.topLeft(), r.topRight());
        p.drawLine(r.topLeft(), r.bottomLeft());
        p.setPen(dark);
        p.drawLine(r.bottomLeft(), r.bottomRight());
        p.drawLine(r.topRight(), r.bottomRight());
        // Shrinks the shared rectangle by the line just drawn, so the next bevel nests inside it.
        // Two bevels on a 100 by 40 panel leave 96 by 36 for the caption; bvNone takes nothing.
        r.adjust(1, 1, -1, -1);
    };
    bevel(BevelOuter);
    bevel(BevelInner);
    if (!caption_.IsEmpty()) {
        p.setPen(palette().color(QPalette::WindowText));
        p.drawText(r, Qt::AlignCenter, ToQ(caption_));
    }
}

TToolBar::TToolBar(QWidget* parent, int width, int height) : QFrame(parent) {
    setGeometry(0, 0, width, height);
}

TSpeedButton::TSpeedButton(QWidget* parent, int left, int top, int width, int height)
    : QToolButton(parent) {
    setGeometry(left, top, width, height);
    setAutoRaise(true);
    // Speed buttons never take the focus from the control the command acts on.
    setFocusPolicy(Qt::NoFocus);
    connect(this, &QToolButton::clicked, this, [this] {
        if (OnClick) Guarded(OnClick);
    });
}

void TSpeedButton::SetGlyph(const QPixmap& picture) {
    setIcon(QIcon(picture));
    // Sets the icon size to the picture's own, since the style's default size could shrink it.
    setIconSize(picture.size());
}

void TSpeedButton::SetHint(const AnsiString& hint) {
    setToolTip(ToQ(hint));
    // The button shows only a picture, so the hint also serves as its name for a screen reader.
    setAccessibleName(ToQ(hint));
}

TStatusBar::TStatusBar(QWidget* parent, int left, int top, int width, int height)
    : QFrame(parent), panel_(new QLabel(this)), lineHeight_(height) {
    setGeometry(left, top, width, height);
    panel_->setGeometry(2, 2, width - 4, height - 3);
    panel_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel_->setIndent(2);
    panel_->setWordWrap(true);
}

void TStatusBar::SetPanelText(int index, const AnsiString& text) {
    // There is a single panel, number 0; text for another index is ignored, and PanelText returns
    // an empty string for it.
    if (index != 0) return;
    panel_->setText(ToQ(text));
    setToolTip(panel_->text().trimmed());
}

// Tells the height that shows the whole text in up to maxLines lines, without resizing; SetHeight
// applies it. It builds on the height given at construction, so earlier calls of SetHeight do not
// add up. maxLines must be at least 1 for the clamp to be valid.
int TStatusBar::WholeHeight(int maxLines) const {
    const QFontMetrics fm(panel_->font());
    const int inner = panel_->contentsRect().width() - 2 * panel_->indent();
    const int needed =
        fm.boundingRect(QRect(0, 0, std::max(1, inner), 10000), Qt::TextWordWrap, panel_->text())
            .height();
    // One line is a line's height; every other adds its spacing.
    const int more = (std::max(0, needed - fm.height()) + fm.lineSpacing() / 2) / fm.lineSpacing();
    const int lines = std::clamp(1 + more, 1, maxLines);
    return lines <= 1 ? lineHeight_ : lineHeight_ + (lines - 1) * fm.lineSpacing();
}

void TStatusBar::SetHeight(int height) {
    resize(width(), height);
    // The same margins as in the constructor: 4 less in width, 3 less in height.
    panel_->resize(width() - 4, height - 3);
}

AnsiString TStatusBar::PanelText(int index) const {
    return index == 0 ? FromQ(panel_->text()) : AnsiString();
}

TImage::TImage(QWidget* parent, int left, int top, int width, int height) : QLabel(parent) {
    setGeometry(left, top, width, height);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

TShape::TShape(QWidget* parent, int left, int top, int width, int height) : QFrame(parent) {
    setGeometry(left, top, width, height);
}

void TShape::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    // Leaves a black border one pixel wide around white; at a width or height of 2 or less there
    // is no inside, and the shape stays black.
    if (width() > 2 && height() > 2) p.fillRect(rect().adjusted(1, 1, -1, -1), Qt::white);
}

TMenuItem::TMenuItem(const AnsiString& caption, std::function<void()> onClick)
    : OnClick(std::move(onClick)), action_(new QAction(ToQ(caption))) {
    // A separator is a plain line: the caption that names it is not drawn.
    if (caption.str() == "-") {
        action_->setText(QString());
        action_->setSeparator(true);
    }
    // The connection ends with the action, but the lambda holds a pointer to this item, so the
    // item must stay in place for as long as its action can be triggered.
    QObject::connect(action_, &QAction::triggered, action_, [this] {
        if (OnClick) Guarded(OnClick);
    });
}

// Only a checked item shows a mark: a checkable item that is not checked would draw an
// empty box beside its caption.
void TMenuItem::SetChecked(bool on) {
    action_->setCheckable(on);
    // Qt toggles a checkable action before it reports the choice, so choosing a checked item
    // clears its mark before OnClick runs; a handler that wants the mark kept sets it again.
    action_->setChecked(on);
}

// Empty for a separator, whose text the constructor clears.
AnsiString TMenuItem::Caption() const {
    return FromQ(action_->text());
}

TMainMenu::TMainMenu() : bar_(new QMenuBar) {}

// Items appear in the order of the vector. Each action becomes a child of the new menu, and the
// menu and the top action children of the bar, so deleting the bar deletes them all.
void TMainMenu::AddSubmenu(TMenuItem* top, const std::vector<TMenuItem*>& items) {
    auto* menu = new QMenu(top->Action()->text(), bar_);
    for (TMenuItem* item : items) {
        item->Action()->setParent(menu);
        menu->addAction(item->Action());
    }
    top->Action()->setParent(bar_);
    top->Action()->setMenu(menu);
    bar_->addAction(top->Action());
}

// Puts an item straight on the bar with no menu below it, so choosing it runs its OnClick.
void TMainMenu::AddAction(TMenuItem* top) {
    top->Action()->setParent(bar_);
    bar_->addAction(top->Action());
}
