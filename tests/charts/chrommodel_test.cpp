// What the chromatogram window works on, without the window: files stepped through, windows
// and their sources kept for a calibration, a file that cannot be read, and the selection.
#include "chrommodel.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QThreadPool>
#include <atomic>
#include <fstream>

#include "cdf_writer.h"

namespace {
// The settings in a folder of this test's own, gone with it: the tests run side by side, and
// one's cleanup must not wipe the windows another is about to read back.
struct Settings {
    QTemporaryDir dir;
    QString key;
    Settings() {
        QStandardPaths::setTestModeEnabled(true);
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path());
        key = dir.path() + "/t.dbp";
    }
    ~Settings() { QStandardPaths::setTestModeEnabled(false); }
    QString File(const char* name) const { return dir.path() + "/" + name; }
};
}  // namespace

TEST(ChromModel, FilesWindowsSourcesAndAFileThatCannotBeRead) {
    Settings s;
    ASSERT_TRUE(WriteCdf(s.File("a.cdf").toStdString(), Injection(1040, 680, true, "Смесь 1")));
    ASSERT_TRUE(WriteCdf(s.File("b.cdf").toStdString(), Injection(1200, 500, false, "Смесь 2")));
    std::ofstream(s.File("x.cdf").toStdString()) << "H1;H2\n1;2\n";

    ChromModel m(s.key);
    // The automatic choice first; here the user takes the peak table's heights.
    EXPECT_EQ(m.Source(0), HeightSource::Automatic);
    for (int k = 0; k < 2; ++k) m.SetSource(k, HeightSource::Table);
    m.SetFiles({s.File("a.cdf"), s.File("x.cdf"), s.File("b.cdf")});
    ASSERT_TRUE(m.Load(0));
    EXPECT_FALSE(m.Heights().Both());
    EXPECT_EQ(m.SelectAt(2.165), 1);                 // the table's peak nearest the click
    EXPECT_NEAR(m.Selection()->centre, 2.16, 1e-6);  // a float in the file
    m.SetWindow(0, {2.0, 0.05});
    m.SetWindow(1, *m.Selection());
    ASSERT_TRUE(m.Heights().Both());
    EXPECT_EQ(m.Heights().h[0].height, 1040);
    EXPECT_EQ(m.Heights().h[1].height, 680);
    EXPECT_TRUE(
        m.Origin().startsWith("Хроматограмма a.cdf:\nH1 — окно 1,950–2,050 мин, таблица "
                              "пиков;\nH2 — окно "))
        << m.Origin().toStdString();

    // A file that is no chromatogram: its message, and the windows and sources as they were.
    EXPECT_FALSE(m.Load(1));
    EXPECT_EQ(m.Current(), 1);
    EXPECT_EQ(m.Heights().notes,
              QStringList{"Файл x.cdf не является файлом хроматограммы AIA (netCDF) или ее "
                          "текстовой выгрузкой: в заголовке таблицы (строка 1: «H1; H2») нет "
                          "столбца времени."});
    EXPECT_FALSE(m.Heights().Both());
    EXPECT_FALSE(m.Selection());
    EXPECT_TRUE(m.HasWindow(0) && m.HasWindow(1));
    EXPECT_EQ(m.Source(0), HeightSource::Table);
    EXPECT_TRUE(m.Origin().isEmpty());

    // Without a peak table the heights come from the signal, for that run alone: the windows
    // and the sources the user chose stay for the next, which has its table again.
    ASSERT_TRUE(m.Load(2));
    EXPECT_EQ(m.Source(0), HeightSource::Table);
    EXPECT_EQ(m.Source(1), HeightSource::Table);
    EXPECT_EQ(m.Heights().h[0].source, HeightSource::Signal);
    EXPECT_EQ(m.Heights().notes.value(0), "В файле нет таблицы пиков: высоты берутся по сигналу.");
    EXPECT_NEAR(m.Window(0).centre, 2.0, 1e-12);
    // Fitted heights take nothing from a table, and the note would mislead.
    for (int k = 0; k < 2; ++k) m.SetSource(k, HeightSource::Fit);
    EXPECT_FALSE(
        m.Heights().notes.contains("В файле нет таблицы пиков: высоты берутся по сигналу."))
        << m.Heights().notes.join(' ').toStdString();
    for (int k = 0; k < 2; ++k) m.SetSource(k, HeightSource::Table);
    ASSERT_TRUE(m.Load(0));
    EXPECT_EQ(m.Heights().h[0].source, HeightSource::Table);
    EXPECT_EQ(m.Heights().h[0].height, 1040);

    // The windows, and the sources once chosen, are the calibration's once its heights are
    // sent: looked at, they overwrite nothing; kept, they come back for the same calibration
    // only.
    m.SetSource(1, HeightSource::Signal);
    EXPECT_FALSE(ChromModel(s.key).HasWindow(0));
    m.Keep();
    const ChromModel again(s.key);
    EXPECT_TRUE(again.HasWindow(0) && again.HasWindow(1));
    EXPECT_EQ(again.Window(1).centre, m.Window(1).centre);
    EXPECT_EQ(again.Source(1), HeightSource::Signal);
    const ChromModel other(s.key + "x");
    EXPECT_FALSE(other.HasWindow(0) || other.HasWindow(1));

    // They follow the table to a new name: copied from a saved table, which keeps its own;
    // moved from one not yet saved, which leaves none for the next new table.
    ChromModel::CarryWindows(s.key, s.key + "2");
    EXPECT_EQ(ChromModel(s.key + "2").Window(1).centre, m.Window(1).centre);
    EXPECT_EQ(ChromModel(s.key + "2").Source(1), HeightSource::Signal);
    EXPECT_TRUE(ChromModel(s.key).HasWindow(1));
    ChromModel untitled("");
    untitled.SetWindow(0, {1.5, 0.05});
    untitled.SetWindow(1, {3.5, 0.05});
    untitled.Keep();
    EXPECT_TRUE(ChromModel(s.key).HasWindow(1));  // a new table's windows are its own
    ChromModel::CarryWindows("", s.key + "3");
    EXPECT_EQ(ChromModel(s.key + "3").Window(0).centre, 1.5);
    EXPECT_FALSE(ChromModel("").HasWindow(0));
    EXPECT_EQ(ChromModel(s.key).Window(0).centre, m.Window(0).centre);
}

