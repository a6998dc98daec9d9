// --batch of samples from a spreadsheet: one result row for each row read.
#include <QFile>
#include <memory>
#include <string_view>

#include "batch.h"
#include "climodes.h"
#include "uncertainty.h"

namespace {
// The samples: a file is mapped into memory rather than copied; standard input is read.
struct Samples {
    QFile file;
    QByteArray read;
    std::string_view text;
};

bool ReadSamples(const QString& name, Samples& s) {
    if (name == "-") {
        if (!s.file.open(stdin, QIODevice::ReadOnly)) return false;
    } else {
        s.file.setFileName(name);
        if (!s.file.open(QIODevice::ReadOnly)) return false;
        if (s.file.size() == 0) return true;
        if (uchar* p = s.file.map(0, s.file.size())) {
            s.text = std::string_view(reinterpret_cast<const char*>(p),
                                      static_cast<std::size_t>(s.file.size()));
            return true;
        }
    }
    s.read = s.file.readAll();
    s.text = std::string_view(s.read.constData(), static_cast<std::size_t>(s.read.size()));
    return s.file.error() == QFile::NoError;
}

// A workbook or any other binary file is no table of samples: its bytes would come back as
// rows of garbage.
bool Binary(std::string_view text) {
    constexpr std::string_view kZip = "PK\x03\x04", kOle = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
    return text.starts_with(kZip) || text.starts_with(kOle) ||
           text.find('\0') != std::string_view::npos;
}
}  // namespace

int RunSamplesBatch(const CommandLine& cl, const Table& table, std::FILE* out, std::FILE* err) {
    Samples input;
    if (!ReadSamples(cl.samples, input)) {
        Say(err, "Не удалось прочитать файл образцов: " + Local(cl.samples));
        return 2;
    }
    if (Binary(input.text)) {
        Say(err, "Файл образцов не текстовый: " + Local(cl.samples) +
                     ". Откройте его в табличной программе и сохраните таблицу как CSV.");
        return 2;
    }
    if (!Usable(table, err)) return 1;
    std::unique_ptr<UncertaintyModel> model;
    if (cl.uncertainty) model = std::make_unique<UncertaintyModel>(table.fitted);
    return Emit(cl, out, err, [&](const Writer& write, const Progress& progress) {
        return RunBatch(table.fitted, input.text, cl.straight, write, progress,
                        {model.get(), cl.replicates});
    });
}
