// A chromatogram file of either kind the lab's data systems write: an AIA (netCDF) file or a
// text export, told apart by their content (the netCDF signature), never by their name. The
// window, the command line and the sequence open chromatograms only through here.
#pragma once

#include <string>

#include "aiafile.h"
#include "textexport.h"

// The filter of every file dialog that opens chromatograms, in the platform's
// "name|patterns|…" form (UTF-8).
inline constexpr const char* kChromFileFilter =
    "Хроматограммы AIA и текстовые (*.cdf *.txt *.csv *.tsv *.asc)|"
    "*.cdf;*.CDF;*.txt;*.TXT;*.csv;*.CSV;*.tsv;*.TSV;*.asc;*.ASC|"
    "Хроматограммы AIA (*.cdf)|*.cdf;*.CDF|"
    "Текстовые выгрузки хроматограмм (*.txt *.csv *.tsv *.asc)|"
    "*.txt;*.TXT;*.csv;*.CSV;*.tsv;*.TSV;*.asc;*.ASC|"
    "Все файлы (*.*)|*.*";

// True when the file begins as an AIA file or a chromatogram text export does.
bool LooksLikeChromatogramFile(const std::string& path);

// The file at path: an AIA file through the netCDF module (loaded the first time one is
// read), anything else as a text export, which needs no module. channel counts the file's
// detector channels from 1; 0 asks for its only one (see ReadTextExport).
ChromRead ReadChromatogram(const std::string& path, int channel = 0);
