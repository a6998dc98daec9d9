// A command-line mode as one piece: its usage form (the options it takes and how they nest),
// the reading and checking of its values, its refusal of options it does not take, and its
// run. The parser and --help are made from the list of modes (modes.cpp).
#pragma once

#include <QCommandLineParser>
#include <QString>
#include <QStringList>
#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

#include "cli.h"
#include "options.h"

// A usage error, or nothing to go on.
using Error = std::optional<QString>;

class Mode;
using ModeList = std::vector<std::unique_ptr<Mode>>;

// A negative number (a height after --calc, a value) is no option: the parser is given it
// behind the minus sign U+2212, and what it found is given back as typed.
QStringList HideNegativeNumbers(QStringList args);
QString AsTyped(QString s);

// What the parser found, as the modes read it.
class Given {
  public:
    Given(const QCommandLineParser& parser, const ModeList& modes);
    bool Set(const Option& o) const;
    // The value, a negative number's minus sign as typed.
    QString Value(const Option& o) const;
    // The positional arguments.
    const QStringList& Args() const { return args_; }
    // The options given, in the list's order, but --help and --version.
    std::vector<const Option*> Options() const;
    const ModeList& Modes() const { return modes_; }

  private:
    const QCommandLineParser& p_;
    QStringList args_;
    const ModeList& modes_;
};

// How a mode is called: its usage line's lead and the options that make it (the one that names
// the mode first), then its optional options in the order the line writes them. An option
// that goes only with another comes with it and is not listed.
struct ModeForm {
    const char* id;    // how other modes' refusals name it
    const char* lead;  // "--calc H1 H2"
    std::vector<const Option*> made;
    std::vector<const Option*> optional;
};

struct RunContext {
    std::FILE* out;
    std::FILE* err;
    const ReportWriter& report;
};

class Mode {
  public:
    virtual ~Mode() = default;
    virtual const ModeForm& Form() const = 0;
    // Whether the arguments ask for this mode: by default, the option that names it is given.
    virtual bool Claims(const Given& g) const;
    // Reads the values, then refuses the options it does not take, then an option given
    // without the one it goes with, then checks the positional arguments.
    Error Read(const Given& g);
    virtual int Run(const RunContext& c) const = 0;
    // The window's data file, for the mode that opens the window; nothing for the others.
    virtual std::optional<QString> WindowFile() const { return std::nullopt; }
    // Whether it draws pages, which takes Qt's widgets.
    virtual bool DrawsPages() const { return false; }

    // The option that names it; nullptr for the window.
    const Option* Key() const { return Form().made.empty() ? nullptr : Form().made[0]; }
    // The options it takes besides its key, with those that go only with one of them, in the
    // list's order.
    std::vector<const Option*> Taken() const;
    bool Takes(const Option& o) const;

  protected:
    virtual Error ReadValues(const Given&) { return {}; }
    // Options given that the mode does not take, in the list's order: what to say. By
    // default each is said to belong to the modes that take it.
    virtual Error Refuse(const Given& g, const std::vector<const Option*>& strays) const;
    virtual Error ReadArgs(const QStringList& args);
};

// The options the modes named by id take, each besides its own key, in the list's order.
std::vector<const Option*> TakenBy(const Given& g, std::initializer_list<const char*> ids);
std::vector<const Option*> Without(std::vector<const Option*> a,
                                   const std::vector<const Option*>& b);
bool AnyGiven(const Given& g, const std::vector<const Option*>& opts);
// "--table, --method и --tolerance"
QString Listed(const std::vector<const Option*>& opts);
// "--X относится к --Y" or "--X и --Z относятся к --Y": as many as there are.
QString BelongTo(const std::vector<const Option*>& opts, const QString& to);

// Every mode, in the order the usage lines give them (modes.cpp).
ModeList MakeModes();
