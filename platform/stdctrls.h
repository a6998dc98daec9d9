// The standard controls, placed at pixel positions inside a form's client area: edit
// fields, labels, buttons, group boxes, panels, the tool bar with its speed buttons, the
// status bar, pictures, shapes and the main menu.
#pragma once

#include <QAction>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <functional>
#include <vector>

#include "ansistring.h"
#include "graphics.h"
#include "wincontrol.h"

class QMenuBar;
class QMenu;

enum TAlign { alNone, alTop, alBottom, alClient };

// Places a control as its Align says inside its parent's client area: alClient fills it.
void SetAlign(QWidget* control, TAlign align);

class TEdit : public TWinControl<QLineEdit> {
  public:
    explicit TEdit(QWidget* parent);
    AnsiString Text() const;
    void SetText(const AnsiString& text);
    void SetMaxLength(int n) { setMaxLength(n); }

    // A mouse click inside the field.
    virtual void Click() {}

  protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    // Select all (Ctrl+A) is a command, not a typed character: it acts before a field's
    // filter of the characters typed.
    void keyPressEvent(QKeyEvent* e) override;

  private:
    bool pressed_ = false;
};

class TLabel : public QLabel {
  public:
    TLabel(QWidget* parent, int left, int top, const AnsiString& caption);
    void SetCaption(const AnsiString& caption);  // the label grows to fit, like AutoSize
    AnsiString Caption() const;
};

class TButton : public QPushButton {
  public:
    TButton(QWidget* parent, int left, int top, int width, int height, const AnsiString& caption);
    void SetCaption(const AnsiString& caption);
    std::function<void()> OnClick;
};

class TGroupBox : public QGroupBox {
  public:
    TGroupBox(QWidget* parent, int left, int top, int width, int height, const AnsiString& caption);
};

enum TBevelCut { bvNone, bvLowered, bvRaised };

class TPanel : public QFrame {
  public:
    TPanel(QWidget* parent, int left, int top, int width, int height);
    void SetCaption(const AnsiString& caption);
    AnsiString Caption() const { return caption_; }
    void SetColor(TColor c);
    TBevelCut BevelOuter = bvRaised;
    TBevelCut BevelInner = bvNone;

  protected:
    void paintEvent(QPaintEvent* e) override;

  private:
    AnsiString caption_;
    TColor color_ = clBtnFace;
};

class TToolBar : public QFrame {
  public:
    TToolBar(QWidget* parent, int width, int height);
};

class TSpeedButton : public QToolButton {
  public:
    TSpeedButton(QWidget* parent, int left, int top, int width, int height);
    void SetGlyph(const QPixmap& picture);
    void SetHint(const AnsiString& hint);
    std::function<void()> OnClick;
};

class TStatusBar : public QFrame {
  public:
    TStatusBar(QWidget* parent, int left, int top, int width, int height);
    void SetPanelText(int index, const AnsiString& text);
    AnsiString PanelText(int index) const;
    // The bar's height that shows its text whole, wrapped at words, in at most maxLines lines
    // (and never less than the height it was made with); the text's tooltip says it all.
    int WholeHeight(int maxLines) const;
    void SetHeight(int height);

  private:
    QLabel* panel_;
    int lineHeight_;
};

class TImage : public QLabel {
  public:
    TImage(QWidget* parent, int left, int top, int width, int height);
    void SetPicture(const QPixmap& picture) { setPixmap(picture); }
};

class TShape : public QFrame {
  public:
    TShape(QWidget* parent, int left, int top, int width, int height);

  protected:
    void paintEvent(QPaintEvent* e) override;
};

class TMenuItem {
  public:
    TMenuItem(const AnsiString& caption, std::function<void()> onClick = {});
    QAction* Action() const { return action_; }
    void SetChecked(bool on);
    bool Checked() const { return action_->isChecked(); }
    AnsiString Caption() const;
    std::function<void()> OnClick;

  private:
    QAction* action_;
};

class TMainMenu {
  public:
    TMainMenu();
    QMenuBar* Bar() const { return bar_; }
    // A top-level item with items under it, or one that acts itself when clicked.
    void AddSubmenu(TMenuItem* top, const std::vector<TMenuItem*>& items);
    void AddAction(TMenuItem* top);

  private:
    QMenuBar* bar_;
};
