// The command line's options, each declared once however many modes take it, in the order
// --help lists them.
#pragma once

#include <QString>
#include <span>

// One option: its names, its help, its value's name, how a usage line writes it.
struct Option {
    const char* name;
    const char* help;
    const char* value = nullptr;  // the value's name; nullptr for a switch
    // How a mode's usage line writes it when optional: "[--table файл.dbp]"; nullptr for one
    // written only in a lead.
    const char* usage = nullptr;
    // The option it only goes with (--replicates with --uncertainty): a mode that takes that
    // one takes it, and the usage writes it inside that one's form.
    const Option* within = nullptr;
    const char* shortName = nullptr;
};

namespace opt {
extern const Option help, version, calc, batch, table, method, output, report, sample, uncertainty,
    replicates, peaks, window, source, channel, heights, check, tolerance, standards;
}

// Every option, in the order --help lists them.
std::span<const Option* const> AllOptions();

// An option's help as --help prints it, its default filled in.
QString HelpOf(const Option& o);
