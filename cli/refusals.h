// How the modes of typed heights (the window, --calc, --batch of samples) and those of
// chromatograms (--batch of chromatograms, --heights) refuse each other's options, and which
// of the two a --batch is.
#pragma once

#include "mode.h"

// Whether --batch is given chromatograms: --peaks, which only chromatograms take, or a first
// file that reads as one (a file that is none is then refused by the reader, naming it).
bool ChromatogramFiles(const Given& g);
// The modes of typed heights name the chromatograms' options as such.
Error RefuseChromatogramOptions(const Given& g);
// The modes of chromatograms say that the calculation's own options are not theirs.
Error RefuseCalculationOptions(const Given& g);
