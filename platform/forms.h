// The application object and forms: a fixed client area, caption, border, centred
// placement, modal showing, the close query and close action, and the form's key events.
#pragma once

#include <QApplication>
#include <QWidget>
#include <functional>
#include <utility>

#include "ansistring.h"
#include "graphics.h"

class TMainMenu;
class QEventLoop;

enum TCloseAction { caNone, caHide, caFree, caMinimize };
enum TFormBorderStyle { bsSingle, bsNone };
enum TBorderIcon { biSystemMenu = 1, biMinimize = 2, biMaximize = 4 };

class TApplication : public QApplication {
  public:
    TApplication(int& argc, char** argv);
    ~TApplication() override;

    void Initialize() {}
    // The form made with no owner, and what else its constructor takes.
    template <class F, class... Args>
    void CreateForm(F*& ref, Args&&... args) {
        ref = new F(nullptr, std::forward<Args>(args)...);
        if (!mainForm_) mainForm_ = ref;
    }
    int Run();

    // The one place an exception from an event handler ends: a modal error box with its text.
    bool notify(QObject* receiver, QEvent* e) override;
    void ShowException(const std::exception& e);

    // Tests see the error text here instead of a box that waits for a click.
    std::function<void(const AnsiString&)> ExceptionHook;

  private:
    QWidget* mainForm_ = nullptr;
};

extern TApplication* Application;

class TForm : public QWidget {
  public:
    explicit TForm(QWidget* owner = nullptr);

    QWidget* Client() const { return client_; }
    void SetClientSize(int w, int h);
    void SetCaption(const AnsiString& caption);
    AnsiString Caption() const;
    void SetBorder(TFormBorderStyle style, int icons);
    void SetColor(TColor c);
    void SetMenu(TMainMenu* menu);

    int ShowModal();
    bool Close();  // as the close box does; false when the close query refused

    std::function<void(bool& canClose)> OnCloseQuery;
    std::function<void(TCloseAction& action)> OnClose;
    std::function<void(char& key)> OnKeyPress;

    int ModalResult = 0;

  protected:
    bool event(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void showEvent(QShowEvent* e) override;

  private:
    void Relayout();
    QWidget* client_;
    TMainMenu* menu_ = nullptr;
    QEventLoop* modalLoop_ = nullptr;
    bool freeAfterModal_ = false;
    bool centred_ = false;
    int clientW_ = 0, clientH_ = 0;
};
