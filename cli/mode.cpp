/*
 * Carries the parsed command line into a mode and words the refusal of options that do not fit it.
 * Minus signs are hidden before parsing and restored as Given hands out values and arguments. Read
 * then takes a mode through its checks and stops at the first error. Which mode takes an option is
 * looked up in the modes' forms, by the address of the Option, so the list and the forms must
 * point at the same objects.
 */
#include "mode.h"

#include <QRegularExpression>
#include <algorithm>
#include <cstring>

namespace {
constexpr QChar kMinusSign(0x2212);

bool Has(const std::vector<const Option*>& opts, const Option* o) {
    return std::find(opts.begin(), opts.end(), o) != opts.end();
}

// An option that names a mode.
bool IsKey(const Given& g, const Option* o) {
    return std::any_of(g.Modes().begin(), g.Modes().end(),
                       [o](const auto& m) { return m->Key() == o; });
}

const Mode* ModeById(const Given& g, const char* id) {
    for (const auto& m : g.Modes())
        if (std::strcmp(m->Form().id, id) == 0) return m.get();
    // TakenBy skips an id that finds no mode, so a misspelt id silently drops that mode's options
    // from a refusal.
    return nullptr;
}
}  // namespace

QStringList HideNegativeNumbers(QStringList args) {
    // Matches "-5", "-.5" and "-,5" but leaves "-v" and a lone "-" for the parser. No option's
    // name can therefore start with a digit.
    static const QRegularExpression number("^-[0-9.,]");
    // Starts at 1 because the first argument is the program's own path.
    for (qsizetype i = 1; i < args.size(); ++i)
        if (number.match(args[i]).hasMatch()) args[i][0] = kMinusSign;
    return args;
}

QString AsTyped(QString s) {
    if (s.startsWith(kMinusSign)) s[0] = '-';
    return s;
}

// Keeps references to the parser and the list of modes, so both must outlive it; the positional
// arguments are a copy with their minus signs restored.
Given::Given(const QCommandLineParser& parser, const ModeList& modes)
    : p_(parser), args_(parser.positionalArguments()), modes_(modes) {
    for (QString& a : args_) a = AsTyped(a);
}

bool Given::Set(const Option& o) const {
    return p_.isSet(QString(o.name));
}

QString Given::Value(const Option& o) const {
    return AsTyped(p_.value(QString(o.name)));
}

std::vector<const Option*> Given::Options() const {
    std::vector<const Option*> given;
    for (const Option* o : AllOptions())
        if (o != &opt::help && o != &opt::version && Set(*o)) given.push_back(o);
    return given;
}

bool Mode::Claims(const Given& g) const {
    return Key() && g.Set(*Key());
}

bool Mode::Takes(const Option& o) const {
    // Goes up one level only: --replicates counts as taken where --uncertainty is, but an option
    // nested two deep would not be found.
    const Option* top = o.within ? o.within : &o;
    return Has(Form().made, top) || Has(Form().optional, top);
}

std::vector<const Option*> Mode::Taken() const {
    std::vector<const Option*> taken;
    for (const Option* o : AllOptions())
        if (o != Key() && Takes(*o)) taken.push_back(o);
    return taken;
}

Error Mode::Read(const Given& g) {
    // Values come first, so a bad value is reported before a stray option.
    if (Error e = ReadValues(g)) return e;
    std::vector<const Option*> strays;
    for (const Option* o : g.Options())
        if (o != Key() && !Takes(*o)) strays.push_back(o);
    if (!strays.empty())
        if (Error e = Refuse(g, strays)) return e;
    // Catches what Takes lets through: --replicates without --uncertainty is no stray where
    // --uncertainty is taken, yet has nothing to go with.
    for (const Option* o : g.Options())
        if (o->within && !g.Set(*o->within)) return BelongTo({o}, QString("--") + o->within->name);
    return ReadArgs(g.Args());
}

Error Mode::Refuse(const Given& g, const std::vector<const Option*>& strays) const {
    // The modes that take the first of them, by the options that name them; said with every
    // option this mode lacks that exactly those take.
    auto owners = [&g](const Option* o) {
        std::vector<const Option*> keys;
        for (const auto& m : g.Modes())
            if (m->Takes(*o) && m->Key() && !Has(keys, m->Key())) keys.push_back(m->Key());
        return keys;
    };
    // Needs at least one stray; Read calls it only then.
    const std::vector<const Option*> theirs = owners(strays.front());
    std::vector<const Option*> same;
    // Runs over the whole list, not just the options given, so the message can name options the
    // user did not type.
    for (const Option* o : AllOptions())
        if (!Takes(*o) && !IsKey(g, o) && owners(o) == theirs) same.push_back(o);
    return BelongTo(same, Listed(theirs));
}

Error Mode::ReadArgs(const QStringList& args) {
    if (!args.isEmpty()) return "Лишние аргументы: " + args.join(' ');
    return {};
}

std::vector<const Option*> TakenBy(const Given& g, std::initializer_list<const char*> ids) {
    std::vector<const Option*> taken;
    for (const Option* o : AllOptions())
        for (const char* id : ids)
            if (const Mode* m = ModeById(g, id); m && o != m->Key() && m->Takes(*o)) {
                taken.push_back(o);
                // An option that several of the modes take is listed once.
                break;
            }
    return taken;
}

std::vector<const Option*> Without(std::vector<const Option*> a,
                                   const std::vector<const Option*>& b) {
    std::erase_if(a, [&](const Option* o) { return Has(b, o); });
    return a;
}

bool AnyGiven(const Given& g, const std::vector<const Option*>& opts) {
    return std::any_of(opts.begin(), opts.end(), [&g](const Option* o) { return g.Set(*o); });
}

QString Listed(const std::vector<const Option*>& opts) {
    QString text;
    for (std::size_t i = 0; i < opts.size(); ++i)
        text += QString(i == 0 ? "" : i + 1 == opts.size() ? " и " : ", ") + "--" + opts[i]->name;
    return text;
}

QString BelongTo(const std::vector<const Option*>& opts, const QString& to) {
    return Listed(opts) + (opts.size() > 1 ? " относятся к " : " относится к ") + to;
}
