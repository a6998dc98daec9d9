// The main window built in steps: the tool bar with its pictures and keys, the height fields
// and their results, the menu, the file dialogs, the grid and the fields themselves.
#include <QLineEdit>
#include <QMenuBar>
#include <QResizeEvent>
#include <QShortcut>

#include "chromfile.h"
#include "mainwindow.h"
#include "numberread.h"
#include "qtext.h"

namespace {
// The tool bar, left to right: the row commands, then the plot, the report, leaving a row out,
// the chromatograms and the calibration from a sequence of them. A screen reader also hears each
// one's key.
struct ToolButton {
    TSpeedButton* MainWindow::Parts::*button;
    QPixmap (*picture)();
    const char* hint;
    const char* name;  // the accessible name, when the hint is more than a name
    QKeyCombination key;
    const char* keyText;
    void (MainWindow::*handler)();
};
const ToolButton kButtons[] = {
    {&MainWindow::Parts::insertRowButton, InsertRowPicture, "Вставить строку", nullptr,
     Qt::CTRL | Qt::Key_Insert, "Ctrl+Insert", &MainWindow::InsertRow},
    {&MainWindow::Parts::deleteRowButton, DeleteRowPicture, "Удалить строку", nullptr,
     Qt::CTRL | Qt::Key_Delete, "Ctrl+Delete", &MainWindow::DeleteRow},
    {&MainWindow::Parts::clearTableButton, ClearAllPicture, "Очистить все", nullptr,
     Qt::CTRL | Qt::SHIFT | Qt::Key_Delete, "Ctrl+Shift+Delete", &MainWindow::ClearTable},
    {&MainWindow::Parts::plotButton, PlotPicture, "График калибровки (F4)", nullptr,
     QKeyCombination(Qt::Key_F4), nullptr, &MainWindow::ShowPlot},
    {&MainWindow::Parts::reportButton, ReportPicture, "Отчет (Ctrl+P — печать)", nullptr,
     QKeyCombination(), nullptr, &MainWindow::ReportClick},
    {&MainWindow::Parts::excludeButton, ExcludeRowPicture, "Исключить строку (Ctrl+E)",
     "Исключить строку", Qt::CTRL | Qt::Key_E, "Ctrl+E", &MainWindow::ExcludeCurrentRow},
    {&MainWindow::Parts::chromButton, ChromatogramPicture, "Хроматограмма (Ctrl+H)",
     "Хроматограмма", Qt::CTRL | Qt::Key_H, "Ctrl+H", &MainWindow::OpenChromatograms},
    {&MainWindow::Parts::sequenceButton, SequencePicture,
     "Калибровка по хроматограммам (Ctrl+Shift+H)", "Калибровка по хроматограммам",
     Qt::CTRL | Qt::SHIFT | Qt::Key_H, "Ctrl+Shift+H", &MainWindow::ShowSequence},
};
}  // namespace

void MainWindow::BuildLayout() {
    SetClientSize(kClientWidth, kStatusTop + kStatusHeight);
    SetBorder(bsSingle, biSystemMenu | biMinimize);
    SetColor(clBtnFace);
    SetCaption(Ansi("Вирдан"));
    CreateToolBar();
    CreateFields();
    CreateMenu();
    CreateDialogs();
    CreateKeys();
    OnCloseQuery = [this](bool& canClose) { FormCloseQuery(canClose); };
    OnClose = [this](TCloseAction& action) { FormClose(action); };
    // It opens at its own size, the least it may have; larger, the table shows more rows.
    setMinimumSize(size());
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
}

void MainWindow::resizeEvent(QResizeEvent* e) {
    TForm::resizeEvent(e);
    if (ui_.statusBar) LayOut();
}

void MainWindow::LayOut() {
    QMenuBar* bar = ui_.menu.Bar();
    const int top = bar->sizeHint().height(), w = width(), h = height() - top;
    bar->setGeometry(0, 0, w, top);
    Client()->setGeometry(0, top, w, h);
    ui_.toolBar->resize(w, ui_.toolBar->height());
    const int status = ui_.statusBar->height(), heights = ui_.heightsBox->height();
    ui_.statusBar->setGeometry(0, h - status, w, status);
    ui_.statusBar->SetHeight(status);
    ui_.heightsBox->setGeometry(0, h - status - heights, w, heights);
    const int calibrationTop = ui_.calibrationBox->y();
    ui_.calibrationBox->setGeometry(0, calibrationTop, w, h - status - heights - calibrationTop);
    if (grid_) grid_->ReGridSize("ffff");  // the columns share the width, the current row in sight
}

