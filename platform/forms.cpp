/*
 * Runs the application and its top-level windows on Qt. Exceptions that reach the application's
 * event dispatch end in one error display, which a hook can replace. A form keeps its controls in
 * a client widget below the menu and derives its fixed outer size from the two. Closing passes
 * through the query and then the close action; in a modal form it also ends the local event loop
 * that the modal call waits in.
 */
#include "forms.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>

#include "messages.h"
#include "qtext.h"
#include "stdctrls.h"

TApplication* Application = nullptr;

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
    Application = this;
    // The handler looks Application up at each call, so it does nothing once the object is gone.
    ExceptionHandler = [](const std::exception& e) {
        if (Application) Application->ShowException(e);
    };
}

TApplication::~TApplication() {
    if (Application == this) Application = nullptr;
    ExceptionHandler = nullptr;
}

// The main form is the first one CreateForm made; without it there is no event loop to enter, and
// the result is 0.
int TApplication::Run() {
    return mainForm_ ? exec() : 0;
}

bool TApplication::notify(QObject* receiver, QEvent* e) {
    try {
        return QApplication::notify(receiver, e);
    } catch (const std::exception& ex) {
        ShowException(ex);
        return true;
    }
}

void TApplication::ShowException(const std::exception& e) {
    AnsiString text = e.what();
    if (ExceptionHook) {
        ExceptionHook(text);
        return;
    }
    // The box belongs to the active modal window if there is one, so that it does not open behind
    // it.
    QMessageBox box(QMessageBox::Critical, ToQ(Ansi("Вирдан")), ToQ(text), QMessageBox::Ok,
                    activeModalWidget() ? activeModalWidget() : activeWindow());
    box.exec();
}

TForm::TForm(QWidget* owner) : QWidget(owner, Qt::Window), client_(new QWidget(this)) {
    TFont font;
    setFont(font.ToQFont());
    SetColor(clBtnFace);
    SetBorder(bsSingle, biSystemMenu | biMinimize);
}

void TForm::SetClientSize(int w, int h) {
    clientW_ = w;
    clientH_ = h;
    Relayout();
}

// The menu's height is added to the client height, not taken from it: a client of 400 x 300 under
// a 20-pixel menu makes a window of 400 x 320. The size and the menu can therefore be set in
// either order.
void TForm::Relayout() {
    int top = 0;
    if (menu_) {
        top = menu_->Bar()->sizeHint().height();
        menu_->Bar()->setGeometry(0, 0, clientW_, top);
    }
    client_->setGeometry(0, top, clientW_, clientH_);
    setFixedSize(clientW_, top + clientH_);
}

void TForm::SetCaption(const AnsiString& caption) {
    // Qt replaces an empty title with the program's file name; one blank shows nothing.
    setWindowTitle(caption.Length() ? ToQ(caption) : QStringLiteral(" "));
}

AnsiString TForm::Caption() const {
    return windowTitle() == QStringLiteral(" ") ? AnsiString() : FromQ(windowTitle());
}

void TForm::SetBorder(TFormBorderStyle style, int icons) {
    Qt::WindowFlags f = Qt::Window;
    if (style == bsNone) {
        f |= Qt::FramelessWindowHint;
    } else {
        f |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
        if (icons & biSystemMenu) f |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
        if (icons & biMinimize) f |= Qt::WindowMinimizeButtonHint;
        if (icons & biMaximize) f |= Qt::WindowMaximizeButtonHint;
    }
    // Qt hides a visible window when its flags change, so a border set after showing needs another
    // show.
    setWindowFlags(f);
}

void TForm::SetColor(TColor c) {
    QPalette pal = palette();
    pal.setColor(QPalette::Window, ToQColor(c));
    setPalette(pal);
    setAutoFillBackground(true);
}

void TForm::SetMenu(TMainMenu* menu) {
    menu_ = menu;
    menu->Bar()->setParent(this);
    Relayout();
}

void TForm::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // Only the first showing centres the form; later ones leave it where the user moved it.
    if (centred_) return;
    centred_ = true;
    if (QScreen* s = screen()) {
        QRect area = s->availableGeometry();
        QSize outer = frameGeometry().size();
        move(area.center() - QPoint(outer.width() / 2, outer.height() / 2));
    }
}

int TForm::ShowModal() {
    ModalResult = 0;
    setWindowModality(Qt::ApplicationModal);
    // A handler may delete the form while the loop runs; after that no member may be touched, and
    // the result is 0.
    QPointer<TForm> self(this);
    QEventLoop loop;
    modalLoop_ = &loop;
    show();
    activateWindow();
    loop.exec();
    if (!self) return 0;
    modalLoop_ = nullptr;
    int result = ModalResult;
    // A form that frees itself goes once its caller has read what it needs.
    if (freeAfterModal_) deleteLater();
    return result;
}

bool TForm::Close() {
    return QWidget::close();
}

bool TForm::event(QEvent* e) {
    bool handled = true;
    Guarded([&] { handled = QWidget::event(e); });
    return handled;
}

// The query comes first and can stop the close before OnClose is asked. In a modal form caFree is
// only noted here, because ShowModal must still read ModalResult; otherwise deleteLater waits
// until this event is done with the form.
void TForm::closeEvent(QCloseEvent* e) {
    bool canClose = true;
    if (OnCloseQuery) OnCloseQuery(canClose);
    if (!canClose) {
        e->ignore();
        return;
    }
    TCloseAction action = caHide;
    if (OnClose) OnClose(action);
    if (action == caNone) {
        e->ignore();
        return;
    }
    e->accept();
    if (modalLoop_) {
        freeAfterModal_ = action == caFree;
        modalLoop_->quit();
    } else if (action == caFree) {
        deleteLater();
    }
}

void TForm::keyPressEvent(QKeyEvent* e) {
    int code = KeyCharOf(e);
    if (code >= 0 && OnKeyPress) {
        char k = static_cast<char>(code);
        OnKeyPress(k);
        // A handler swallows the key by setting it to 0.
        if (k == 0) return;
    }
    QWidget::keyPressEvent(e);
}
