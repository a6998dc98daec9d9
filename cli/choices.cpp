/*
 * Turns the text of command-line options into the values the modes run with. Each function
 * returning Error fills the caller's variable or struct and gives back a message for the user, or
 * an empty Error to go on. An option that is not given mostly leaves the caller's default in
 * place, though the channel is reset to 0. Some values are stored before they are checked, so
 * after an error the caller must not use what was filled in.
 */
#include "choices.h"

#include "climodes.h"

namespace {
// The method by either name, English or Russian; false for anything else.
bool ReadMethod(const QString& name, bool& straight) {
    // Lower case first, so "Straight" matches too. The comma in each return sets the flag and then
    // yields true, which keeps "broken" (flag false) distinct from an unknown name.
    const QString m = name.toLower();
    if (m == "straight" || m == "прямая") return straight = true, true;
    if (m == "broken" || m == "ломаная") return straight = false, true;
    return false;
}
}  // namespace

Error ReadCalibChoice(const Given& g, CalibChoice& c) {
    c.table = g.Value(opt::table);
    if (g.Set(opt::method) && !ReadMethod(g.Value(opt::method), c.straight))
        return "Неизвестный метод расчета: " + g.Value(opt::method) +
               " (straight или broken, прямая или ломаная)";
    return {};
}

Error ReadTolerance(const Given& g, double& tolerance) {
    // ReadMinutes serves here as a plain reader of finite numbers, so "2,5" and "2.5" both pass; 0
    // and negative values are refused.
    if (g.Set(opt::tolerance) &&
        (!ReadMinutes(Local(g.Value(opt::tolerance)), tolerance) || !(tolerance > 0)))
        return "--tolerance ждет допуск в процентах: " + g.Value(opt::tolerance);
    return {};
}

Error ReadUncertaintyChoice(const Given& g, UncertaintyChoice& u) {
    u.on = g.Set(opt::uncertainty);
    if (!g.Set(opt::replicates)) return {};
    bool number = false;
    // For "2.5" or "abc" toInt gives 0 and clears the flag, so both end in the error.
    u.replicates = g.Value(opt::replicates).toInt(&number);
    if (!number || u.replicates < 1)
        return "--replicates ждет целое число вводов, не меньше 1: " + g.Value(opt::replicates);
    return {};
}

Error ReadChannel(const Given& g, int& channel) {
    // 0 stands for no choice made, which is why a typed 0 is refused below.
    channel = 0;
    if (!g.Set(opt::channel)) return {};
    bool number = false;
    channel = g.Value(opt::channel).toInt(&number);
    if (!number || channel < 1)
        return "--channel ждет номер канала детектора, от 1: " + g.Value(opt::channel);
    return {};
}

Error ReadPeakWindows(const Given& g, PeakWindows& w) {
    if (!g.Set(opt::peaks)) return "Для хроматограмм нужен --peaks T1,T2";
    double retention[2] = {0, 0}, halfWidth = 0;
    std::string why;
    if (!ReadRetentionTimes(Local(g.Value(opt::peaks)), retention, why))
        return QString::fromStdString(why);
    const QString half = g.Value(opt::window);
    // halfWidth stays 0 unless --window gives a positive number, and the loop below reads that 0
    // as "no width given".
    if (g.Set(opt::window) && (!ReadMinutes(Local(half), halfWidth) || !(halfWidth > 0)))
        return "--window ждет полуширину окна в минутах: " + half;
    if (g.Set(opt::source)) {
        const auto s = SourceFromWord(g.Value(opt::source).toLower().toStdString());
        if (!s) return "--source ждет table, signal или fit: " + g.Value(opt::source);
        w.source = *s;
    }
    // The defaults go in before the loop adjusts them: with --window 0.2 both windows get
    // halfWidth 0.2 and toValleys false.
    DefaultWindows(retention, w.w);
    // Windows from the times alone reach the valleys around their peaks on each file.
    for (PeakWindow& k : w.w) {
        k.toValleys = !(halfWidth > 0);
        if (halfWidth > 0) k.halfWidth = halfWidth;
    }
    return {};
}