void MainWindow::CreateToolBar() {
    ui_.toolBar = new TToolBar(Client(), kClientWidth, 29);
    ui_.toolBarGap = new TPanel(ui_.toolBar, 0, 2, 12, 22);
    ui_.toolBarGap->BevelOuter = bvNone;
    int left = 12;
    for (const ToolButton& b : kButtons) {
        TSpeedButton* button = ui_.*b.button = new TSpeedButton(ui_.toolBar, left, 2, 23, 22);
        left += 23;
        button->SetGlyph(b.picture());
        button->SetHint(Ansi(b.hint));
        if (b.name) button->setAccessibleName(b.name);
        if (b.keyText) button->setAccessibleDescription(b.keyText);
        const auto handler = b.handler;
        button->OnClick = [this, handler] { (this->*handler)(); };
    }
}

void MainWindow::CreateFields() {
    QWidget* c = Client();
    ui_.calibrationBox = new TGroupBox(c, 0, 29, 334, 118, Ansi("Калибровка"));
    ui_.heightsBox = new TGroupBox(c, 0, 147, 334, 129, "");
    ui_.h1Label = new TLabel(ui_.heightsBox, 16, 45, "H1");
    ui_.h2Label = new TLabel(ui_.heightsBox, 16, 85, "H2");
    ui_.c1Result = new TLabel(ui_.heightsBox, 136, 45, Stale());
    ui_.c2Result = new TLabel(ui_.heightsBox, 136, 85, Stale());
    // Each result's expanded uncertainty on a line of its own under it, so that neither runs
    // into the other.
    ui_.u1Result = new TLabel(ui_.heightsBox, 136, 61, "");
    ui_.u2Result = new TLabel(ui_.heightsBox, 136, 101, "");
    ui_.u1Result->setAccessibleName("U(C1)");
    ui_.u2Result->setAccessibleName("U(C2)");
    ui_.calculateButton = new TButton(ui_.heightsBox, 240, 56, 65, 25, Ansi("Расчет"));
    ui_.calculateButton->OnClick = [this] { Calculate(); };
    ui_.h1Place = new TEdit(ui_.heightsBox);
    ui_.h1Place->setGeometry(40, 40, 89, 21);
    ui_.h1Place->hide();
    ui_.h2Place = new TEdit(ui_.heightsBox);
    ui_.h2Place->setGeometry(40, 80, 89, 21);
    ui_.h2Place->hide();
    ui_.statusBar = new TStatusBar(c, 0, kStatusTop, kClientWidth, kStatusHeight);
}

void MainWindow::CreateMenu() {
    ui_.menu.AddSubmenu(&ui_.fileMenu,
                        {&ui_.loadItem, &ui_.saveItem, &ui_.fileSeparator, &ui_.exitItem,
                         &ui_.documentSeparator, &ui_.saveAsItem, &ui_.newItem});
    ui_.straightItem.SetChecked(true);
    ui_.brokenItem.SetChecked(false);
    ui_.menu.AddSubmenu(&ui_.methodMenu, {&ui_.straightItem, &ui_.brokenItem, &ui_.methodSeparator,
                                          &ui_.adviceItem});
    ui_.menu.AddAction(&ui_.aboutItem);
    SetMenu(&ui_.menu);
    ui_.loadItem.OnClick = [this] { LoadData(); };
    ui_.saveItem.OnClick = [this] { SaveDataUnderName(); };
    ui_.exitItem.OnClick = [this] { Quit(); };
    ui_.saveAsItem.OnClick = [this] { SaveDataUnderName(); };
    ui_.newItem.OnClick = [this] { NewTable(); };
    ui_.straightItem.OnClick = [this] { ChooseStraightLine(); };
    ui_.brokenItem.OnClick = [this] { ChooseBrokenLine(); };
    ui_.adviceItem.OnClick = [this] { ShowAdvice(); };
    ui_.aboutItem.OnClick = [this] { ShowAbout(); };
}

