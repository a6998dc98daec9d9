/*
 * Measures chromatogram files one after another and writes a semicolon-separated table of their
 * heights and concentrations. RunChromBatch writes the heading, then passes each path through
 * MeasureSample, turns the result into a row and hands it to the write callback before the next
 * file is begun. The heading and the rows must be made with the same two flags, or their columns
 * no longer match. A file that fails still gets its row and is counted as an error. The functions
 * that read typed times and numbers are here too.
 */
#include "chrombatch.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "ansistring.h"
#include "calculate.h"
#include "fperror.h"
#include "numberread.h"
#include "numbertext.h"
#include "shown.h"
#include "uncertainty.h"

// Only spaces are trimmed, not tabs, and this comes first because the number must then fill the
// whole remaining text. out is overwritten even when the result is false, so a caller with a
// default to keep must not go on after a failure.
bool ReadMinutes(std::string_view text, double& out) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    const NumberRead r = ReadNumber(text);
    out = r.value;
    return r.Whole(text) && std::isfinite(out);
}

// A semicolon wins over a blank and a blank over a comma, so "2,5;3,1" splits into 2,5 and 3,1
// with the decimal commas left alone.
bool ReadRetentionTimes(std::string_view text, double out[2], std::string& why) {
    std::vector<std::string> parts;
    std::string part;
    const bool semicolon = text.find(';') != std::string_view::npos;
    const bool blank = !semicolon && text.find(' ') != std::string_view::npos;
    const char sep = semicolon ? ';' : blank ? ' ' : ',';
    // The separator added at the end closes the last field inside the loop. Runs of blanks make no
    // empty fields, but "2.5,,3.1" keeps its empty one, giving three parts and a refusal.
    for (char ch : std::string(text) + sep) {
        if (ch != sep) {
            part += ch;
        } else if (!part.empty() || sep != ' ') {
            parts.push_back(part);
            part.clear();
        }
    }
    // Commas only: two fields are two times with points, four are two times with commas.
    if (sep == ',' && parts.size() == 4)
        parts = {parts[0] + "," + parts[1], parts[2] + "," + parts[3]};
    // "2,5,3" has three parts and is refused here, since it could mean 2.5 and 3 or 2 and 5.3.
    if (parts.size() != 2) {
        why = "--peaks ждет два времени удерживания в минутах: 2.5,3.1 или \"2,5;3,1\"";
        return false;
    }
    // Zero and negative times are refused as well. out[0] may already be set when the second time
    // fails.
    for (int k = 0; k < 2; ++k)
        if (!ReadMinutes(parts[static_cast<std::size_t>(k)], out[k]) || !(out[k] > 0)) {
            why = "Время удерживания не число: " + parts[static_cast<std::size_t>(k)];
            return false;
        }
    return true;
}

namespace {
// The fitted pair's figures as the batch's last cells; empty cells when nothing was fitted.
std::string FiguresCells(const FileHeights& f) {
    // Seven separators for seven empty cells: two times, two widths, two areas and Rs. A figure
    // added below needs one more here and a title in the heading.
    if (!f.fitted) return ";;;;;;;";
    std::string cells;
    for (int k = 0; k < 2; ++k) cells += ";" + MinutesText(f.peak[k].apexTime, kCommaStyle);
    for (int k = 0; k < 2; ++k) cells += ";" + MinutesText(f.peak[k].halfWidth, kCommaStyle);
    for (int k = 0; k < 2; ++k) cells += ";" + HeightText(f.peak[k].area, kCommaStyle);
    return cells + ";" + ResolutionText(f.resolution, kCommaStyle);
}
}  // namespace

std::string ChromBatchHeading(bool uncertainty, bool figures) {
    // UTF-8 with its byte order mark: a spreadsheet opened by a double click reads it so.
    return std::string("\xEF\xBB\xBF") +
           (uncertainty ? "Образец;Файл;H1;H2;C1;C2;Сообщение;U(C1);U(C2)"
                        : "Образец;Файл;H1;H2;C1;C2;Сообщение") +
           (figures ? ";t1, мин;t2, мин;W½1, мин;W½2, мин;S1;S2;Rs\n" : "\n");
}

// The cells have fixed places: name, file, H1, H2, C1, C2, message, U(C1), U(C2). Whatever is not
// filled stays empty, so a failed file keeps its columns aligned.
std::string ChromBatchRow(const SampleResult& s, bool uncertainty, bool figures) {
    const FileHeights& f = s.file.heights;
    std::string cells[9] = {s.file.sampleName, BaseName(s.file.path)};
    // A height that was measured is given, even when the other one was not.
    for (int k = 0; k < 2; ++k)
        if (f.has[k]) cells[2 + k] = HeightText(f.value[k].height, kCommaStyle);
    const CalcOutcome& r = s.calc.result;
    if (s.ok)
        cells[4] = RecordResultText(r.c1, kCommaStyle),
        cells[5] = RecordResultText(r.c2, kCommaStyle);
    if (s.ok && uncertainty) {
        // "?" where the table gives none, as the samples batch writes it.
        const ResultUncertainty& u = s.calc.u;
        cells[7] = u.known ? UncertaintyText(u.U1, r.c1, kCommaStyle) : "?";
        cells[8] = u.known ? UncertaintyText(u.U2, r.c2, kCommaStyle) : "?";
    }
    cells[6] = s.message;
    std::string row = CsvField(cells[0], ';');
    // Without the uncertainty the loop stops after the message, at seven cells. The fitted figures
    // are appended afterwards because they bring their own leading separators.
    for (int i = 1; i < (uncertainty ? 9 : 7); ++i) row += ";" + CsvField(cells[i], ';');
    if (figures) row += FiguresCells(f);
    return row + "\n";
}

std::string ChannelHint(std::size_t channels) {
    return "Укажите канал: --channel N (N от 1 до " + std::to_string(channels) + ").";
}

ChromRead ReadChromatogramChannel(const std::string& path, int channel) {
    ChromRead r = ReadChromatogram(path, channel);
    if (r.needsChannel) r.message += " " + ChannelHint(r.channels.size());
    return r;
}

BatchResult RunChromBatch(const FittedCalibration& calib, const std::vector<std::string>& files,
                          int channel, const PeakWindows& windows, bool straight,
                          const std::function<void(std::string_view)>& write,
                          const BatchUncertainty& unc, const std::function<void(long)>& done) {
    // A fitted pair's figures after the columns every batch has.
    const bool figures = windows.source == HeightSource::Fit;
    // The model pointer serves as the flag: non-null adds the two U columns, here and in every row
    // below.
    write(ChromBatchHeading(unc.model, figures));
    BatchResult result;
    SequenceWindows each;
    // One set of windows and one channel serve all the files, and both peaks take the same source.
    for (int k = 0; k < 2; ++k) each.w[k] = windows.w[k], each.source[k] = windows.source;
    each.channel = channel;
    for (const std::string& path : files) {
        SampleResult s = MeasureSample(calib, unc.model, path, each, straight, unc.replicates);
        // Added before the row is built, since the row copies the message.
        if (s.file.channelsToChoose) s.message += " " + ChannelHint(s.file.channelsToChoose);
        ++result.rows;
        if (!s.ok) ++result.errors;
        write(ChromBatchRow(s, unc.model, figures));
        // Called after the row is handed over, and failed files count too: the third file reports
        // 3 whatever its outcome.
        if (done) done(result.rows);
    }
    return result;
}
