/*
 * Turns the text of a list into standards, keeping apart what stops the whole list and what spoils
 * a single line. The file version reads the bytes, derives the folder and the short name from the
 * path and passes them on. The listed chromatograms are not opened here, only their paths are
 * built.
 */
#include "standardslist.h"

#include <fstream>
#include <sstream>

#include "ansistring.h"
#include "batch.h"

StandardsList ReadStandardsList(std::string_view text, const std::string& folder,
                                const std::string& name) {
    StandardsList list;
    constexpr std::string_view kBom = "\xEF\xBB\xBF";
    // Left in place, the mark would become part of the first field and spoil the first file's
    // path.
    if (text.starts_with(kBom)) text.remove_prefix(kBom.size());
    if (LooksBinary(text)) {
        list.error = "Список стандартов не текстовый: " + name +
                     ". Откройте его в табличной программе и сохраните таблицу как CSV.";
        return list;
    }
    // Names and paths in UTF-8, as the file system has them, whatever the spreadsheet wrote.
    const std::string utf8 = ValidUtf8(text) ? std::string(text) : Utf8FromAnsi(text);
    const BatchStyle style = DetectBatchStyle(utf8);
    for (const BatchRecord& r : BatchRecords(utf8, style)) {
        const std::string where = "Строка " + std::to_string(r.line) + " списка " + name + ": ";
        // Spaces and tabs around the file name are cut; a field of nothing else becomes empty and
        // is reported below.
        std::string file = r.fields.empty() ? std::string() : r.fields[0];
        if (const std::size_t first = file.find_first_not_of(" \t"); first != std::string::npos)
            file = file.substr(first, file.find_last_not_of(" \t") - first + 1);
        else
            file.clear();
        // Fields past the third are ignored.
        if (r.fields.size() < 3 || file.empty()) {
            list.problems.push_back(where + "нужны файл, C1 и C2.");
            continue;
        }
        Standard s;
        // With the folder "/data", "mix1.cdf" becomes "/data/mix1.cdf", while "/tmp/mix1.cdf"
        // stays as it is.
        s.path = file.starts_with('/') || folder.empty() ? file : folder + "/" + file;
        const char* names[2] = {"C1", "C2"};
        double* amounts[2] = {&s.c1, &s.c2};
        bool read = true;
        // Stops at the first bad number, so a line adds one problem at most and never a
        // half-filled standard.
        for (int k = 0; k < 2 && read; ++k) {
            const std::optional<double> v = ReadBatchHeight(r.fields[1 + k]);
            if (!v) {
                list.problems.push_back(where + names[k] + " не число («" + r.fields[1 + k] +
                                        "»).");
                read = false;
            } else {
                *amounts[k] = *v;
            }
        }
        if (read) list.standards.push_back(s);
    }
    // A list whose lines all failed still counts as Ok, with its problems to show; the error is
    // for one that gave neither.
    if (list.standards.empty() && list.problems.empty())
        list.error = "В списке стандартов " + name + " нет ни одной строки файл;C1;C2.";
    return list;
}

StandardsList ReadStandardsFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream bytes;
    const std::size_t cut = path.find_last_of('/');
    const std::string name = cut == std::string::npos ? path : path.substr(cut + 1);
    if (f) bytes << f.rdbuf();
    if (!f || f.bad()) {
        StandardsList list;
        list.error = "Не удалось прочитать список стандартов: " + path;
        return list;
    }
    // "list.csv" gives ".", "/list.csv" gives "/" and "/data/list.csv" gives "/data".
    const std::string folder = cut == std::string::npos ? "."
                               : cut == 0               ? "/"
                                                        : path.substr(0, cut);
    return ReadStandardsList(bytes.str(), folder, name);
}