// One name for each source, whichever way it is asked for.
TEST(ChromModel, SourceNames) {
    for (HeightSource src : kChosenSources) {
        if (src == HeightSource::Automatic) continue;  // what naming none gives
        const SourceNames& n = NamesOf(src);
        EXPECT_EQ(SourceFromWord(n.word), src);
        EXPECT_EQ(SourceFromWord(n.russian), src);
    }
    EXPECT_EQ(std::string(NamesOf(HeightSource::Signal).choice), "по сигналу");
    EXPECT_EQ(std::string(NamesOf(HeightSource::Automatic).choice), "автоматически");
    EXPECT_FALSE(SourceFromWord(""));
    EXPECT_FALSE(SourceFromWord("auto"));
}

// A click on the trace takes the table's peak nearest it, not the first within reach.
TEST(ChromModel, AClickTakesTheNearestTablePeak) {
    Settings s;
    CdfSpec spec = Injection(1040, 680, true, "Смесь");
    spec.peaks = std::vector<CdfPeak>{{"A", 2.00 * 60, 1040}, {"B", 2.04 * 60, 680}};
    ASSERT_TRUE(WriteCdf(s.File("a.cdf").toStdString(), spec));
    ChromModel m(s.key);
    m.SetFiles({s.File("a.cdf")});
    ASSERT_TRUE(m.Load(0));
    EXPECT_EQ(m.SelectAt(2.035), 1);
    EXPECT_EQ(m.SelectAt(2.005), 0);
}

// A pair fitted away from the asking thread: a newer request's result stands, an older one
// that ends after it is dropped, and the model is busy until the newest has come.
TEST(ChromModel, ANewerFitWinsOverAnOlderOneThatEndsLater) {
    Settings s;
    int argc = 0;
    QCoreApplication app(argc, nullptr);  // the results come back through its event loop
    // Two fits at once, whatever the machine: the older is held while the newer ends.
    QThreadPool* pool = QThreadPool::globalInstance();
    const int threads = pool->maxThreadCount();
    pool->setMaxThreadCount(std::max(2, threads));
    ASSERT_TRUE(WriteCdf(s.File("a.cdf").toStdString(), Injection(1040, 680, true, "Смесь 1")));
    ChromModel m(s.key);
    m.SetFiles({s.File("a.cdf")});
    ASSERT_TRUE(m.Load(0));
    m.SetWindow(0, {2.0, 0.05});
    m.SetWindow(1, {2.16, 0.05});
    // Each fit gives its second window's centre for its first height: who answered shows.
    std::atomic<bool> releaseOlder{false};
    std::atomic<int> started{0}, done{0};
    m.SetPairMeasure([&](const Chromatogram&, const std::array<PeakWindow, 2>& w,
                         const std::array<HeightSource, 2>&) {
        ++started;
        // Held (for at most a few seconds: a fit on the asking thread fails, not hangs).
        for (int i = 0; i < 2500 && w[1].centre == 2.16 && !releaseOlder; ++i) QThread::msleep(2);
        PairHeights p;
        for (int k = 0; k < 2; ++k) {
            p.window[k] = w[k];
            p.h[k].ok = true;
            p.h[k].source = HeightSource::Fit;
            p.h[k].height = w[1].centre;
        }
        ++done;
        return p;
    });
    int shown = 0;
    m.OnMeasured = [&shown] { ++shown; };
    const auto waitUntil = [](const std::function<bool()>& done) {
        for (int i = 0; i < 4000 && !done(); ++i) {
            QCoreApplication::processEvents();
            QThread::msleep(1);
        }
    };
    m.SetSource(0, HeightSource::Fit);  // the older: held
    waitUntil([&] { return started == 1; });
    EXPECT_TRUE(m.Busy());
    EXPECT_TRUE(m.Heights().fitting);
    EXPECT_FALSE(m.ToSend());
    m.SetWindow(1, {2.2, 0.05});  // the newer: ends at once
    waitUntil([&] { return !m.Busy(); });
    ASSERT_FALSE(m.Busy());
    EXPECT_EQ(m.Heights().h[0].height, 2.2);
    releaseOlder = true;
    waitUntil([&] { return done == 2; });
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
    EXPECT_EQ(m.Heights().h[0].height, 2.2);
    EXPECT_LE(shown, 1);  // the newer, if it came later than at once; never the older
    ASSERT_TRUE(m.ToSend());

    // A request still waiting its turn when it is replaced is never started.
    pool->setMaxThreadCount(1);
    releaseOlder = false;
    started = done = 0;
    m.SetWindow(1, {2.16, 0.05});  // held, and holding the one thread
    waitUntil([&] { return started == 1; });
    m.SetWindow(1, {2.3, 0.05});  // waits behind it, then replaced
    m.SetWindow(1, {2.16, 0.05});
    releaseOlder = true;
    waitUntil([&] { return !m.Busy(); });
    EXPECT_EQ(started, 2);
    EXPECT_EQ(m.Heights().h[0].height, 2.16);
    pool->waitForDone();
    pool->setMaxThreadCount(threads);
}
