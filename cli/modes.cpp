// The list of modes, in the order the usage lines give them. A mode is a file of its own;
// adding one is its file and its line here.
#include "mode.h"

std::unique_ptr<Mode> WindowMode(), CalcMode(), SamplesBatchMode(), ChromatogramBatchMode(),
    HeightsMode(), CheckMode(), StandardsMode();

ModeList MakeModes() {
    ModeList modes;
    for (auto make : {WindowMode, CalcMode, SamplesBatchMode, ChromatogramBatchMode, HeightsMode,
                      CheckMode, StandardsMode})
        modes.push_back(make());
    return modes;
}
