/*
 * Turns heights, mixtures and results into table cell texts with decimal commas, a dash or an
 * empty text standing for what is absent. The sequence window's tables and its report call the
 * same functions, so both read alike.
 */
#include "sequencetexts.h"

#include "qutf8.h"
#include "shown.h"

QString HeightCell(const FileHeights& f, int k) {
    if (!f.has[k]) return "—";
    const HeightValue& v = f.value[k];
    return Q(v.Fitted() ? ValueWithUncertainty(v.height, v.u, kCommaStyle)
                        : HeightText(v.height, kCommaStyle));
}

QString MeanCell(const MixtureRow& r, int k) {
    return Q(r.u[k] > 0 ? ValueWithUncertainty(r.h[k], r.u[k], kCommaStyle)
                        : HeightText(r.h[k], kCommaStyle));
}

QString SourceCell(const FileHeights& f) {
    if (!f.has[0] && !f.has[1]) return {};
    const HeightSource a = f.value[0].source, b = f.value[1].source;
    // With equal sources one name serves for both, and with only one height present its own source
    // is named. The "H1: …, H2: …" form is left for two heights from different sources.
    if (a == b || !f.has[1]) return NamesOf(a).name;
    if (!f.has[0]) return NamesOf(b).name;
    return QString("H1: %1, H2: %2").arg(NamesOf(a).name, NamesOf(b).name);
}

QString ResultCell(const SampleResult& s, int k) {
    if (!s.ok) return "—";
    const double c = k == 0 ? s.calc.result.c1 : s.calc.result.c2;
    // The result's U is written next to c, and "?" takes its place when the calculation could not
    // give one.
    const ResultUncertainty& u = s.calc.u;
    return Q(RecordResultText(c, kCommaStyle)) + " ± " +
           (u.known ? Q(UncertaintyText(k == 0 ? u.U1 : u.U2, c, kCommaStyle)) : QString("?"));
}

QString WindowsText(const SequenceWindows& w) {
    QStringList lines;
    for (int k = 0; k < 2; ++k) {
        const PeakWindow& p = w.w[k];
        const QString where = p.toValleys ? QString("около %1 мин, от впадины до впадины")
                                                .arg(Q(MinutesText(p.Time(), kCommaStyle)))
                                          : QString("%1–%2 мин")
                                                .arg(Q(MinutesText(p.From(), kCommaStyle)),
                                                     Q(MinutesText(p.To(), kCommaStyle)));
        // A source with an empty choice text is shown as taken from the file.
        const SourceNames& n = NamesOf(w.source[k]);
        lines << QString("Пик %1: %2, %3")
                     .arg(k + 1)
                     .arg(where, *n.choice ? QString(n.choice) : QString("источник по файлу"));
    }
    return lines.join('\n');
}
