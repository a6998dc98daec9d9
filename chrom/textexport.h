// Chromatograms in the text exports data systems write: a header block of «key, value» lines,
// sometimes sections in brackets ([Sample Information], [Peak Table(Detector A-Ch1)],
// [LC Chromatogram(Detector B-Ch1)], one per detector channel), then a table whose heading
// names the time (minutes or seconds) and the signal with its unit; a tab, a semicolon or a
// comma between fields, a decimal comma or point, an intensity multiplier in the header, and
// sometimes the system's peak table beside the trace. No Qt, no netCDF: the window, the
// command line and the fuzzer share it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "chromread.h"

// True when the beginning of a file reads as a chromatogram text export: a section in
// brackets named for a chromatogram or a peak table, or a table whose heading names the time
// over a row of numbers.
bool LooksLikeTextExport(std::string_view head);

// The channel given, counted from 1 in the file's order; 0 asks for the file's only channel,
// and a file with several is refused with their names (needsChannel). name stands for the
// file's name in messages. Anything the reader does not understand is refused in words that
// name the file and what was not understood; nothing is read as zero.
ChromRead ReadTextExport(const std::string& name, std::string_view bytes, int channel = 0);
