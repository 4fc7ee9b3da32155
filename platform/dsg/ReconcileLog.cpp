/*
 * Lines are only appended, so each query scans them all and returns copies that later additions
 * leave unchanged; minLevel above maxLevel yields nothing.
 */
#include "platform/dsg/ReconcileLog.h"

namespace VornDSG::System {

void ReconcileLog::Add(int level, std::string text) {
    lines_.push_back({level, std::move(text)});
}

std::vector<std::string> ReconcileLog::Messages(int minLevel, int maxLevel) const {
    std::vector<std::string> out;
    for (const Line& line : lines_) {
        if (line.level >= minLevel && line.level <= maxLevel) out.push_back(line.text);
    }
    return out;
}

}  // namespace VornDSG::System