void MainWindow::CreateDialogs() {
    for (TFileDialog* d :
         {static_cast<TFileDialog*>(&openDialog_), static_cast<TFileDialog*>(&ui_.saveDialog)}) {
        d->DefaultExt = "dbp";
        d->InitialDir = ".";
    }
    openDialog_.Filter = Ansi("Данные программы (*.dbp)|*.dbp|Все файлы (*.*)|*.*");
    chromDialog_.Filter = Ansi(kChromFileFilter);
    chromDialog_.InitialDir = ".";
    chromDialog_.MultiSelect = true;
    ui_.saveDialog.Filter = Ansi("Данные программы (*.dbp)|*.dbp");
}

void MainWindow::CreateKeys() {
    // Every command from the keyboard. The menu items show theirs; the tool-bar buttons and
    // «Расчет» have keys of their own.
    ui_.loadItem.Action()->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    ui_.saveItem.Action()->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    ui_.exitItem.Action()->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    ui_.saveAsItem.Action()->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    ui_.newItem.Action()->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    // The keys for files act from every window of the program: the plot and the chromatogram
    // window too.
    for (const TMenuItem* item :
         {&ui_.loadItem, &ui_.saveItem, &ui_.exitItem, &ui_.saveAsItem, &ui_.newItem})
        item->Action()->setShortcutContext(Qt::ApplicationShortcut);
    auto key = [this](QKeySequence k, std::function<void()> f,
                      Qt::ShortcutContext where = Qt::WindowShortcut) {
        auto* shortcut = new QShortcut(k, this);
        shortcut->setContext(where);
        QObject::connect(shortcut, &QShortcut::activated, this, [f] { Guarded(f); });
    };
    for (const ToolButton& b : kButtons) {
        if (b.key == QKeyCombination()) continue;
        const auto handler = b.handler;
        key(
            b.key, [this, handler] { (this->*handler)(); },
            handler == &MainWindow::OpenChromatograms ? Qt::ApplicationShortcut
                                                      : Qt::WindowShortcut);
    }
    key(Qt::Key_F9, [this] { ui_.calculateButton->click(); });
    key(
        Qt::CTRL | Qt::Key_P, [this] { PrintReport(); }, Qt::ApplicationShortcut);
    key(Qt::CTRL | Qt::Key_C, [this] { CopyResult(); });
    key(Qt::Key_F10, [this] {
        ui_.menu.Bar()->setActiveAction(ui_.fileMenu.Action());  // the first menu opens
    });
}

void MainWindow::CreateGrid() {
    grid_ = new TCalibGrid(this);
    grid_->EditAcross = 1;
    grid_->setParent(ui_.calibrationBox);
    grid_->show();
    grid_->SetColCount(4);
    grid_->SetDigitEd("dddd");
    grid_->VirCell("cccc");
    // Cell mode must be set before InitCell: only then can the user open the editor.
    grid_->SetOptions(grid_->Options() & ~goRowSelect);
    const int colors[] = {clWindow,        clActiveCaption, clBlack,    0x00A8FAFA,
                          clBlack,         0x009AE9AE,      0x00E7CFE0, kExcludedText,
                          kExcludedFon[0], kExcludedFon[1], -1};
    grid_->ColorCell(colors);
    grid_->InitCell(11);
    grid_->SetRowCount(11);
    SetAlign(grid_, alClient);
    grid_->ReGridSize("ffff");
    const char* titles[] = {"C1", "H1", "C2", "H2"};
    for (int col = 0; col < 4; ++col) grid_->Title(titles[col], col, "c4", 2);
    grid_->setAccessibleName(ToQ(Ansi("Калибровка")));
}

void MainWindow::CreateHeightFields() {
    // The height fields stand where the two hidden placeholders are, at their size.
    auto heightField = [this](TEdit* place, const char* name) {
        auto* field = new THeightEdit(this);
        field->setParent(ui_.heightsBox);
        field->show();
        field->setGeometry(place->geometry());
        field->SetMaxLength(20);
        field->Init(kNumberChars);
        field->setAccessibleName(name);
        field->OnStale = [this] { MarkResultsStale(); };
        return field;
    };
    h1Edit_ = heightField(ui_.h1Place, "H1");
    h2Edit_ = heightField(ui_.h2Place, "H2");
    setTabOrder(ui_.calculateButton, h1Edit_);
    setTabOrder(h1Edit_, h2Edit_);
}
